/*
 * Feeds catalogue rows to a StockCountList held in memory and checks the lines, sums and table
 * cells that come out. Rows built by item() enter through countItem(), which either merges them
 * into an existing line or adds one, and the line commands then change what is there. Each test
 * makes its own list, so no state passes between tests and their order does not matter. Quantities
 * and prices are written as decimal text and parsed into Money, which keeps binary rounding out of
 * the expected values.
 */
#include "merchandise/stocktake/StockCountList.h"
#include "sales/engine/ItemCatalog.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid number.
Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The barcode is "69" followed by the id, so item 2 carries "692"; findBarcodeIsExact() relies on
// that.
ItemRow item(int id, const char* stock = "10", const char* price = "2.5") {
    ItemRow i;
    i.ID = id;
    i.TIAO_MA = u"69%1"_s.arg(id);
    i.PIN_MING = u"商品%1"_s.arg(id);
    i.DAN_WEI = u"瓶"_s;
    i.KU_CUN_SHU_LIANG = m(stock);
    i.LING_SHOU_JIA = m(price);
    return i;
}

}  // namespace

// The count list's rules without a database: merging, the difference and amount, line
// commands and totals.
class StockCountListTest : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void readAgainRefreshesTheLine();
    void stepThroughZero_data();
    void stepThroughZero();
    void typedQuantityAndAmount_data();
    void typedQuantityAndAmount();
    void totalsFollowEveryChange();
    void noteFitsTheColumn();
    void findBarcodeIsExact();
    void datasetShowsTheTableFields();
};

void StockCountListTest::merge_data() {
    QTest::addColumn<bool>("accumulate");
    QTest::addColumn<QList<int>>("scans");
    QTest::addColumn<QStringList>("counted");  // per line, "item:counted"
    QTest::newRow("accumulate, one item thrice") << true << QList<int>{1, 1, 1} << QStringList{u"1:3"_s};
    QTest::newRow("no accumulation, one item thrice")
        << false << QList<int>{1, 1, 1} << QStringList{u"1:1"_s, u"1:1"_s, u"1:1"_s};
    // Lines keep the order of first reading: scans 1, 2, 1, 2, 2 give two readings of item 1 and
    // three of item 2, hence "1:2" before "2:3".
    QTest::newRow("accumulate, back to an earlier item")
        << true << QList<int>{1, 2, 1, 2, 2} << QStringList{u"1:2"_s, u"2:3"_s};
    QTest::newRow("no accumulation, two items")
        << false << QList<int>{1, 2} << QStringList{u"1:1"_s, u"2:1"_s};
}

void StockCountListTest::merge() {
    QFETCH(bool, accumulate);
    QFETCH(QList<int>, scans);
    QFETCH(QStringList, counted);
    StockCountList list;
    for (int id : scans)
        list.countItem(item(id), accumulate);
    QStringList got;
    for (const StockCountLine& l : list.lines()) {
        got << l.ID1 + u':' + l.PAN_DIAN_SHU_LIANG.toPlainString();
        // The difference is counted less book, so three readings against a stock of 10 give -7,
        // and the amount follows the counted quantity: 3 at 2.5 is 7.5.
        QCOMPARE(l.KU_CUN_CHA_E, l.PAN_DIAN_SHU_LIANG - l.KU_CUN_SHU_LIANG);
        QCOMPARE(l.JIN_E, StockCountList::Line_Amount(l.PAN_DIAN_SHU_LIANG, l.LING_SHOU_JIA));
    }
    QCOMPARE(got, counted);
    // The line read last is current.
    QCOMPARE(list.at(list.currentRow()).ID1, QString::number(scans.last()));
}

void StockCountListTest::readAgainRefreshesTheLine() {
    StockCountList list;
    // The reading time is passed in rather than taken from the clock, so the kept time can be
    // compared exactly at the end.
    const QDateTime first(QDate(2026, 5, 1), QTime(9, 0));
    list.countItem(item(1, "10", "2.5"), true, first);
    list.setNote(0, u"货架"_s);
    // Sold meanwhile and repriced: the line takes the catalogue's values again, loses its note,
    // keeps its time.
    list.countItem(item(1, "7", "3"), true, first.addSecs(60));
    QCOMPARE(list.count(), 1);
    const StockCountLine& l = list.at(0);
    QCOMPARE(l.PAN_DIAN_SHU_LIANG, m("2"));
    QCOMPARE(l.KU_CUN_SHU_LIANG, m("7"));
    // Both results come from the second reading's values: 2 - 7 = -5 and 2 x 3 = 6. With the first
    // reading's stock and price they would be -8 and 5.
    QCOMPARE(l.KU_CUN_CHA_E, m("-5"));
    QCOMPARE(l.LING_SHOU_JIA, m("3"));
    QCOMPARE(l.JIN_E, m("6"));
    QCOMPARE(l.BEI_ZHU, QString());
    QCOMPARE(l.SHI_JIAN, first);
}

void StockCountListTest::stepThroughZero_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QStringList>("quantities");
    QTest::newRow("minus from 1 to 0 and -1") << QList<int>{-1, -1} << QStringList{u"0"_s, u"-1"_s};
    // The line starts at 1 because one reading counts one, and each entry in the second list is
    // the quantity after the step at the same position.
    QTest::newRow("plus from -1 through 0")
        << QList<int>{-1, -1, 1, 1, 1} << QStringList{u"0"_s, u"-1"_s, u"0"_s, u"1"_s, u"2"_s};
}

void StockCountListTest::stepThroughZero() {
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, quantities);
    StockCountList list;
    list.countItem(item(1, "4", "1.5"), true);
    QStringList got;
    for (int delta : steps) {
        got << list.step(0, delta)->toPlainString();
        QCOMPARE(list.at(0).KU_CUN_CHA_E, list.at(0).PAN_DIAN_SHU_LIANG - m("4"));
        QCOMPARE(list.at(0).JIN_E, list.at(0).PAN_DIAN_SHU_LIANG.times(1.5).rounded(2));
    }
    QCOMPARE(got, quantities);
    // The list has one line, so row 5 does not exist and the result tests false; the calls above
    // may dereference theirs because row 0 is there.
    QVERIFY(!list.step(5, 1));
}

void StockCountListTest::typedQuantityAndAmount_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("whole") << u"12"_s << u"2.5"_s << u"30"_s;
    // 3 x 1.005 is 3.015, exactly half a cent, which shows the rounding direction; the negative
    // row below must mirror it to -3.02 and not go up to -3.01.
    QTest::newRow("cents rounded half away") << u"3"_s << u"1.005"_s << u"3.02"_s;
    QTest::newRow("negative rounded half away") << u"-3"_s << u"1.005"_s << u"-3.02"_s;
    // 0.375 x 19.9 is 7.4625, which rounds down to 7.46.
    QTest::newRow("weighed") << u"0.375"_s << u"19.9"_s << u"7.46"_s;
}

void StockCountListTest::typedQuantityAndAmount() {
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    StockCountList list;
    // The temporary byte array lives until the end of the whole statement, so the pointer stays
    // valid while item() reads it.
    list.countItem(item(1, "1", price.toLatin1().constData()), true);
    list.setCounted(0, *Money::parse(quantity));
    QCOMPARE(list.at(0).JIN_E, *Money::parse(amount));
    QCOMPARE(list.at(0).KU_CUN_CHA_E, *Money::parse(quantity) - m("1"));
}

void StockCountListTest::totalsFollowEveryChange() {
    StockCountList list;
    QSignalSpy changed(&list, &StockCountList::changed);
    list.countItem(item(1, "10"), true);
    list.countItem(item(2, "2.25"), true);
    list.countItem(item(2, "2.25"), true);
    // One signal per reading, also for the third, which merges into a line instead of adding one.
    QCOMPARE(changed.count(), 3);
    StockCountList::Totals t = list.totals();
    QCOMPARE(t.counted, m("3"));
    // Item 2 was read twice but stands on one line, so its book stock enters once: 10 + 2.25 =
    // 12.25, and 3 - 12.25 = -9.25.
    QCOMPARE(t.book, m("12.25"));
    QCOMPARE(t.difference, m("-9.25"));
    list.remove(0);
    // Row 1 was current; with row 0 gone its line has moved up, and the current row must follow
    // it.
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.totals().book, m("2.25"));
    list.remove(0);
    t = list.totals();
    QCOMPARE(t.counted, Money());
    QCOMPARE(t.book, Money());
    QCOMPARE(t.difference, Money());
    QCOMPARE(list.currentRow(), -1);
    // Three readings and two removals make five; asking for the totals signals nothing.
    QCOMPARE(changed.count(), 5);
}

void StockCountListTest::noteFitsTheColumn() {
    StockCountList list;
    list.countItem(item(1), true);
    list.setNote(0, QString(300, u'备'));
    QCOMPARE(list.at(0).BEI_ZHU.size(), StockCountList::Note_Length);
    // A character outside the basic plane is not split at the limit.
    list.setNote(0, QString(249, u'a') + u"😀😀"_s);
    QCOMPARE(list.at(0).BEI_ZHU, QString(249, u'a'));
}

void StockCountListTest::findBarcodeIsExact() {
    StockCountList list;
    ItemRow a = item(1);
    a.TIAO_MA = u"AB12"_s;
    // Without accumulation the same barcode stands on rows 0 and 2, and the search must return the
    // first of them.
    list.countItem(a, false);
    list.countItem(item(2), false);
    list.countItem(a, false);
    QCOMPARE(list.findBarcode(u"AB12"_s), 0);
    QCOMPARE(list.findBarcode(u"ab12"_s), -1);
    QCOMPARE(list.findBarcode(u"AB1"_s), -1);
    QCOMPARE(list.findBarcode(u"692"_s), 1);
}

void StockCountListTest::datasetShowsTheTableFields() {
    StockCountList list;
    QCOMPARE(list.fieldCount(), 20);
    QStringList shown;
    for (int i = 0; i < list.fieldCount(); ++i) {
        if (list.field(i).visible)
            shown << list.field(i).name;
    }
    QCOMPARE(shown, (QStringList{u"ID"_s, u"ID1"_s, u"TIAO_MA"_s, u"PIN_MING"_s, u"DAN_WEI"_s, u"GUI_GE"_s,
                                 u"LEI_BIE"_s, u"PAN_DIAN_SHU_LIANG"_s, u"KU_CUN_SHU_LIANG"_s,
                                 u"KU_CUN_CHA_E"_s, u"BEI_ZHU"_s}));
    list.countItem(item(7, "3", "1.25"), true);
    // The first field has no value for a line that was only counted.
    QCOMPARE(list.value(0, 0), QVariant());
    QCOMPARE(list.value(0, list.fieldIndex(u"ID1"_s)).toString(), u"7"_s);
    QCOMPARE(list.value(0, list.fieldIndex(u"KU_CUN_CHA_E"_s)).toDouble(), -2.0);
    QCOMPARE(list.data(list.index(0, StockCountList::No), Qt::DisplayRole).toString(), u"1"_s);
    // The same field gives a plain number through value() and text with two decimals through the
    // display role: 1 - 3 shows as "-2.00".
    QCOMPARE(list.data(list.index(0, StockCountList::Difference), Qt::DisplayRole).toString(), u"-2.00"_s);
    QCOMPARE(list.headerData(StockCountList::Note, Qt::Horizontal, Qt::DisplayRole).toString(), u"备注"_s);
}

// No widgets are used, so the test runs with a core application and needs no display.
QTEST_GUILESS_MAIN(StockCountListTest)
#include "stock_count_list_test.moc"
