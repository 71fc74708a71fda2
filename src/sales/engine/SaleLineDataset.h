#pragma once

#include "core/base/Dataset.h"
#include "sales/engine/SaleLine.h"

#include <QVector>

// Sale lines as a Dataset: the 50 fields of the sale-line record in their order, named as in
// the record, with the record's types. The CSV writer and reader of held orders and the
// report bands work on it.
//
// A held order's file adds three columns after the 50 fields: the receipt a returned line was
// read from (YUAN_LIU_SHUI_HAO) and the line of that receipt (YUAN_XIAO_SHOU_ID), empty on other
// lines, and the receipt number drawn for the sale while it is not known whether a payment
// stored it (LIU_SHUI_HAO, the same on every line; empty when none). Files written before them
// hold fewer columns and read as lines without an origin, of a sale without a number.
class SaleLineDataset : public Dataset {
public:
    enum class Columns { Record, WithOrigin };
    explicit SaleLineDataset(Columns columns = Columns::Record) : m_columns(columns) {}
    explicit SaleLineDataset(QVector<SaleLine> lines, Columns columns = Columns::Record)
        : m_lines(std::move(lines)), m_columns(columns) {}

    int fieldCount() const override {
        return SaleLineFields::Count + (m_columns == Columns::WithOrigin ? Held_Columns : 0);
    }
    FieldDef field(int index) const override;
    int rowCount() const override { return int(m_lines.size()); }
    QVariant value(int row, int field) const override;
    // A row read back: every value that is not NULL set on a new line; refused (nothing
    // appended) when a value does not fit its field.
    QString appendRow(const QVector<QVariant>& values) override;

    const QVector<SaleLine>& lines() const { return m_lines; }
    qint64 receiptNumber() const { return m_receiptNumber; }
    void setReceiptNumber(qint64 number) { m_receiptNumber = number; }

private:
    static constexpr int Held_Columns = 3;
    QVector<SaleLine> m_lines;
    qint64 m_receiptNumber = 0;
    Columns m_columns = Columns::Record;
};
