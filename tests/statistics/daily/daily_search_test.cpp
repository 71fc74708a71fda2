#include "core/lists/TableQuery.h"
#include "core/lists/WholeList.h"
#include "statistics/daily/DailyFixture.h"
#include "statistics/daily/logic/DailyPages.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/logic/DailyTotals.h"
#include "statistics/daily/logic/LineFilter.h"
#include "statistics/daily/logic/PaymentFigures.h"
#include "support/TestDb.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using DailyFixture::Day;

namespace {

DailySearch::Filters day(const QDate& min = Day, const QDate& max = Day) {
    DailySearch::Filters f;
    f.min = min;
    f.max = max;
    return f;
}

QString figuresText(const PaymentFigures::Figures& f) {
    QStringList parts;
    for (const Money& m : f.values)
        parts << m.toString(2);
    return parts.join(u' ');
}

QString rowText(const QVector<QVariant>& row) {
    QStringList parts;
    for (const QVariant& v : row)
        parts << (v.isNull() ? u"NULL"_s : v.toString());
    return parts.join(u'|');
}

// Every row a windowed list stands for, read portion by portion as a grid scrolls down.
QStringList allRows(TableQuery& list) {
    while (list.canFetchMore(QModelIndex()))
        list.fetchMore(QModelIndex());
    QStringList rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QVector<QVariant> row;
        for (int f = 0; f < list.fieldCount(); ++f)
            row << list.value(r, f);
        rows << rowText(row);
    }
    return rows;
}

QStringList statementRows(const Database& db, const QString& sql, const QVariantList& values) {
    QStringList rows;
    for (const QVector<QVariant>& r : TableQuery::Read_Rows(db, sql, values).rows)
        rows << rowText(r);
    return rows;
}

// The plain row-by-row sums over a list's rows.
DailyTotals::ListTotals sumRows(const Database& db, const QString& sql, const QVariantList& values,
                                bool receipts) {
    const TableQuery::ReadRows read = TableQuery::Read_Rows(db, sql, values);
    MemDataset rows(read.fields);
    for (const QVector<QVariant>& r : read.rows)
        rows.appendRow(r);
    DailyTotals::ListTotals t = DailyTotals::Sum_Lines(rows);
    if (receipts) {
        const int taxes[] = {rows.fieldIndex(u"TAX1"_s), rows.fieldIndex(u"TAX2"_s),
                             rows.fieldIndex(u"TAX3"_s)};
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int tax : taxes)
                t.tax += toMoney(rows.value(r, tax));
    }
    return t;
}

QString totalsText(const DailyTotals::ListTotals& t) {
    return QStringList{QString::number(t.count), t.quantity.toString(2), t.amount.toString(2),
                       t.tax.toString(2), t.shipping.toString(2)}
        .join(u' ');
}

}  // namespace

// The daily detail's search, its totals summed by the database, the takings per tender and the
// long lists read a portion at a time, each against the plain statements.
class DailySearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whereDropsTheFiltersThatAreOff_data();
    void whereDropsTheFiltersThatAreOff();
    void figures_data();
    void figures();
    void totalsAreWhatTheRowsAddUpTo_data();
    void totalsAreWhatTheRowsAddUpTo();
    void receiptPointsAndShipping();
    void longListsReadInPortionsGiveTheStatementsRows();
    void receiptsReadBothWaysGiveTheStatementsRows_data();
    void receiptsReadBothWaysGiveTheStatementsRows();
    void windowLetsGoOfRowsAndReadsThemAgain();
    void contentSearchKeepsTheLinesWithTheText_data();
    void contentSearchKeepsTheLinesWithTheText();

private:
    std::unique_ptr<TestDb> m_t;
};

void DailySearchTest::init() {
    m_t = std::make_unique<TestDb>();
    DailyFixture::addShop(m_t->db());
}

void DailySearchTest::cleanup() {
    m_t.reset();
}

void DailySearchTest::whereDropsTheFiltersThatAreOff_data() {
    QTest::addColumn<QStringList>("filters");  // shop, till, cashier, salesman
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("bound");
    QTest::newRow("all off") << QStringList{u""_s, u"所有收银台"_s, u"  "_s, u"所有销售员"_s}
                             << u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI     ) "_s
                             << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s};
    QTest::newRow("till only")
        << QStringList{u"所有店铺"_s, u" T1 "_s, u""_s, u""_s}
        << u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI   AND SHOU_YIN_TAI=:SHOU_YIN_TAI  ) "_s
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"SHOU_YIN_TAI=T1"_s};
    QTest::newRow("a shop name holding 所有")
        << QStringList{u"所有分店"_s, u""_s, u"C1"_s, u"S2"_s}
        << u" WHERE (RI_QI>=:MIN_RI_QI AND RI_QI<=:MAX_RI_QI    AND SHOU_YIN_YUAN=:SHOU_YIN_YUAN AND "
           "XIAO_SHOU_YUAN=:XIAO_SHOU_YUAN) "_s
        << QStringList{u"MIN_RI_QI"_s, u"MAX_RI_QI"_s, u"SHOU_YIN_YUAN=C1"_s, u"XIAO_SHOU_YUAN=S2"_s};
}

void DailySearchTest::whereDropsTheFiltersThatAreOff() {
    QFETCH(QStringList, filters);
    QFETCH(QString, where);
    QFETCH(QStringList, bound);
    DailySearch::Filters f{filters.at(0), filters.at(1), filters.at(2), filters.at(3), Day, QDate()};
    const SearchClauses::Statement s = DailySearch::Where(f);
    QCOMPARE(s.where, where);
    QStringList names;
    for (int i = 0; i < s.names.size(); ++i)
        names << (i < 2 ? s.names.at(i) : s.names.at(i) + u'=' + s.values.at(i).toString());
    QCOMPARE(names, bound);
    // An empty date reads as the null date: an empty end date finds nothing.
    QCOMPARE(s.values.at(1).toDate(), QDate(1899, 12, 30));
}

// Each row: payment rows (kind, cashier, cash, change, due, then credit card, debit card,
// gift card, cheque, electronic account and stored value), the cashier filter, and the nine
// figures in the order 总收现金, 现金金额, 信用卡, 借记卡, 礼品卡, 支票, 电子账户, 充值收现,
// 会员卡.
void DailySearchTest::figures_data() {
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QString>("figures");
    QTest::newRow("no payment in the period")
        << QStringList{} << QString() << u"0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"_s;
    QTest::newRow("cash sale with change, cash recharge")
        << QStringList{u"0 C1 100 20 80"_s, u"1 C1 50 0 50"_s} << QString()
        << u"130.00 80.00 0.00 0.00 0.00 0.00 0.00 50.00 0.00"_s;
    QTest::newRow("stored value and cash with change")
        << QStringList{u"0 C1 80 10 100 0 0 0 0 0 30"_s} << QString()
        << u"70.00 70.00 0.00 0.00 0.00 0.00 0.00 0.00 20.00"_s;
    QTest::newRow("recharge without cash")
        << QStringList{u"1 C1 0 0 50 50"_s} << QString() << u"0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"_s;
    QTest::newRow("card, cheque and account tenders")
        << QStringList{u"0 C1 0 0 150 10 20 30 40 50"_s} << QString()
        << u"0.00 0.00 10.00 20.00 30.00 40.00 50.00 0.00 0.00"_s;
    QTest::newRow("one cashier") << QStringList{u"0 C1 10 0 10"_s, u"0 C2 20 0 20"_s} << u" C2 "_s
                                 << u"20.00 20.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"_s;
    QTest::newRow("all cashiers") << QStringList{u"0 C1 10 0 10"_s, u"0 C2 20 0 20"_s} << u"所有收银员"_s
                                  << u"30.00 30.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"_s;
}

void DailySearchTest::figures() {
    QFETCH(QStringList, payments);
    QFETCH(QString, cashier);
    QFETCH(QString, figures);
    Database& db = m_t->db();
    db.exec(u"DELETE FROM ZHI_FU_BIAO"_s);
    const QDate other = Day.addDays(1);
    int id = 1;
    for (const QString& p : payments) {
        const QStringList v = p.split(u' ');
        auto amount = [&](int i) { return DailyFixture::money(v.value(i, u"0"_s).toDouble()); };
        // The same payment on the next day must not count.
        for (const QDate& date : {other, Day}) {
            DailyFixture::insert(db, u"ZHI_FU_BIAO"_s,
                                 {{u"ID"_s, id},
                                  {u"LIU_SHUI_HAO"_s, id},
                                  {u"YE_WU_LEI_XING"_s, v.at(0).toInt()},
                                  {u"SHOU_YIN_YUAN"_s, v.at(1)},
                                  {u"XIAN_JIN_JIN_E"_s, amount(2)},
                                  {u"ZHAO_LING_JIN_E"_s, amount(3)},
                                  {u"YING_SHOU_JIN_E"_s, amount(4)},
                                  {u"XIN_YONG_KA_JIN_E"_s, amount(5)},
                                  {u"JIE_JI_KA_JIN_E"_s, amount(6)},
                                  {u"LI_PIN_KA_JIN_E"_s, amount(7)},
                                  {u"ZHI_PIAO_JIN_E"_s, amount(8)},
                                  {u"DIAN_ZI_ZHANG_HU_JIN_E"_s, amount(9)},
                                  {u"CHU_ZHI_KA_JIN_E"_s, amount(10)},
                                  {u"RI_QI"_s, date}});
            ++id;
        }
    }
    DailySearch::Filters f = day();
    f.cashier = cashier;
    QCOMPARE(figuresText(PaymentFigures::Read(db, DailySearch::Where(f))), figures);
    // The search reads the same figures with its totals.
    PaymentFigures::Figures read;
    DailyTotals::Read_Search_Totals(db, DailySearch::Where(f), &read);
    QCOMPARE(figuresText(read), figures);
    // Over a long range they are read on a connection of their own beside the totals.
    f.min = Day.addDays(-200);
    PaymentFigures::Figures beside;
    DailyTotals::Read_Search_Totals(db, DailySearch::Where(f), &beside);
    QCOMPARE(figuresText(beside), figures);
}

void DailySearchTest::totalsAreWhatTheRowsAddUpTo_data() {
    QTest::addColumn<QString>("salesman");
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::newRow("the day") << QString() << Day << Day;
    QTest::newRow("one salesman") << u"S2"_s << Day << Day;
    QTest::newRow("years") << QString() << QDate(2020, 1, 1) << QDate::currentDate();
    QTest::newRow("nothing found") << u"nobody"_s << Day << Day;
}

// The receipts list's totals and row count and the all-lines list's totals, summed by the
// database, equal the plain statements summed row by row; a second day of lines lies in the
// long range only.
void DailySearchTest::totalsAreWhatTheRowsAddUpTo() {
    QFETCH(QString, salesman);
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    Database& db = m_t->db();
    for (DailyFixture::Line l : DailyFixture::Lines) {
        l.id += 100;
        l.receipt += 100;
        DailyFixture::addLine(db, l, QDate::currentDate().addDays(-3));
    }
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET TAX_VALUE1=0.5, TAX_VALUE3=0.25, YUN_FEI=2 WHERE MOD(ID, 3)=0"_s);
    // Receipts whose lines differ: 110 by three salesmen, 111 by salesman and cashier, 112 by a
    // salesman and none (with the same fee on every line), 113 by its fee, 114 by its date, and
    // lines of no receipt number by two salesmen and their fees.
    const std::tuple<int, int, const char16_t*, const char16_t*, double, int> odd[] = {
        {301, 110, u"S1", u"C1", 0, 0},   {302, 110, u"S2", u"C1", 0, 0}, {303, 110, u"S3", u"C1", 0, 0},
        {304, 111, u"S1", u"C1", 0, 0},   {305, 111, u"S2", u"C2", 0, 0}, {306, 112, nullptr, u"C1", 3, 0},
        {307, 112, nullptr, u"C1", 3, 0}, {308, 112, u"S1", u"C1", 3, 0}, {309, 113, u"S1", u"C1", 2, 0},
        {310, 113, u"S1", u"C1", -1, 0},  {311, 114, u"S1", u"C1", 0, 0}, {312, 114, u"S1", u"C1", 0, 1},
        {313, 115, u"S1", u"C1", 1, 0},   {314, 115, u"S2", u"C1", 4, 0}};
    for (const auto& [id, receipt, seller, cashier, fee, later] : odd) {
        DailyFixture::addLine(db, {id, receipt, 1, 1, 2, 1, nullptr, u"S1", u"可乐"}, Day.addDays(later));
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET XIAO_SHOU_YUAN=?, SHOU_YIN_YUAN=?, YUN_FEI=? WHERE ID=?"_s,
                {seller ? QVariant(QString::fromUtf16(seller)) : QVariant(QMetaType(QMetaType::QString)),
                 QString::fromUtf16(cashier), fee < 0 ? QVariant() : DailyFixture::money(fee), id});
    }
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO=NULL WHERE LIU_SHUI_HAO=115"_s);
    DailySearch::Filters f = day(min, max);
    f.salesman = salesman;
    const SearchClauses::Statement where = DailySearch::Where(f);
    const DailyTotals::SearchTotals t = DailyTotals::Read_Search_Totals(db, where);
    QCOMPARE(totalsText(t.receipts),
             totalsText(sumRows(db, DailySearch::Receipts_Sql(where.where), where.values, true)));
    QCOMPARE(totalsText(t.lines),
             totalsText(sumRows(db, DailySearch::All_Lines_Sql(where.where), where.values, false)));
    const DailyTotals::ListTotals lines =
        sumRows(db, DailySearch::All_Lines_Sql(where.where), where.values, false);
    QCOMPARE(t.lines.cost, lines.cost);
    QCOMPARE(t.lines.profit, lines.profit);
}

// Three lines of 10, 20 and 30 points with a shipping fee of 5 on each: the receipt shows 60
// points and 5 shipping, its lines 15.
void DailySearchTest::receiptPointsAndShipping() {
    Database& db = m_t->db();
    for (int i = 1; i <= 3; ++i)
        DailyFixture::addLine(db, {200 + i, 107, 1, 1, 1, 10.0 * i, u"M001", u"S1", u"可乐"});
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET YUN_FEI=5 WHERE LIU_SHUI_HAO=107"_s);
    const SearchClauses::Statement where = DailySearch::Where(day());
    const TableQuery::ReadRows receipts =
        TableQuery::Read_Rows(db, DailySearch::Receipts_Sql(where.where), where.values);
    const auto row = std::find_if(receipts.rows.cbegin(), receipts.rows.cend(),
                                  [](const QVector<QVariant>& r) { return r.at(0).toInt() == 107; });
    QVERIFY(row != receipts.rows.cend());
    QCOMPARE(toMoney(row->at(9)), Money::fromUnits(60));  // JI_FEN
    QCOMPARE(toMoney(row->at(10)), Money::fromUnits(5));  // YUN_FEI
    QCOMPARE(DailyTotals::Read_Search_Totals(db, where).receipts.shipping, Money::fromUnits(5));
    const TableQuery::ReadRows lines = TableQuery::Read_Rows(db, DailySearch::Receipt_Lines_Sql, {107});
    MemDataset rows(lines.fields);
    for (const QVector<QVariant>& r : lines.rows)
        rows.appendRow(r);
    QCOMPARE(DailyTotals::Sum_Lines(rows).shipping, Money::fromUnits(15));
    // Seven receipts, each one row of the list (105's lines name two salesmen).
    QCOMPARE(DailyTotals::Count_Text(DailyTotals::Read_Search_Totals(db, where).receipts.count), u"7.00"_s);
}

// Read two receipts (or lines) at a time, the lists hold what the plain statements give, in
// their order; a receipt whose lines name two salesmen is one row.
void DailySearchTest::longListsReadInPortionsGiveTheStatementsRows() {
    Database& db = m_t->db();
    const SearchClauses::Statement where = DailySearch::Where(day());
    TableQuery receipts(db, u"XIAO_SHOU_BIAO"_s);
    receipts.setWindowSize(2, 100);
    receipts.setSql(DailySearch::Receipts_Sql(where.where), where.values);
    receipts.setRowReader(DailyReaders::Receipts(where, std::nullopt, 2));
    receipts.open();
    QVERIFY(receipts.windowed());
    QCOMPARE(receipts.total(), 6);
    QCOMPARE(allRows(receipts), statementRows(db, DailySearch::Receipts_Sql(where.where), where.values));

    TableQuery lines(db, u"XIAO_SHOU_BIAO"_s);
    lines.setWindowSize(3, 100);
    lines.setSql(DailySearch::All_Lines_Sql(where.where), where.values);
    lines.setRowReader(DailyReaders::Lines(where, std::nullopt, 3));
    lines.open();
    QCOMPARE(allRows(lines), statementRows(db, DailySearch::All_Lines_Sql(where.where), where.values));

    // Every row for a printout or an export, read from the first row on; a list that holds
    // every row is its own.
    QVERIFY(!Whole_List(lines));
    lines.setWindowSize(3, 6);
    lines.open();
    lines.showLastRows();
    const std::unique_ptr<Dataset> whole = Whole_List(lines);
    QVERIFY(whole);
    QCOMPARE(whole->rowCount(), 12);
    QStringList wholeRows;
    for (int r = 0; r < whole->rowCount(); ++r)
        wholeRows << whole->value(r, 0).toString();
    QCOMPARE(wholeRows.join(u' '), u"1 2 3 4 5 6 7 8 9 10 11 12"_s);
}

void DailySearchTest::receiptsReadBothWaysGiveTheStatementsRows_data() {
    QTest::addColumn<QList<int>>("unnumbered");  // lines whose receipt number is taken away
    QTest::addColumn<int>("portion");
    QTest::newRow("all numbered") << QList<int>() << 2;
    QTest::newRow("one line without a number") << QList<int>{12} << 2;
    QTest::newRow("two without, three a time") << QList<int>{1, 12} << 3;
    QTest::newRow("one a time") << QList<int>{5} << 1;
    QTest::newRow("none numbered") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 2;
}

// The receipts list read a few receipts at a time, down from its first rows and up from its
// last ones, holds what the plain statement gives in its order (the lines without a receipt
// number one receipt, first), and as many rows as the search counts.
void DailySearchTest::receiptsReadBothWaysGiveTheStatementsRows() {
    QFETCH(QList<int>, unnumbered);
    QFETCH(int, portion);
    Database& db = m_t->db();
    for (int id : unnumbered)
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET LIU_SHUI_HAO=NULL WHERE ID=?"_s, {id});
    const SearchClauses::Statement where = DailySearch::Where(day());
    const QStringList statement = statementRows(db, DailySearch::Receipts_Sql(where.where), where.values);
    TableQuery receipts(db, u"XIAO_SHOU_BIAO"_s);
    receipts.setWindowSize(portion, 100);
    receipts.setSql(DailySearch::Receipts_Sql(where.where), where.values);
    receipts.setRowReader(DailyReaders::Receipts(where, std::nullopt, portion));
    receipts.open();
    QCOMPARE(receipts.total(), statement.size());
    QCOMPARE(allRows(receipts), statement);
    receipts.open();
    receipts.showLastRows();
    while (receipts.hasRowsBefore())
        QVERIFY(receipts.fetchBefore());
    QCOMPARE(allRows(receipts), statement);
    QCOMPARE(receipts.base(), 0);
    // Every row for a printout, read from the first on.
    receipts.setWindowSize(portion, 2 * portion);
    receipts.open();
    receipts.showLastRows();
    const std::unique_ptr<Dataset> whole = Whole_List(receipts);
    const Dataset& every = whole ? *whole : static_cast<const Dataset&>(receipts);
    QStringList numbers, expected;
    for (int r = 0; r < every.rowCount(); ++r)
        numbers << rowText({every.value(r, 0)});
    for (const QString& row : statement)
        expected << row.section(u'|', 0, 0);
    QCOMPARE(numbers, expected);
}

// A window of 6 lines read 3 at a time: going down lets go of the first rows, going up
// reads them again; the row numbers count from the list's start.
void DailySearchTest::windowLetsGoOfRowsAndReadsThemAgain() {
    Database& db = m_t->db();
    const SearchClauses::Statement where = DailySearch::Where(day());
    TableQuery lines(db, u"XIAO_SHOU_BIAO"_s);
    lines.setWindowSize(3, 6);
    lines.setRowNumberField(u"ID"_s);
    lines.setRowReader(DailyReaders::Lines(where, std::nullopt, 3));
    lines.setSql(DailySearch::All_Lines_Sql(where.where), where.values);
    lines.open();
    auto ids = [&] {
        QStringList held;
        for (int r = 0; r < lines.rowCount(); ++r)
            held << lines.value(r, 0).toString();
        return held.join(u' ');
    };
    QCOMPARE(ids(), u"1 2 3"_s);
    lines.fetchMore(QModelIndex());
    lines.fetchMore(QModelIndex());
    QCOMPARE(ids(), u"4 5 6 7 8 9"_s);
    QCOMPARE(lines.base(), 3);
    QCOMPARE(lines.data(lines.index(0, 0), Qt::DisplayRole).toString(), u"4"_s);
    QVERIFY(lines.hasRowsBefore());
    QVERIFY(lines.fetchBefore());
    QCOMPARE(ids(), u"1 2 3 4 5 6"_s);
    QVERIFY(!lines.hasRowsBefore());
    lines.showLastRows();
    QCOMPARE(ids(), u"10 11 12"_s);
    QCOMPARE(lines.currentValue(u"ID"_s).toInt(), 12);
    QCOMPARE(lines.data(lines.index(0, 0), Qt::DisplayRole).toString(), u"10"_s);
    lines.showFirstRows();
    QCOMPARE(ids(), u"1 2 3"_s);
    QCOMPARE(lines.total(), 12);
}

// The text as typed, compared with every column: a quote is only a character; a number, an
// amount or a date compares by value; what the database keeps, the rule in code keeps too.
void DailySearchTest::contentSearchKeepsTheLinesWithTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ids");
    QTest::newRow("a name with a quote") << u"O'Brien"_s << u"3"_s;
    QTest::newRow("a name") << u"薯片"_s << u"2 4 7 10"_s;
    QTest::newRow("a receipt number") << u"105"_s << u"9 10"_s;
    QTest::newRow("an amount") << u"30"_s << u"5"_s;
    QTest::newRow("a negative quantity") << u"-1.00"_s << u"7"_s;
    QTest::newRow("a member card") << u"M002"_s << u"6 7"_s;
    QTest::newRow("a date") << u"2024-06-03"_s << u"1 2 3 4 5 6 7 8 9 10 11 12"_s;
    QTest::newRow("longer than any column") << QString(300, u'x') << QString();
}

void DailySearchTest::contentSearchKeepsTheLinesWithTheText() {
    QFETCH(QString, text);
    QFETCH(QString, ids);
    Database& db = m_t->db();
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET PIN_MING='O''Brien' WHERE ID=3"_s);
    const SearchClauses::Statement where = DailySearch::Where(day());
    const TableQuery::ReadRows all =
        TableQuery::Read_Rows(db, DailySearch::All_Lines_Sql(where.where), where.values);
    QStringList inCode;
    for (const QVector<QVariant>& r : all.rows) {
        if (LineFilter::Matches(all.fields, r, text))
            inCode << r.at(0).toString();
    }
    QCOMPARE(inCode.join(u' '), ids);

    TableQuery lines(db, u"XIAO_SHOU_BIAO"_s);
    lines.setWindowSize(2, 100);
    lines.setSql(DailySearch::All_Lines_Sql(where.where), where.values);
    lines.open();  // the fields with their lengths
    QVector<FieldDef> fields;
    for (int i = 0; i < lines.fieldCount(); ++i)
        fields << lines.field(i);
    const LineFilter::Condition c = LineFilter::Build(fields, text);
    lines.setRowReader(DailyReaders::Lines(where, std::nullopt, 2, DailyReaders::Condition{c.sql, c.values}));
    lines.open();
    QCOMPARE(lines.total(), ids.isEmpty() ? 0 : ids.count(u' ') + 1);
    QStringList inDb;
    for (const QString& row : allRows(lines))
        inDb << row.section(u'|', 0, 0);
    QCOMPARE(inDb.join(u' '), ids);
}

QTEST_GUILESS_MAIN(DailySearchTest)
#include "daily_search_test.moc"
