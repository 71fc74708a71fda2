#pragma once

#include "core/base/Dataset.h"
#include "sales/engine/SaleLine.h"

#include <QVector>

// Sale lines as a Dataset: the 50 fields of the sale-line record in their order, named as in
// the record, with the record's types. The CSV writer and the report bands work on it; a held
// order's file adds columns of its own (HeldOrder.h).
class SaleLineDataset : public Dataset {
public:
    SaleLineDataset() = default;
    explicit SaleLineDataset(QVector<SaleLine> lines) : m_lines(std::move(lines)) {}

    int fieldCount() const override { return SaleLineFields::Count; }
    FieldDef field(int index) const override;
    int rowCount() const override { return int(m_lines.size()); }
    QVariant value(int row, int field) const override;
    // A row read back: every value that is not NULL set on a new line; refused (nothing
    // appended) when a value does not fit its field.
    QString appendRow(const QVector<QVariant>& values) override;

    const QVector<SaleLine>& lines() const { return m_lines; }

private:
    QVector<SaleLine> m_lines;
};
