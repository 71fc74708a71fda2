#pragma once

#include <QStringList>
#include <QVariant>

class QAbstractItemModel;
class Dataset;

// The rows a master-data band prints. Fields are found by name, ignoring case.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    // The field's column, -1 when the source has no such field.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

// Over a Qt item model (a grid's model, a query model). Field names are the model's
// horizontal header texts unless the caller names the columns.
class ModelDataSource : public ReportDataSource {
public:
    ModelDataSource(const QAbstractItemModel* model, QStringList fieldNames);
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

private:
    const QAbstractItemModel* m_model;
    QStringList m_fields;
};

// Over an in-memory dataset.
class DatasetDataSource : public ReportDataSource {
public:
    explicit DatasetDataSource(const Dataset* dataset) : m_dataset(dataset) {}
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

private:
    const Dataset* m_dataset;
};
