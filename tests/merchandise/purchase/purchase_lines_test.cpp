/*
 * Checks how the purchase line table turns item reads, picked rows, stored lines and hand edits
 * into lines with a signed quantity and an amount, and how OrderList totals documents and builds
 * its grouped search. The table tests start from an empty PurchaseLines, drive it through its
 * calls and read back quantity, amount and current row. State carried between calls matters: the
 * mode signs quantities, and the current row decides which of several matching lines takes the
 * next read. The OrderList tests work on an in-memory dataset and on the SQL text with its bound
 * values, without a database.
 */
#include "core/base/Dataset.h"
#include "merchandise/purchase/OrderList.h"
#include "merchandise/purchase/PurchaseLines.h"
#include "merchandise/purchase/PurchaseTargets.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using Mode = PurchaseLines::Mode;

namespace {

Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The member price defaults to 0, the value for which a line takes the retail price instead.
ItemRow item(qint64 id, const char* cost = "2.5", const char* retail = "4", const char* member = "0") {
    ItemRow i;
    i.ID = id;
    i.TIAO_MA = u"69%1"_s.arg(id);
    i.PIN_MING = u"商品%1"_s.arg(id);
    i.JIN_JIA = m(cost);
    i.LING_SHOU_JIA = m(retail);
    i.HUI_YUAN_JIA = m(member);
    return i;
}

// "id:quantity" per line, in order.
QString shape(const PurchaseLines& lines) {
    QStringList out;
    for (const PurchaseLine& l : lines.lines())
        out << l.ID1 + u':' + l.SHU_LIANG.toPlainString();
    return out.join(u' ');
}

}  // namespace

// The purchase line table without a window: where an item goes, the sign of the document type,
// the amounts, the commands and the picker's hand-over.
class PurchaseLinesTest : public QObject {
    Q_OBJECT
private slots:
    void merging_data();
    void merging();
    void currentLineFirst();
    void retypingResignsEveryLine();
    void amounts();
    void stepsThroughZero();
    void storedLineKeepsItsQuantity();
    void pickedRowsByTheOrderRules();
    void totals_data();
    void totals();
    void groupStatementFilters_data();
    void groupStatementFilters();
};

void PurchaseLinesTest::merging_data() {
    QTest::addColumn<bool>("accumulate");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("reads");       // item ids read one after another, 2 units each
    QTest::addColumn<int>("currentBeforeLast");  // the line made current before the last read, -1 none
    QTest::addColumn<QString>("expected");
    QTest::newRow("same item twice accumulates") << true << 0 << QList<int>{1, 1} << -1 << u"1:4"_s;
    QTest::newRow("same item twice without accumulation")
        << false << 0 << QList<int>{1, 1} << -1 << u"1:2 1:2"_s;
    QTest::newRow("a match further up is found")
        << true << 0 << QList<int>{1, 2, 3, 1} << -1 << u"1:4 2:2 3:2"_s;
    // Item 1 is made current before item 3 is read, yet the new line goes to the end, not after
    // the current one.
    QTest::newRow("no match after a scan appends")
        << true << 0 << QList<int>{1, 2, 3} << 0 << u"1:2 2:2 3:2"_s;
    QTest::newRow("a return counts down") << true << 1 << QList<int>{1, 2, 1} << -1 << u"1:-4 2:-2"_s;
}

void PurchaseLinesTest::merging() {
    QFETCH(bool, accumulate);
    QFETCH(int, mode);
    QFETCH(QList<int>, reads);
    QFETCH(int, currentBeforeLast);
    QFETCH(QString, expected);
    PurchaseLines lines;
    // The data rows give the mode as a number, so they rely on 0 being the purchase and 1 the
    // return.
    lines.setMode(Mode(mode));
    for (int i = 0; i < reads.size(); ++i) {
        if (i == reads.size() - 1 && currentBeforeLast >= 0)
            lines.setCurrentRow(currentBeforeLast);
        // The answer's sign does not matter: the document type gives it.
        lines.addItem(item(reads.at(i)), i % 2 ? m("-2") : m("2"), accumulate);
    }
    QCOMPARE(shape(lines), expected);
    // The line that took the last read is the current one, also when it was merged further up:
    // after 1, 2, 3, 1 that is row 0 again.
    QCOMPARE(lines.at(lines.currentRow()).ID1, QString::number(reads.last()));
}

void PurchaseLinesTest::currentLineFirst() {
    PurchaseLines lines;
    lines.addItem(item(1), m("1"), false);
    lines.addItem(item(1), m("1"), false);
    lines.addItem(item(2), m("1"), false);
    // Reading item 2 made row 2 current, so row 1 has to be chosen again. It then takes the 5,
    // giving 1 + 5 = 6; a plain search from the top would have given 1:6 1:1.
    lines.setCurrentRow(1);
    lines.addItem(item(1), m("5"), true);
    QCOMPARE(shape(lines), u"1:1 1:6 2:1"_s);
    // An empty table has no current line to hold the item: a new line.
    PurchaseLines empty;
    QCOMPARE(empty.lineFor(u"1"_s, true), -1);
}

void PurchaseLinesTest::retypingResignsEveryLine() {
    PurchaseLines lines;
    QSignalSpy changed(&lines, &PurchaseLines::changed);
    lines.addItem(item(1, "2.5"), m("3"), true);
    lines.addItem(item(2, "1.25"), m("1"), true);
    lines.setCurrentRow(1);
    // Amounts change sign with the quantities: 3 x 2.5 becomes -7.5 and 1 x 1.25 becomes -1.25.
    // Back in purchase mode they add up to 7.5 + 1.25 = 8.75.
    lines.setMode(Mode::Return);
    QCOMPARE(shape(lines), u"1:-3 2:-1"_s);
    QCOMPARE(lines.at(0).JIN_E, m("-7.5"));
    QCOMPARE(lines.at(1).JIN_E, m("-1.25"));
    QCOMPARE(lines.currentRow(), 1);
    lines.setMode(Mode::Purchase);
    QCOMPARE(shape(lines), u"1:3 2:1"_s);
    QCOMPARE(lines.totalAmount(), m("8.75"));
    QVERIFY(changed.count() >= 4);
}

void PurchaseLinesTest::amounts() {
    PurchaseLines lines;
    // Read in: the product rounded to cents; the member price is the retail price when 0.
    lines.addItem(item(1, "0.333", "4", "0"), m("1.5"), true);
    // 1.5 x 0.333 = 0.4995, which rounds to 0.50.
    QCOMPARE(lines.at(0).JIN_E, m("0.5"));
    QCOMPARE(lines.at(0).HUI_YUAN_JIA, m("4"));
    lines.addItem(item(2, "1", "4", "3.5"), m("1"), true);
    QCOMPARE(lines.at(1).HUI_YUAN_JIA, m("3.5"));
    // +1: the unrounded product.
    lines.setCurrentRow(0);
    lines.step(0, 1);
    QCOMPARE(lines.at(0).JIN_E, m("0.8325"));
    // A merged read takes the item's prices again.
    lines.addItem(item(1, "0.5", "6", "5"), m("1"), true);
    QCOMPARE(lines.at(0).SHU_LIANG, m("3.5"));
    QCOMPARE(lines.at(0).JIN_E, m("1.75"));
    QCOMPARE(lines.at(0).LING_SHOU_JIA, m("6"));
    QCOMPARE(lines.at(0).HUI_YUAN_JIA, m("5"));
    // The line editor's values stand as confirmed; retail and member price leave the amount.
    lines.applyEdit(1, m("2"), m("3"), m("5.99"));
    // 2 x 3 would be 6, so the amount handed in was not recomputed.
    QCOMPARE(lines.at(1).JIN_E, m("5.99"));
    lines.setRetailPrice(1, m("9"));
    QCOMPARE(lines.at(1).JIN_E, m("5.99"));
    QCOMPARE(lines.at(1).LING_SHOU_JIA, m("9"));
}

void PurchaseLinesTest::stepsThroughZero() {
    PurchaseLines lines;
    lines.setMode(Mode::Return);
    lines.addItem(item(1, "2"), m("1"), true);
    // Stepping follows the plain number line and not the mode's sign: from -1 to 0, on to 1, and
    // back to -1. Passing 0 does not remove the line, so the count is still 1.
    QCOMPARE(lines.step(0, 1), std::optional<Money>(Money()));  // toward 0 on a return
    QCOMPARE(lines.at(0).JIN_E, Money());
    QCOMPARE(lines.step(0, 1), std::optional<Money>(m("1")));
    QCOMPARE(lines.step(0, -1), std::optional<Money>(Money()));
    QCOMPARE(lines.step(0, -1), std::optional<Money>(m("-1")));
    QCOMPARE(lines.count(), 1);
    // Row 1 does not exist: the result is an empty optional, not a quantity.
    QVERIFY(!lines.step(1, 1));
    lines.remove(0);
    QVERIFY(lines.isEmpty());
    QCOMPARE(lines.currentRow(), -1);
}

void PurchaseLinesTest::storedLineKeepsItsQuantity() {
    PurchaseLine stored;
    stored.ID1 = u"7"_s;
    stored.TIAO_MA = u"6907"_s;
    stored.JIN_JIA = m("2");
    stored.SHU_LIANG = m("-2.4");
    stored.BEI_ZHU = u"note"_s;
    PurchaseLines lines;
    // The mode was never set, so the table is in purchase mode and the stored minus sign is
    // dropped: 2.4 x 2 = 4.8. The member price 0 falls back to the retail price 5.
    lines.addStoredLine(stored, m("5"), Money(), true);
    QCOMPARE(lines.at(0).SHU_LIANG, m("2.4"));  // a return read back into a purchase
    QCOMPARE(lines.at(0).JIN_E, m("4.8"));
    QCOMPARE(lines.at(0).LING_SHOU_JIA, m("5"));
    QCOMPARE(lines.at(0).HUI_YUAN_JIA, m("5"));
    QCOMPARE(lines.at(0).BEI_ZHU, u"note"_s);
    lines.addStoredLine(stored, m("5"), m("4"), true);
    QCOMPARE(shape(lines), u"7:4.8"_s);
}

void PurchaseLinesTest::pickedRowsByTheOrderRules() {
    PurchaseLines lines;
    bool accumulate = true;
    int finished = 0;
    // The accumulate setting is asked for at picking time, so switching the captured variable
    // below takes effect for the next pick on the same target.
    PurchasePickTarget target(
        lines, [&] { return accumulate; }, [&] { ++finished; });
    const QVariantMap row{{u"ID"_s, 5},        {u"TIAO_MA"_s, u"6905"_s}, {u"PIN_MING"_s, u"可乐"_s},
                          {u"JIN_JIA"_s, 1.2}, {u"LING_SHOU_JIA"_s, 2.5}, {u"HUI_YUAN_JIA"_s, 0.0}};
    QVERIFY(target.addPickedItem(row));
    // A picked row counts as 1 unit, so picking it twice gives 2, and 2 x 1.2 = 2.4.
    QVERIFY(target.addPickedItem(row));
    QCOMPARE(shape(lines), u"5:2"_s);
    QCOMPARE(lines.at(0).JIN_E, m("2.4"));
    QCOMPARE(lines.at(0).HUI_YUAN_JIA, m("2.5"));
    lines.setMode(Mode::Return);
    accumulate = false;
    target.addPickedItem(row);
    // The mode change turned the 2 into -2; the pick after it opens its own line, as accumulation
    // is off by then.
    QCOMPARE(shape(lines), u"5:-2 5:-1"_s);
    target.finishPicking();
    QCOMPARE(finished, 1);
}

void PurchaseLinesTest::totals_data() {
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("average");
    QTest::newRow("none") << QStringList{} << QStringList{} << u"0.00"_s;
    // 12.5 / 4 = 3.125, rounded up to 3.13.
    QTest::newRow("purchase") << QStringList{u"3"_s, u"1"_s} << QStringList{u"10"_s, u"2.5"_s} << u"3.13"_s;
    // The quantities sum to 0 while the amounts leave 1; the average is then given as 0, as there
    // is nothing to divide by.
    QTest::newRow("quantities cancel out")
        << QStringList{u"2"_s, u"-2"_s} << QStringList{u"4"_s, u"-3"_s} << u"0.00"_s;
    QTest::newRow("return") << QStringList{u"-3"_s} << QStringList{u"-10"_s} << u"3.33"_s;
}

void PurchaseLinesTest::totals() {
    QFETCH(QStringList, quantities);
    QFETCH(QStringList, amounts);
    QFETCH(QString, average);
    MemDataset list({{u"SHU_LIANG"_s, {}, FieldKind::Currency}, {u"JIN_E"_s, {}, FieldKind::Currency}});
    for (int i = 0; i < quantities.size(); ++i)
        list.appendRow({QVariant::fromValue(*Money::parse(quantities.at(i))),
                        QVariant::fromValue(*Money::parse(amounts.at(i)))});
    const OrderList::Totals t = OrderList::Totals_Of(list);
    QCOMPARE(t.count, int(quantities.size()));
    QCOMPARE(t.average.toString(2), average);
}

void PurchaseLinesTest::groupStatementFilters_data() {
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("barcode");
    // Number of bound values: the two dates, plus one for each filter in force.
    QTest::addColumn<int>("values");
    QTest::addColumn<bool>("bySupplier");
    QTest::addColumn<bool>("byBarcode");
    QTest::newRow("all suppliers, all items") << u"所有供应商"_s << u"所有商品"_s << 2 << false << false;
    QTest::newRow("blank filters") << u"  "_s << QString() << 2 << false << false;
    QTest::newRow("a supplier") << u" 甲公司 "_s << u"所有商品"_s << 3 << true << false;
    QTest::newRow("a barcode") << QString() << u"6901"_s << 3 << false << true;
    QTest::newRow("both") << u"甲公司"_s << u"6901"_s << 4 << true << true;
}

void PurchaseLinesTest::groupStatementFilters() {
    QFETCH(QString, supplier);
    QFETCH(QString, barcode);
    QFETCH(int, values);
    QFETCH(bool, bySupplier);
    QFETCH(bool, byBarcode);
    const OrderList::Statement s =
        OrderList::Group_Statement({QDate(), QDate(2026, 5, 31), supplier, barcode});
    QCOMPARE(s.values.size(), values);
    QCOMPARE(s.values.at(0).toDate(), QDate(1999, 1, 1));  // an invalid date: no limit
    QCOMPARE(s.values.at(1).toDate(), QDate(2026, 5, 31));
    QCOMPARE(s.sql.contains(u"GONG_YING_SHANG = ?"_s), bySupplier);
    QCOMPARE(s.sql.contains(u"TIAO_MA = ?"_s), byBarcode);
    // The supplier is bound right after the dates and before a barcode; the values have to follow
    // the order of the ? marks.
    if (bySupplier)
        QCOMPARE(s.values.at(2).toString(), supplier.trimmed());
}

// Runs with a QCoreApplication, so no display is needed. The .moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PurchaseLinesTest)
#include "purchase_lines_test.moc"
