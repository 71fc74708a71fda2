#include "sales/engine/SaleLineDataset.h"

namespace {

// The columns after the 50 fields of a held order's file: a line's origin, then the sale's
// receipt number.
const char* const Held_Names[] = {"YUAN_LIU_SHUI_HAO", "YUAN_XIAO_SHOU_ID", "LIU_SHUI_HAO"};
constexpr int Receipt_Column = SaleLineFields::Count + 2;

qint64 SaleLine::*const Origin_Members[] = {&SaleLine::originReceipt, &SaleLine::originLine};

}  // namespace

FieldDef SaleLineDataset::field(int index) const {
    FieldDef def;
    if (index >= SaleLineFields::Count) {
        def.name = QString::fromLatin1(Held_Names[index - SaleLineFields::Count]);
        def.kind = FieldKind::Integer;
        return def;
    }
    def.name = SaleLineFields::name(index);
    def.kind = SaleLineFields::kind(index);
    return def;
}

QVariant SaleLineDataset::value(int row, int field) const {
    const SaleLine& line = m_lines.at(row);
    if (field < SaleLineFields::Count)
        return line.value(field);
    if (field == Receipt_Column)
        return m_receiptNumber > 0 ? QVariant(m_receiptNumber) : QVariant();
    const qint64 origin = line.*Origin_Members[field - SaleLineFields::Count];
    return origin > 0 ? QVariant(origin) : QVariant();
}

QString SaleLineDataset::appendRow(const QVector<QVariant>& values) {
    SaleLine line;
    for (int i = 0; i < qMin(int(values.size()), fieldCount()); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        if (i == Receipt_Column) {
            m_receiptNumber = qMax<qint64>(m_receiptNumber, v.toLongLong());
            continue;
        }
        if (i >= SaleLineFields::Count) {
            line.*Origin_Members[i - SaleLineFields::Count] = qMax<qint64>(0, v.toLongLong());
            continue;
        }
        if (!line.setValue(i, v))
            return QStringLiteral("“%1”的值无效。").arg(SaleLineFields::name(i));
    }
    m_lines << line;
    return QString();
}
