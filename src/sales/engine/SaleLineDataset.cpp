#include "sales/engine/SaleLineDataset.h"

FieldDef SaleLineDataset::field(int index) const {
    FieldDef def;
    def.name = SaleLineFields::name(index);
    def.kind = SaleLineFields::kind(index);
    return def;
}

QString SaleLineDataset::appendRow(const QVector<QVariant>& values) {
    SaleLine line;
    for (int i = 0; i < qMin(int(values.size()), SaleLineFields::Count); ++i) {
        const QVariant& v = values.at(i);
        if (v.isValid() && !v.isNull() && !line.setValue(i, v))
            return QStringLiteral("“%1”的值无效。").arg(SaleLineFields::name(i));
    }
    m_lines << line;
    return QString();
}
