/*
 * Lets the report layout read its rows the same way from a Qt model or a dataset: a name is turned
 * into a field number, which is then used to fetch values. The model source keeps its own list of
 * names, while the dataset source passes each call on.
 */
#include "core/report/ReportDataSource.h"

#include "core/base/Dataset.h"

#include <QAbstractItemModel>

ModelDataSource::ModelDataSource(const QAbstractItemModel* model, QStringList fieldNames)
    : m_model(model), m_fields(std::move(fieldNames)) {
    // The headers are read once, here; a header changed later does not rename a field.
    if (m_fields.isEmpty()) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_fields << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
}

int ModelDataSource::rowCount() const {
    return m_model->rowCount();
}

// The position in the list is used as the model's column, so a caller's names must follow the
// column order. Of two equal names the first wins.
int ModelDataSource::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ModelDataSource::value(int row, int field) const {
    // Covers the -1 of an unknown name and names listed beyond the model's columns.
    if (field < 0 || field >= m_model->columnCount())
        return QVariant();
    // The edit role holds the value itself; a grid's display role may already be text.
    const QModelIndex index = m_model->index(row, field);
    const QVariant v = m_model->data(index, Qt::EditRole);
    return v.isValid() ? v : m_model->data(index, Qt::DisplayRole);
}

int DatasetDataSource::rowCount() const {
    return m_dataset->rowCount();
}

int DatasetDataSource::fieldIndex(const QString& name) const {
    return m_dataset->fieldIndex(name);
}

QVariant DatasetDataSource::value(int row, int field) const {
    return m_dataset->value(row, field);
}
