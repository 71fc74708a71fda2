/*
 * Serves a vector of sale lines as rows and columns, each cell reached by the record's own field
 * positions.
 */
#include "sales/engine/SaleLineDataset.h"

FieldDef SaleLineDataset::field(int index) const {
    FieldDef def;
    def.name = SaleLineFields::name(index);
    def.kind = SaleLineFields::kind(index);
    return def;
}

QVariant SaleLineDataset::value(int row, int field) const {
    return m_lines.at(row).value(field);
}

QString SaleLineDataset::appendRow(const QVector<QVariant>& values) {
    SaleLine line;
    // A short row leaves the other fields at their defaults; values past the last field are
    // ignored.
    for (int i = 0; i < qMin(int(values.size()), fieldCount()); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        if (!line.setValue(i, v))
            return QStringLiteral("“%1”的值无效。").arg(SaleLineFields::name(i));
    }
    m_lines << line;
    return QString();
}
