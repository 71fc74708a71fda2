/*
 * Saves, applies, deletes and searches stock-taking sheets against a real database and reads the
 * tables back with SQL. init() gives each test a fresh TestDb with three items, and cleanup()
 * drops it, so stock and sheet numbers never carry over. Save_Sheet() writes the lines under one
 * new number and, if the header says so, moves the stock at once; otherwise Apply_Sheet() can do
 * it later, and a mark on the rows keeps it from happening twice. The stock moves by counted less
 * book, so sales made after the reading survive, except for lines imported from a file, whose
 * count becomes the stock.
 */
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "merchandise/stocktake/StockCountExchange.h"
#include "merchandise/stocktake/StockSheetList.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace StockTakePosting;

namespace {

Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

StockCountLine line(int item, const char* counted, const char* book, const char* note = "") {
    StockCountLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"69%1"_s.arg(item);
    l.PIN_MING = u"商品%1"_s.arg(item);
    l.PAN_DIAN_SHU_LIANG = m(counted);
    l.KU_CUN_SHU_LIANG = m(book);
    l.KU_CUN_CHA_E = l.PAN_DIAN_SHU_LIANG - l.KU_CUN_SHU_LIANG;
    l.LING_SHOU_JIA = m("2.5");
    l.JIN_E = StockCountList::Line_Amount(l.PAN_DIAN_SHU_LIANG, l.LING_SHOU_JIA);
    l.BEI_ZHU = QString::fromUtf8(note);
    l.SHI_JIAN = QDateTime(QDate(2026, 5, 10), QTime(8, 30));
    return l;
}

// The flag decides whether Save_Sheet() moves the stock. The default operator and date are also
// what deleteSheet() names when it picks its rows.
Header header(bool stock = true, const QString& person = u"admin"_s, QDate date = QDate(2026, 5, 10)) {
    return Header{date, person, stock};
}

}  // namespace

// Saving and applying stock-taking sheets on a database copy.
class StockTakePostingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_t.reset(); }
    void saveMovesStockRelatively_data();
    void saveMovesStockRelatively();
    void importedCountSetsTheStock_data();
    void importedCountSetsTheStock();
    void saveStoresTheSheet();
    void emptyListDrawsNothing();
    void refusedSaveWritesNothing();
    void applyMovesStockOnce_data();
    void applyMovesStockOnce();
    void applyingUnknownSheet();
    void deleteSheet();
    void groupedSearch_data();
    void groupedSearch();

private:
    Database& db() { return m_t->db(); }
    // Reads the stock afresh from the table on each call, so it shows what was really written.
    Money stock(int item) {
        return toMoney(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?"_s, {item}));
    }
    // Takes the quantity off in SQL, relative to the current stock, as a sale during the count
    // would. The item's XIAO_SHOU_SHU_LIANG is left alone, so it can serve as a check that saving
    // does not touch it.
    void sell(int item, const char* quantity) {
        db().exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = KU_CUN_SHU_LIANG - ? WHERE ID = ?"_s,
                  {moneyValue(m(quantity)), item});
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }

    // Set only between init() and cleanup(); db() and the helpers built on it dereference it.
    std::unique_ptr<TestDb> m_t;
};

void StockTakePostingTest::init() {
    m_t = std::make_unique<TestDb>();
    // Items 1 and 2 start at a stock of 10 and item 3 at NULL. The barcodes and names follow the
    // same pattern as those of line().
    for (int id = 1; id <= 3; ++id)
        db().exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
            "XIAO_SHOU_SHU_LIANG, ZHUANG_TAI) VALUES (?, ?, ?, 2.5, ?, 4, 1)"_s,
            {id, u"69%1"_s.arg(id), u"商品%1"_s.arg(id), id == 3 ? QVariant() : QVariant(10)});
}

void StockTakePostingTest::saveMovesStockRelatively_data() {
    QTest::addColumn<bool>("updateStock");
    QTest::addColumn<QString>("soldMeanwhile");
    QTest::addColumn<QString>("stockAfter");
    // 5 + 3 counted against a book stock of 10 is a move of -2, and 10 - 2 = 8.
    QTest::newRow("shop closed: the count") << true << u"0"_s << u"8"_s;
    // After the sale the stock is 8.5; the same move of -2 gives 6.5, so the 1.5 sold stay sold.
    QTest::newRow("sold after the read: kept") << true << u"1.5"_s << u"6.5"_s;
    QTest::newRow("box cleared: stock stays") << false << u"1.5"_s << u"8.5"_s;
}

void StockTakePostingTest::saveMovesStockRelatively() {
    QFETCH(bool, updateStock);
    QFETCH(QString, soldMeanwhile);
    QFETCH(QString, stockAfter);
    // Item 1 counted in two places (5 on the shelf, 3 in the store-room), both read at 10.
    sell(1, soldMeanwhile.toLatin1().constData());
    // The two lines of item 1 must take its book stock off only once. Adding up their differences,
    // -5 and -7, would move the stock by -12 and end at -2 instead of 8. Item 2 stands between
    // them, so the lines to be joined are not neighbours.
    Save_Sheet(db(), {line(1, "5", "10"), line(2, "12", "10"), line(1, "3", "10")}, header(updateStock));
    QCOMPARE(stock(1), *Money::parse(stockAfter));
    QCOMPARE(stock(2), updateStock ? m("12") : m("10"));
    // No other column of the item moves.
    QCOMPARE(toMoney(db().scalar(u"SELECT XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s)), m("4"));
    // Each of the three rows carries the mark, 0 as well as 1; Apply_Sheet() later depends on it.
    QCOMPARE(count(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE KU_CUN_GENG_XIN = ?"_s, {updateStock ? 1 : 0}),
             3);
}

void StockTakePostingTest::importedCountSetsTheStock_data() {
    QTest::addColumn<bool>("applyLater");  // saved without the stock update, then "更新"
    QTest::addColumn<QString>("book");     // the file's book stock column
    QTest::addColumn<QString>("soldMeanwhile");
    QTest::newRow("save, book blank") << false << QString() << u"0"_s;
    QTest::newRow("save, book out of date") << false << u"15"_s << u"0"_s;
    QTest::newRow("save, sold after the import") << false << QString() << u"2"_s;
    QTest::newRow("更新, book blank") << true << QString() << u"0"_s;
    QTest::newRow("更新, book out of date") << true << u"15"_s << u"0"_s;
    // The sale falls between saving and applying, yet item 1 still ends at its count of 4, while
    // item 2 ends at 12 - 3 = 9.
    QTest::newRow("更新, sold after the save") << true << u"10"_s << u"3"_s;
}

// A count read from a file has no book stock read from the database: the item ends at its
// count whatever the file's book stock says. A line read at entry beside it keeps its move.
void StockTakePostingTest::importedCountSetsTheStock() {
    QFETCH(bool, applyLater);
    QFETCH(QString, book);
    QFETCH(QString, soldMeanwhile);
    const QString path = m_t->folder() + u"/count.csv"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the counted quantity, 4, is fixed; the book stock is filled in for %1, and an empty
    // string leaves that column blank. The line gives no difference.
    file.write(
        u"商品编号,条码,品名,单位,规格,类别,盘点数量,库存数量,盘存差额,备注\r\n"
        "1,691,商品1,,,,4,%1,,\r\n"_s.arg(book)
            .toUtf8());
    // Closing writes out what is still buffered; the import below opens the file by its path and
    // would otherwise find it incomplete.
    file.close();
    StockCountList list;
    // An empty message means the import had nothing to complain about.
    QCOMPARE(StockCountExchange::Import_Count_List(list, path, db()).message, QString());
    QCOMPARE(list.count(), 1);
    // Row -1 adds a new line instead of writing over the imported one, so the sheet holds one line
    // of each kind.
    list.writeLine(-1, line(2, "12", "10"));  // read at entry: 10
    // The bytes are held in a variable of their own because the pointer taken from them is still
    // used further down.
    const QByteArray soldText = soldMeanwhile.toLatin1();
    const char* sold = soldText.constData();
    // Here the sale comes after the lines were read but before the save, the moment at which the
    // two kinds of line differ.
    if (!applyLater) {
        sell(1, sold);
        sell(2, sold);
    }
    const qint64 number = Save_Sheet(db(), list.lines(), header(!applyLater));
    if (applyLater) {
        // Saving without the update leaves the stock untouched; the sale and the apply come
        // afterwards.
        QCOMPARE(stock(1), m("10"));
        sell(1, sold);
        sell(2, sold);
        QCOMPARE(Apply_Sheet(db(), number), ApplyResult::Applied);
    }
    // With 2 sold, item 1 goes from 8 to its count of 4, but item 2 goes from 8 by 12 - 10 to 10,
    // which is the count less the sale.
    QCOMPARE(stock(1), m("4"));
    QCOMPARE(stock(2), m("12") - m(sold));
}

void StockTakePostingTest::saveStoresTheSheet() {
    const qint64 before = db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s);
    StockCountLine imported = line(3, "2", "0", "新货");
    // A line without a time must be stored with NULL there, as the check on the second row shows.
    imported.SHI_JIAN = QDateTime();
    StockCountLine gone = line(99, "1", "1");
    gone.ID1 = u"x"_s;  // names no item: stored without one
    const qint64 number = Save_Sheet(db(), {line(1, "7.25", "10"), imported, gone}, header(true, u"张三"_s));
    // The generator moves by one for the whole sheet, not by one per line.
    QCOMPARE(number, before + 1);
    QCOMPARE(db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s), number);
    // Sorting by ID returns the rows in the order of the list that was saved; the checks by index
    // depend on it.
    const auto rows = db().rows(
        u"SELECT DAN_HAO, ID1, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, PAN_DIAN_SHU_LIANG, "
        "KU_CUN_CHA_E, LING_SHOU_JIA, JIN_E, CAO_ZUO_YUAN, BEI_ZHU, RI_QI, SHI_JIAN "
        "FROM PAN_DIAN_BIAO ORDER BY ID"_s);
    QCOMPARE(rows.size(), 3);
    const QVariantList& first = rows[0];
    QCOMPARE(first[0].toLongLong(), number);
    QCOMPARE(first[1].toInt(), 1);
    QCOMPARE(first[2].toString(), u"691"_s);
    QCOMPARE(toMoney(first[4]), m("10"));
    QCOMPARE(toMoney(first[5]), m("7.25"));
    QCOMPARE(toMoney(first[6]), m("-2.75"));
    QCOMPARE(toMoney(first[7]), m("2.5"));
    // 7.25 x 2.5 is 18.125, rounded half up to 18.13.
    QCOMPARE(toMoney(first[8]), m("18.13"));
    QCOMPARE(first[9].toString(), u"张三"_s);
    QCOMPARE(first[11].toDate(), QDate(2026, 5, 10));
    QCOMPARE(first[12].toDateTime(), QDateTime(QDate(2026, 5, 10), QTime(8, 30)));
    QCOMPARE(rows[1][10].toString(), u"新货"_s);
    QVERIFY(rows[1][12].isNull());
    QVERIFY(rows[2][1].isNull());
    // An item with no stock yet (NULL) ends at its count.
    QCOMPARE(stock(3), m("2"));
}

void StockTakePostingTest::emptyListDrawsNothing() {
    const qint64 before = db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s);
    // With no lines the result is 0 in place of a number, and the generator stands still, so the
    // numbering gets no gap.
    QCOMPARE(Save_Sheet(db(), {}, header()), 0);
    QCOMPARE(db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s), before);
}

void StockTakePostingTest::refusedSaveWritesNothing() {
    db().exec(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
    // Refuses only the second of three lines, so the failure falls in the middle of the sheet,
    // with a line before it and one after it.
    db().exec(
        u"CREATE TRIGGER T_REFUSE FOR PAN_DIAN_BIAO BEFORE INSERT AS BEGIN "
        "IF (NEW.PIN_MING = '商品2') THEN EXCEPTION E_REFUSED; END"_s);
    // The database error reaches the caller; what was written up to then must be gone again, both
    // rows and stock.
    QVERIFY_THROWS_EXCEPTION(
        DbError, Save_Sheet(db(), {line(1, "3", "10"), line(2, "4", "10"), line(3, "5", "0")}, header()));
    QCOMPARE(count(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO"_s), 0);
    QCOMPARE(stock(1), m("10"));
    QCOMPARE(stock(2), m("10"));
}

void StockTakePostingTest::applyMovesStockOnce_data() {
    QTest::addColumn<QVariant>("mark");  // as the save stored it
    QTest::addColumn<int>("result");
    QTest::newRow("saved without update") << QVariant(0) << int(ApplyResult::Applied);
    // NULL counts as not applied, the same as 0.
    QTest::newRow("saved before the mark existed") << QVariant() << int(ApplyResult::Applied);
    QTest::newRow("saved with update") << QVariant(1) << int(ApplyResult::AlreadyApplied);
}

void StockTakePostingTest::applyMovesStockOnce() {
    QFETCH(QVariant, mark);
    QFETCH(int, result);
    const qint64 number =
        Save_Sheet(db(), {line(1, "5", "10"), line(2, "9", "10"), line(1, "3", "10")}, header(false));
    // Overwrites the mark on the saved rows, so one sheet can stand for all three cases.
    db().exec(u"UPDATE PAN_DIAN_BIAO SET KU_CUN_GENG_XIN = ?"_s, {mark});
    sell(1, "2");
    const Money before1 = stock(1), before2 = stock(2);
    QCOMPARE(int(Apply_Sheet(db(), number)), result);
    if (result == int(ApplyResult::Applied)) {
        // The count less what was sold after the lines were read.
        QCOMPARE(stock(1), m("6"));
        QCOMPARE(stock(2), m("9"));
    } else {
        QCOMPARE(stock(1), before1);
        QCOMPARE(stock(2), before2);
    }
    // A second "更新" changes nothing.
    QCOMPARE(Apply_Sheet(db(), number), ApplyResult::AlreadyApplied);
    QCOMPARE(stock(1), result == int(ApplyResult::Applied) ? m("6") : before1);
    // Applying has marked all three rows, whether they held 0 or NULL before.
    QCOMPARE(count(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE KU_CUN_GENG_XIN = 1"_s), 3);
    // The stored book stock and differences stay as saved.
    QCOMPARE(toMoney(db().scalar(u"SELECT SUM(KU_CUN_CHA_E) FROM PAN_DIAN_BIAO"_s)), m("-13"));
}

void StockTakePostingTest::applyingUnknownSheet() {
    // An unknown number is told apart from a sheet that was already applied, so a caller can say
    // which it was.
    QCOMPARE(Apply_Sheet(db(), 4711), ApplyResult::NoLines);
}

void StockTakePostingTest::deleteSheet() {
    // This save takes item 1 from 10 to 5, the value the last check expects to find again.
    const qint64 a = Save_Sheet(db(), {line(1, "5", "10"), line(2, "9", "10")}, header(true));
    const qint64 b = Save_Sheet(db(), {line(1, "1", "5")}, header(false));
    // Rows of one number under another operator form a sheet row of their own.
    db().exec(u"UPDATE PAN_DIAN_BIAO SET CAO_ZUO_YUAN = NULL WHERE DAN_HAO = ? AND ID1 = 2"_s, {a});
    // The result is the number of rows deleted. Only one of the sheet's two goes, because the
    // other no longer has this operator.
    QCOMPARE(Delete_Sheet(db(), {a, u"admin"_s, QDate(2026, 5, 10)}), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE DAN_HAO = ?"_s, {a}), 1);
    // An empty QVariant names the rows without an operator. An SQL comparison with = never matches
    // NULL, so this case needs a condition of its own.
    QCOMPARE(Delete_Sheet(db(), {a, QVariant(), QDate(2026, 5, 10)}), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM PAN_DIAN_BIAO WHERE DAN_HAO = ?"_s, {b}), 1);
    // The stock is not given back.
    QCOMPARE(stock(1), m("5"));
}

void StockTakePostingTest::groupedSearch_data() {
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("sheets");  // "number:operator:book:counted:difference", by number
    // Sheet 1 adds up its two lines: book 10 + 10 = 20, counted 5 + 9 = 14, difference -5 - 1 =
    // -6. Sheet 2 is dated 31 May, so the upper limit includes its own day.
    QTest::newRow("all of May, every operator")
        << QDate(2026, 5, 1) << QDate(2026, 5, 31) << u"所有员工"_s << u"1:a:20:14:-6 2:b:5:1:-4"_s;
    // An operator made up of spaces means no filter, just like the entry for all employees.
    QTest::newRow("empty operator") << QDate(2026, 5, 1) << QDate(2026, 5, 31) << u"  "_s
                                    << u"1:a:20:14:-6 2:b:5:1:-4"_s;
    QTest::newRow("one operator") << QDate(2026, 5, 1) << QDate(2026, 5, 31) << u"b"_s << u"2:b:5:1:-4"_s;
    QTest::newRow("operator compared exactly")
        << QDate(2026, 5, 1) << QDate(2026, 5, 31) << u"B"_s << QString();
    QTest::newRow("a day") << QDate(2026, 6, 2) << QDate(2026, 6, 2) << QString() << u"3:a:1:2:1"_s;
    // Invalid dates set no limit at all, so the June sheet appears beside the one of May.
    QTest::newRow("no dates: every sheet") << QDate() << QDate() << u"a"_s << u"1:a:20:14:-6 3:a:1:2:1"_s;
}

void StockTakePostingTest::groupedSearch() {
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(QString, person);
    QFETCH(QString, sheets);
    // The three saves stand in the order of the numbers 1 to 3 that the expected strings use.
    Save_Sheet(db(), {line(1, "5", "10"), line(2, "9", "10")}, header(false, u"a"_s, QDate(2026, 5, 10)));
    Save_Sheet(db(), {line(1, "1", "5")}, header(false, u"b"_s, QDate(2026, 5, 31)));
    Save_Sheet(db(), {line(3, "2", "1")}, header(false, u"a"_s, QDate(2026, 6, 2)));
    TableQuery list(db(), u"PAN_DIAN_BIAO"_s);
    const StockSheetList::Statement s = StockSheetList::Group_Statement({min, max, person});
    // The statement comes with its values apart, and both must be set before the list is opened.
    list.setSql(s.sql, s.values);
    list.open();
    QStringList got;
    // Three numbers were drawn, so the last one less 3 is the number before the first sheet.
    // Subtracting it turns the real numbers into 1, 2 and 3, wherever the generator stood.
    const int first = int(db().Current_Generator_Id(u"PAN_DIAN_DAN_HAO"_s)) - 3;
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto v = [&](const char* field) {
            return list.value(row, list.fieldIndex(QString::fromLatin1(field)));
        };
        // The number is filled in first and the four texts in a single call, so no text put in is
        // searched again for place markers.
        got << u"%1:%2:%3:%4:%5"_s.arg(v("DAN_HAO").toInt() - first)
                   .arg(v("CAO_ZUO_YUAN").toString(), v("KU_CUN_SHU_LIANG").value<Money>().toPlainString(),
                        v("PAN_DIAN_SHU_LIANG").value<Money>().toPlainString(),
                        v("KU_CUN_CHA_E").value<Money>().toPlainString());
    }
    QCOMPARE(got.join(u' '), sheets);
    const StockSheetList::Totals t = StockSheetList::Totals_Of(list);
    QCOMPARE(t.count, int(got.size()));
    // Adds the column up again by hand, so the totals are checked against the rows shown; with no
    // rows both sides are zero.
    Money difference;
    for (int row = 0; row < list.rowCount(); ++row)
        difference += list.value(row, list.fieldIndex(u"KU_CUN_CHA_E"_s)).value<Money>();
    QCOMPARE(t.difference, difference);
}

// Only the database and the list classes are needed, so a core application is enough.
QTEST_GUILESS_MAIN(StockTakePostingTest)
#include "stock_take_posting_test.moc"
