#include "sales/engine/SaleLineDataset.h"

namespace {

// The columns after the 50 fields of a held order's file.
const char* const Origin_Names[] = {"YUAN_LIU_SHUI_HAO", "YUAN_XIAO_SHOU_ID"};

qint64 SaleLine::*const Origin_Members[] = {&SaleLine::originReceipt, &SaleLine::originLine};

}  // namespace

FieldDef SaleLineDataset::field(int index) const {
    FieldDef def;
    if (index >= SaleLineFields::Count) {
        def.name = QString::fromLatin1(Origin_Names[index - SaleLineFields::Count]);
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
    const qint64 origin = line.*Origin_Members[field - SaleLineFields::Count];
    return origin > 0 ? QVariant(origin) : QVariant();
}

QString SaleLineDataset::appendRow(const QVector<QVariant>& values) {
    SaleLine line;
    for (int i = 0; i < qMin(int(values.size()), fieldCount()); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid() || v.isNull())
            continue;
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
