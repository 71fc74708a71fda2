/*
 * Turns the list page's filter into parameterised selects on JIN_HUO_BIAO and adds up the rows
 * they return. Group_Statement sums the lines per document and Detail_Statement fetches one
 * document's lines; both hand back SQL with its values, and the caller runs it. Totals_Of then
 * works on rows already loaded, so it needs no query of its own.
 */
#include "merchandise/purchase/OrderList.h"

#include "core/base/Dataset.h"
#include "core/logic/DateRangePresets.h"

namespace OrderList {

bool Narrows(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && !t.contains(QStringLiteral("所有"));
}

Statement Group_Statement(const Filter& f) {
    Statement s;
    // Each later condition appends its placeholder and its value together, because the values are
    // bound by position.
    QString where = QStringLiteral("RI_QI >= ? AND RI_QI <= ?");
    s.values << (f.min.isValid() ? f.min : DateRangePresets::Min_Date())
             << (f.max.isValid() ? f.max : DateRangePresets::Max_Date());
    if (Narrows(f.supplier)) {
        where += QStringLiteral(" AND GONG_YING_SHANG = ?");
        s.values << f.supplier.trimmed();
    }
    if (Narrows(f.barcode)) {
        where += QStringLiteral(" AND TIAO_MA = ?");
        s.values << f.barcode.trimmed();
    }
    s.sql = QStringLiteral(
                "SELECT PI_CI_RI_QI, GONG_YING_SHANG, SUM(SHU_LIANG) AS SHU_LIANG, SUM(JIN_E) AS JIN_E, "
                "LEI_XING, JING_SHOU_REN, RI_QI FROM JIN_HUO_BIAO WHERE (") +
            where +
            QStringLiteral(
                ") GROUP BY PI_CI_RI_QI, GONG_YING_SHANG, LEI_XING, JING_SHOU_REN, RI_QI "
                "ORDER BY PI_CI_RI_QI");
    return s;
}

Statement Detail_Statement(const QVariant& number) {
    return {QStringLiteral("SELECT * FROM JIN_HUO_BIAO WHERE PI_CI_RI_QI = ? ORDER BY ID"), {number}};
}

Totals Totals_Of(const Dataset& list) {
    Totals t;
    const int quantity = list.fieldIndex(QStringLiteral("SHU_LIANG"));
    const int amount = list.fieldIndex(QStringLiteral("JIN_E"));
    t.count = list.rowCount();
    for (int row = 0; row < t.count; ++row) {
        if (quantity >= 0)
            t.quantity += list.value(row, quantity).value<Money>();
        if (amount >= 0)
            t.amount += list.value(row, amount).value<Money>();
    }
    if (!t.quantity.isZero()) {
        const qint64 q = t.quantity.raw();
        // Both raw values carry Scale once, so the division would cancel it; multiplying first
        // keeps it. Amount 10 over quantity 4 gives 2.50, and -10 over -4 gives the same once both
        // signs are flipped.
        const qint64 a = t.amount.raw() * Money::Scale;
        t.average = Money::fromRaw(q < 0 ? divideRoundHalfAway(-a, -q) : divideRoundHalfAway(a, q));
    }
    return t;
}

}  // namespace OrderList
