#pragma once

#include "core/base/Dataset.h"
#include "sales/engine/SaleLine.h"

#include <QVector>

// Sale lines as a Dataset: the 50 fields of the sale-line record in their order, named as in
// the record, with the record's types. The CSV writer and reader of held orders and the
// report bands work on it.
class SaleLineDataset : public Dataset {
public:
    SaleLineDataset() = default;
    explicit SaleLineDataset(QVector<SaleLine> lines) : m_lines(std::move(lines)) {}

    int fieldCount() const override { return SaleLineFields::Count; }
    FieldDef field(int index) const override;
    int rowCount() const override { return int(m_lines.size()); }
    QVariant value(int row, int field) const override { return m_lines.at(row).value(field); }
    // A row read back: every value that is not NULL set on a new line; refused (nothing
    // appended) when a value does not fit its field.
    QString appendRow(const QVector<QVariant>& values) override;

    const QVector<SaleLine>& lines() const { return m_lines; }

private:
    QVector<SaleLine> m_lines;
};
