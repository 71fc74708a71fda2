#include "statistics/daily/logic/DailyTotals.h"

#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "statistics/daily/logic/DailyParts.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace DailyTotals {

namespace {

// The lines' sums and ranges.
const QString Lines_Select =
    u"SELECT COUNT(*), SUM(SHU_LIANG), SUM(SHI_SHOU_JIN_E), SUM(TAX_VALUE1), SUM(TAX_VALUE2), "
    "SUM(TAX_VALUE3), SUM(YUN_FEI), SUM(CHENG_BEN_JIN_E), SUM(LI_RUN_JIN_E), MIN(ID), MAX(ID), "
    "MIN(LIU_SHUI_HAO), MAX(LIU_SHUI_HAO) FROM XIAO_SHOU_BIAO"_s;

// A text column as a grouping key that compares as the column does (trailing blanks do not
// count, NULL is a group of its own) but is short: its first characters, and for the rare long
// text a hash of the rest. Grouping on the columns themselves makes the engine sort keys of a
// thousand bytes each.
QString shortKey(const QString& column) {
    return u"CAST(SUBSTRING("_s + column + u" FROM 1 FOR 24) AS VARCHAR(24)), CASE WHEN CHAR_LENGTH("_s + column +
           u")>24 AND CHAR_LENGTH(TRIM(TRAILING FROM "_s + column + u"))>24 THEN HASH(TRIM(TRAILING FROM "_s +
           column + u")) END"_s;
}

// The receipts list's rows counted and their shipping (each row's average) summed: the rows
// are the groups of receipt number, card, shop, cashier, salesman, date and time.
QString groupsSelect(const QString& where) {
    return u"SELECT COUNT(*), SUM(Y) FROM (SELECT AVG(YUN_FEI) AS Y FROM XIAO_SHOU_BIAO"_s + where +
           u"GROUP BY LIU_SHUI_HAO, "_s + shortKey(u"HUI_YUAN_KA_HAO"_s) + u", "_s +
           shortKey(u"GONG_SI_MING_CHENG"_s) + u", "_s + shortKey(u"SHOU_YIN_YUAN"_s) + u", "_s +
           shortKey(u"XIAO_SHOU_YUAN"_s) + u", RI_QI, SHI_JIAN)"_s;
}

Money sum(const QVariant& v) {
    return toMoney(v);  // NULL reads 0
}

// One part's figures, added into the search's.
void addLines(SearchTotals& t, const QVariantList& r) {
    const qint64 count = r.value(0).toLongLong();
    if (count == 0)
        return;
    ListTotals& l = t.lines;
    const bool first = l.count == 0;
    l.count += count;
    l.quantity += sum(r.value(1));
    l.amount += sum(r.value(2));
    l.tax += sum(r.value(3)) + sum(r.value(4)) + sum(r.value(5));
    l.shipping += sum(r.value(6));
    l.cost += sum(r.value(7));
    l.profit += sum(r.value(8));
    const qint64 minId = r.value(9).toLongLong(), maxId = r.value(10).toLongLong();
    const qint64 minNo = r.value(11).toLongLong(), maxNo = r.value(12).toLongLong();
    t.minId = first ? minId : qMin(t.minId, minId);
    t.maxId = first ? maxId : qMax(t.maxId, maxId);
    t.minNumber = first ? minNo : qMin(t.minNumber, minNo);
    t.maxNumber = first ? maxNo : qMax(t.maxNumber, maxNo);
}

}  // namespace

SearchTotals Read_Search_Totals(const Database& db, const SearchClauses::Statement& where,
                                PaymentFigures::Figures* figures) {
    QDate min, max;
    for (int i = 0; i < where.names.size(); ++i) {
        if (where.names.at(i).compare(u"MIN_RI_QI", Qt::CaseInsensitive) == 0)
            min = where.values.value(i).toDate();
        else if (where.names.at(i).compare(u"MAX_RI_QI", Qt::CaseInsensitive) == 0)
            max = where.values.value(i).toDate();
    }
    const QVector<DailyParts::Range> parts = DailyParts::Split(db, min, max);
    SearchTotals t;
    QMutex lock;
    QVector<std::function<void(const Database&)>> steps;
    // A receipts row has one date, so no row is split between parts: the parts' counts add up.
    for (const DailyParts::Range& part : parts) {
        const SearchClauses::Statement w = parts.size() > 1 ? DailyParts::With_Range(where, part) : where;
        steps << [&t, &lock, w](const Database& d) {
            const QVariantList lines = d.rows(Lines_Select + w.where, w.values, 13).value(0);
            const QVariantList groups = d.rows(groupsSelect(w.where), w.values, 2).value(0);
            const QMutexLocker locked(&lock);
            addLines(t, lines);
            t.receipts.count += groups.value(0).toLongLong();
            t.receipts.shipping += sum(groups.value(1));
        };
    }
    // A short range is read on the window's own connection, one statement after the other.
    if (parts.size() == 1) {
        steps.first()(db);
        if (figures)
            *figures = PaymentFigures::Read(db, where);
    } else {
        if (figures)
            steps << [figures, &where](const Database& d) { *figures = PaymentFigures::Read(d, where); };
        DailyParts::Run_At_Once(db, steps);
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
