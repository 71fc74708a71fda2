#include "statistics/daily/logic/DailyTotals.h"

#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "statistics/daily/logic/DailySearch.h"

using namespace Qt::StringLiterals;

namespace DailyTotals {

namespace {

// The columns besides the receipt number that part a receipt into rows of the receipts list.
const char* const Row_Columns[] = {
    "HUI_YUAN_KA_HAO", "GONG_SI_MING_CHENG", "SHOU_YIN_YUAN", "XIAO_SHOU_YUAN", "RI_QI", "SHI_JIAN"};

// One pass over the lines, grouped by the receipt number alone (a short key, read in index
// order): the lines' sums and ranges, and for each receipt how many rows of the receipts list
// it makes and their shipping, where its lines tell that plainly. Its rows are the distinct
// values of the one column that varies over its lines (NULL counted as a value), or one row;
// every row's shipping (the average over its lines) is the receipt's when all its lines carry
// the same fee, or none. Any other receipt is "unclear" and counted with the specified grouping.
QString receiptsPass(const QString& where) {
    QString perReceipt =
        u"SELECT LIU_SHUI_HAO, COUNT(*) N, SUM(SHU_LIANG) Q, SUM(SHI_SHOU_JIN_E) A, "
        "SUM(TAX_VALUE1) T1, SUM(TAX_VALUE2) T2, SUM(TAX_VALUE3) T3, SUM(CHENG_BEN_JIN_E) C, "
        "SUM(LI_RUN_JIN_E) P, SUM(YUN_FEI) Y, MIN(ID) I0, MAX(ID) I1, MIN(YUN_FEI) YL, MAX(YUN_FEI) YH, "
        "COUNT(YUN_FEI) YC"_s;
    QStringList distinct;
    QStringList varies;
    for (int k = 0; k < 6; ++k) {
        const QString c = QString::fromLatin1(Row_Columns[k]), n = QString::number(k);
        perReceipt += u", MIN("_s + c + u") L"_s + n + u", MAX("_s + c + u") H"_s + n + u", COUNT("_s + c +
                      u") C"_s + n;
        // The column's distinct values among the receipt's lines, NULL included; NULL when
        // the three aggregates cannot tell.
        distinct << u"CASE WHEN C"_s + n + u"=0 THEN 1 WHEN L"_s + n + u"=H"_s + n + u" THEN IIF(C"_s + n +
                        u"=N, 1, 2) WHEN C"_s + n + u"=2 THEN IIF(N=2, 2, 3) END D"_s + n;
        varies << u"IIF(D"_s + n + u">1, 1, 0)"_s;
    }
    perReceipt += u" FROM XIAO_SHOU_BIAO"_s + where + u"GROUP BY LIU_SHUI_HAO"_s;
    const QString withCounts = u"SELECT G.*, "_s + distinct.join(u", "_s) +
                               u", CASE WHEN YC=0 THEN 0 WHEN YC=N AND YL=YH THEN YL END S FROM ("_s +
                               perReceipt + u") G"_s;
    const QString withRows = u"SELECT R0.*, CASE WHEN "_s + varies.join(u"+"_s) +
                             u"<=1 THEN MAXVALUE(D0, D1, D2, D3, D4, D5) END R FROM ("_s + withCounts +
                             u") R0"_s;
    return u"SELECT COUNT(*), SUM(N), SUM(Q), SUM(A), SUM(T1), SUM(T2), SUM(T3), SUM(C), SUM(P), MIN(I0), "
           "MAX(I1), MIN(LIU_SHUI_HAO), MAX(LIU_SHUI_HAO), SUM(IIF(R IS NULL OR S IS NULL, 0, R)), "
           "SUM(IIF(R IS NULL OR S IS NULL, 0, R * S)), SUM(IIF(R IS NULL OR S IS NULL, 1, 0)), SUM(Y) FROM ("_s +
           withRows + u") X"_s;
}

// The numbers of the unclear receipts (the same pass, again).
QString unclearNumbers(const QString& where) {
    QString pass = receiptsPass(where);
    const qsizetype from = pass.indexOf(u" FROM ("_s);
    return u"SELECT LIU_SHUI_HAO"_s + pass.mid(from) + u" WHERE R IS NULL OR S IS NULL"_s;
}

// The rows of some receipts counted as the specified statement groups them, with their shipping.
QString specifiedRows(const QString& where, const QString& receipts) {
    return u"SELECT COUNT(*), SUM(Y) FROM (SELECT AVG(YUN_FEI) AS Y FROM XIAO_SHOU_BIAO"_s + where +
           u"AND ("_s + receipts + u")"_s + DailySearch::Receipts_Group_By() + u")"_s;
}

Money sum(const QVariant& v) {
    return toMoney(v);  // NULL reads 0
}

// Adds the unclear receipts of a part: their numbers, then their rows a batch at a time.
void addUnclear(const Database& db, const SearchClauses::Statement& w, ListTotals& receipts) {
    const QVariantList numbers = db.column(unclearNumbers(w.where), w.values);
    constexpr int Batch = 200;
    for (qsizetype from = 0; from < numbers.size(); from += Batch) {
        QStringList marks;
        QVariantList values = w.values;
        bool nullNumber = false;
        for (qsizetype i = from; i < qMin(numbers.size(), from + Batch); ++i) {
            if (numbers.at(i).isNull()) {
                nullNumber = true;
                continue;
            }
            marks << u":U"_s + QString::number(i - from);
            values << numbers.at(i);
        }
        QStringList receiptsCondition;
        if (!marks.isEmpty())
            receiptsCondition << u"LIU_SHUI_HAO IN ("_s + marks.join(u',') + u')';
        if (nullNumber)
            receiptsCondition << u"LIU_SHUI_HAO IS NULL"_s;
        const QVariantList r =
            db.rows(specifiedRows(w.where, receiptsCondition.join(u" OR "_s)), values, 2).value(0);
        receipts.count += r.value(0).toLongLong();
        receipts.shipping += sum(r.value(1));
    }
}

// The lines' sums and ranges of the pass.
void addLines(SearchTotals& t, const QVariantList& r) {
    ListTotals& l = t.lines;
    l.count = r.value(1).toLongLong();
    l.quantity = sum(r.value(2));
    l.amount = sum(r.value(3));
    l.tax = sum(r.value(4)) + sum(r.value(5)) + sum(r.value(6));
    l.cost = sum(r.value(7));
    l.profit = sum(r.value(8));
    l.shipping = sum(r.value(16));
    t.minId = r.value(9).toLongLong();
    t.maxId = r.value(10).toLongLong();
    t.minNumber = r.value(11).toLongLong();
    t.maxNumber = r.value(12).toLongLong();
}

}  // namespace

SearchTotals Read_Search_Totals(const Database& db, const SearchClauses::Statement& where,
                                PaymentFigures::Figures* figures) {
    SearchTotals t;
    const QVariantList r = db.rows(receiptsPass(where.where), where.values, 17).value(0);
    addLines(t, r);
    t.receipts.count = r.value(13).toLongLong();
    t.receipts.shipping = sum(r.value(14));
    if (r.value(15).toLongLong() > 0)
        addUnclear(db, where, t.receipts);
    if (figures)
        *figures = PaymentFigures::Read(db, where);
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
