#include "statistics/daily/logic/DailyTotals.h"

#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SoldLinesFill.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/query/ParallelRead.h"

using namespace Qt::StringLiterals;

namespace DailyTotals {

namespace {

// One pass over the receipt summary's rows (ReceiptSummary.h) under the same WHERE text: a
// row's key holds every column the search filters on, so the rows taken hold exactly the lines
// the search finds. They give the lines' sums and ranges, and each is a row of the receipts
// list with its shipping, except in receipts taken from several rows (lines of several
// salesmen, say), which the list shows as one: the pass counts the rows beyond one per receipt
// (a NULL receipt number counts as one receipt, as the grouping takes it), and those receipts
// are taken out again and counted with the plain grouping.
QString summaryPass(const QString& where) {
    return u"SELECT COUNT(*), SUM(HANG_SHU), SUM(SHU_LIANG), SUM(SHI_SHOU_JIN_E), SUM(TAX_VALUE), "
           "SUM(CHENG_BEN_JIN_E), SUM(LI_RUN_JIN_E), MIN(MIN_ID), MAX(MAX_ID), MIN(LIU_SHUI_HAO), "
           "MAX(LIU_SHUI_HAO), SUM(YUN_FEI_PING_JUN), COUNT(*) - COUNT(DISTINCT LIU_SHUI_HAO) - "
           "MAX(IIF(LIU_SHUI_HAO IS NULL, 1, 0)), SUM(YUN_FEI), MAX(IIF(LIU_SHUI_HAO IS NULL, 1, 0)) FROM "_s +
           ReceiptSummary::Table + where;
}

// The receipts taken from several rows: how many, the rows and the shipping the pass counted
// for them, and their shipping as the plain grouping gives it (the average over each one's
// lines), in one statement. Where every row of a receipt has the same average (the fee is the
// receipt's, on each of its lines), that is the average over all its lines: each row's exact
// average lies in the interval that truncates to it, and so does any mix of them. Otherwise
// its lines are read through the receipt number's index alone, the search's other conditions
// tested on them: in a shop whose indexes were made on empty tables (every shop made new) the
// engine also took the date's index and read the whole range's entries for every receipt or
// batch of receipts (a busy month's 11,530 such receipts took minutes in batches of 200).
QString unclearTotals(const QString& where) {
    return QStringLiteral(
               "SELECT COUNT(*), SUM(R), SUM(P), SUM(Y) FROM (SELECT U.R, U.P, IIF(U.LO IS NOT DISTINCT FROM "
               "U.HI, U.LO, (SELECT AVG(YUN_FEI) FROM XIAO_SHOU_BIAO%1AND LIU_SHUI_HAO IS NOT DISTINCT FROM "
               "U.N PLAN (XIAO_SHOU_BIAO INDEX (IX_XSB_LIU_SHUI_HAO)))) AS Y FROM (SELECT LIU_SHUI_HAO AS N, "
               "COUNT(*) AS R, SUM(YUN_FEI_PING_JUN) AS P, MIN(YUN_FEI_PING_JUN) AS LO, "
               "MAX(YUN_FEI_PING_JUN) AS HI FROM %2%1GROUP BY LIU_SHUI_HAO HAVING COUNT(*) > 1) U)")
        .arg(where, ReceiptSummary::Table);
}

// The same totals from the lines themselves, grouped by receipt as the receipts list groups
// them, while the receipt summary is not filled yet (another till's upgrade fills it): the
// same columns as summaryPass, the three taxes apart.
QString linesPass(const QString& where) {
    return u"SELECT COUNT(*), SUM(N), SUM(Q), SUM(A), SUM(T1), SUM(C), SUM(P), MIN(I0), MAX(I1), "
           "MIN(LIU_SHUI_HAO), MAX(LIU_SHUI_HAO), SUM(Y), 0, SUM(YS), MAX(IIF(LIU_SHUI_HAO IS NULL, 1, 0)), "
           "SUM(T2), SUM(T3) FROM (SELECT LIU_SHUI_HAO, COUNT(*) AS N, SUM(SHU_LIANG) AS Q, "
           "SUM(SHI_SHOU_JIN_E) AS A, SUM(TAX_VALUE1) AS T1, SUM(TAX_VALUE2) AS T2, SUM(TAX_VALUE3) AS T3, "
           "SUM(CHENG_BEN_JIN_E) AS C, SUM(LI_RUN_JIN_E) AS P, MIN(ID) AS I0, MAX(ID) AS I1, "
           "AVG(YUN_FEI) AS Y, SUM(YUN_FEI) AS YS FROM XIAO_SHOU_BIAO"_s +
           where + DailySearch::Receipts_Group_By() + u")"_s;
}

// More days than a connection of its own is worth for the payment figures.
bool longRange(const SearchClauses::Statement& where) {
    constexpr qint64 Long_Range_Days = 92;
    const qsizetype minAt = where.names.indexOf(u"MIN_RI_QI"_s), maxAt = where.names.indexOf(u"MAX_RI_QI"_s);
    if (minAt < 0 || maxAt < 0)
        return true;
    return where.values.value(minAt).toDate().daysTo(where.values.value(maxAt).toDate()) > Long_Range_Days;
}

Money sum(const QVariant& v) {
    return toMoney(v);  // NULL reads 0
}

// Counts the receipts taken from several rows again as the plain grouping gives them.
void addUnclear(const Database& db, const SearchClauses::Statement& w, ListTotals& receipts) {
    const QVariantList r = db.rows(unclearTotals(w.where), w.values + w.values, 4).value(0);
    receipts.count += r.value(0).toLongLong() - r.value(1).toLongLong();
    receipts.shipping += sum(r.value(3)) - sum(r.value(2));
}

// The lines' sums and ranges of the pass.
void addLines(SearchTotals& t, const QVariantList& r) {
    ListTotals& l = t.lines;
    l.count = r.value(1).toLongLong();
    l.quantity = sum(r.value(2));
    l.amount = sum(r.value(3));
    l.tax = sum(r.value(4));
    l.cost = sum(r.value(5));
    l.profit = sum(r.value(6));
    l.shipping = sum(r.value(13));
    t.minId = r.value(7).toLongLong();
    t.maxId = r.value(8).toLongLong();
    t.minNumber = r.value(9).toLongLong();
    t.maxNumber = r.value(10).toLongLong();
    t.unnumbered = r.value(14).toInt() == 1;
}

}  // namespace

SearchTotals Read_Search_Totals(const Database& db, const SearchClauses::Statement& where,
                                PaymentFigures::Figures* figures) {
    SearchTotals t;
    const auto totals = [&] {
        if (!SoldLinesFill::Filled(db, ReceiptSummary::Table)) {
            const QVariantList r = db.rows(linesPass(where.where), where.values, 17).value(0);
            addLines(t, r);
            t.lines.tax += sum(r.value(15)) + sum(r.value(16));
            t.receipts.count = r.value(0).toLongLong();
            t.receipts.shipping = sum(r.value(11));
            return;
        }
        const QVariantList r = db.rows(summaryPass(where.where), where.values, 15).value(0);
        addLines(t, r);
        t.receipts.count = r.value(0).toLongLong();
        t.receipts.shipping = sum(r.value(11));
        if (r.value(12).toLongLong() > 0)
            addUnclear(db, where, t.receipts);
    };
    // Over a long range the payment figures take about as long as the totals: they read the
    // payment rows on a connection of their own, side by side. A short range is not worth the
    // connection.
    if (figures && db.transactionDepth() == 0 && longRange(where))
        ParallelRead::Run_Beside(
            db, totals, [&](const Database& other) { *figures = PaymentFigures::Read(other, where); });
    else {
        totals();
        if (figures)
            *figures = PaymentFigures::Read(db, where);
    }
    // The receipts partition the lines: their sums are the lines' sums.
    t.receipts.quantity = t.lines.quantity;
    t.receipts.amount = t.lines.amount;
    t.receipts.tax = t.lines.tax;
    return t;
}

ListTotals Sum_Lines(const Dataset& rows) {
    ListTotals t;
    const int quantity = rows.fieldIndex(u"SHU_LIANG"_s), amount = rows.fieldIndex(u"SHI_SHOU_JIN_E"_s);
    const int shipping = rows.fieldIndex(u"YUN_FEI"_s), cost = rows.fieldIndex(u"CHENG_BEN_JIN_E"_s);
    const int profit = rows.fieldIndex(u"LI_RUN_JIN_E"_s);
    const int taxes[] = {rows.fieldIndex(u"TAX_VALUE1"_s), rows.fieldIndex(u"TAX_VALUE2"_s),
                         rows.fieldIndex(u"TAX_VALUE3"_s)};
    auto at = [&rows](int row, int field) { return field < 0 ? Money() : toMoney(rows.value(row, field)); };
    t.count = rows.rowCount();
    for (int r = 0; r < rows.rowCount(); ++r) {
        t.quantity += at(r, quantity);
        t.amount += at(r, amount);
        t.shipping += at(r, shipping);
        t.cost += at(r, cost);
        t.profit += at(r, profit);
        for (int tax : taxes)
            t.tax += at(r, tax);
    }
    return t;
}

QString Count_Text(qint64 count) {
    return Money::fromUnits(count).toString(2);
}

QString Profit_Rate_Text(Money profit, Money amount) {
    if (amount.isZero())
        return Money().toString(2) + u'%';
    // profit / amount x 100, kept as an amount (four decimals) before it is shown
    const qint64 sign = amount.isNegative() ? -1 : 1;
    const qint64 rate = divideRoundHalfAway(sign * profit.raw() * 100 * Money::Scale, sign * amount.raw());
    return Money::fromRaw(rate).toString(2) + u'%';
}

}  // namespace DailyTotals
