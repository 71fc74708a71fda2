/*
 * Checks what catalogue rows turn into when they are picked for a stock count, for the item page
 * and for a label. Rows are built by item() as maps keyed by column name and handed to a pick
 * target or to PickedLabelTexts. The pick targets write into the in-memory Stocks and Page, and
 * the tests then compare what arrived there. No database or window takes part, so the figures in
 * item() are the whole input.
 */
#include "checkout/dialogs/logic/PickedDocuments.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Count lines held in memory, with a current line.
class Stocks : public StockLines {
public:
    int lineCount() const override { return int(lines.size()); }
    int currentLine() const override { return current; }
    StockLine line(int index) const override { return lines.at(index); }
    // A negative index appends the line and makes it the current one. Any other index overwrites
    // in place and must already exist, since nothing here grows the list to fit.
    bool writeLine(int index, const StockLine& l) override {
        if (index < 0) {
            lines << l;
            current = int(lines.size()) - 1;
        } else {
            lines[index] = l;
            current = index;
        }
        return true;
    }
    // Counted rather than acted on, so that the test can tell one clearing per picking session
    // from one per picked item.
    void clearEntry() override { ++entriesCleared; }

    QVector<StockLine> lines;
    int current = -1;
    int entriesCleared = 0;
};

// The barcode is 69 followed by the id, so id 7 gives 697. SHUI_LV2 is a null variant on purpose,
// to cover a column without a value.
QVariantMap item(int id, double retail, double member, double purchase, double stock) {
    return {{u"ID"_s, id},
            {u"TIAO_MA"_s, u"69%1"_s.arg(id)},
            {u"PIN_MING"_s, u"商品%1"_s.arg(id)},
            {u"DAN_WEI"_s, u"瓶"_s},
            {u"LING_SHOU_JIA"_s, retail},
            {u"HUI_YUAN_JIA"_s, member},
            {u"JIN_JIA"_s, purchase},
            {u"KU_CUN_SHU_LIANG"_s, stock},
            {u"KU_CUN_XIA_XIAN"_s, 2.0},
            {u"TI_CHENG"_s, 0.5},
            {u"JI_FEN"_s, 1.0},
            {u"SHUI_LV1"_s, u"VAT(food)"_s},
            {u"SHUI_LV2"_s, QVariant()},
            {u"SHUI_LV3"_s, u"B"_s},
            {u"GONG_YING_SHANG"_s, u"Acme"_s}};
}

class Page : public ItemPageInputs {
public:
    void fillPickedItem(const PickedItemTexts& item) override { filled = item; }
    PickedItemTexts filled;
};

}  // namespace

// The hand-over of picked items to the count lines, the label inputs and the item page.
class PickedDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void stockLines_data();
    void stockLines();
    void itemPageTexts();
    void labelTexts();
};

void PickedDocumentsTest::stockLines_data() {
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("amount");
    QTest::newRow("picked once: counted 1 of 5") << QList<int>{1} << 1 << u"1"_s << u"-4"_s << u"3.50"_s;
    QTest::newRow("picked twice, one line") << QList<int>{1, 1} << 1 << u"2"_s << u"-3"_s << u"7.00"_s;
    // The second pick leaves another line current, so the third must look through the list to find
    // item 1. Its line then counts 2: 2 - 5 = -3 and 2 x 3.5 = 7.00.
    QTest::newRow("past another line") << QList<int>{1, 2, 1} << 2 << u"2"_s << u"-3"_s << u"7.00"_s;
}

// A counted line's amount is counted quantity × retail price, as everywhere in the count list.
void PickedDocumentsTest::stockLines() {
    QFETCH(QList<int>, picks);
    QFETCH(int, lines);
    QFETCH(QString, counted);
    QFETCH(QString, difference);
    QFETCH(QString, amount);
    Stocks stocks;
    StockLinesPickTarget target(stocks);
    for (int id : picks)
        QVERIFY(target.addPickedItem(item(id, 3.5, 3, 2, 5)));
    target.finishPicking();
    // Even the row with three picks clears the entry once, when picking finishes.
    QCOMPARE(stocks.entriesCleared, 1);
    QCOMPARE(stocks.lines.size(), lines);
    const StockLine& l = stocks.lines.first();
    QCOMPARE(l.KU_CUN_SHU_LIANG, Money::fromUnits(5));
    QCOMPARE(l.PAN_DIAN_SHU_LIANG, *Money::parse(counted));
    QCOMPARE(l.KU_CUN_CHA_E, *Money::parse(difference));
    QCOMPARE(l.JIN_E, *Money::parse(amount));
    QVERIFY(l.SHI_JIAN.isValid());
}

void PickedDocumentsTest::itemPageTexts() {
    Page page;
    ItemPagePickTarget target(page);
    QVERIFY(target.searchesBarcodeOnly());
    QVERIFY(target.closesAfterEach());
    QVERIFY(!target.takesSeveral());
    QVERIFY(target.addPickedItem(item(7, 3.5, 3.25, 2, 5)));
    const PickedItemTexts& t = page.filled;
    QCOMPARE(t.TIAO_MA, u"697"_s);
    // Numbers reach the page as texts with two decimals, so a stock of 5 becomes 5.00.
    QCOMPARE(t.KU_CUN_SHU_LIANG, u"5.00"_s);
    QCOMPARE(t.HUI_YUAN_JIA, u"3.25"_s);
    QCOMPARE(t.KU_CUN_XIA_XIAN, u"2.00"_s);
    QCOMPARE(t.TI_CHENG, u"0.50"_s);
    QCOMPARE(t.SHUI_LV1, u"VAT(food)"_s);
    // The null column has to arrive as an empty text.
    QCOMPARE(t.SHUI_LV2, QString());
    QCOMPARE(t.SHUI_LV3, u"B"_s);
    QCOMPARE(t.GONG_YING_SHANG, u"Acme"_s);
}

void PickedDocumentsTest::labelTexts() {
    const PickedLabelTexts t = PickedLabelTexts::fromRow(item(8, 12.345, 0, 1, 1));
    QCOMPARE(t.TIAO_MA, u"698"_s);
    QCOMPARE(t.PIN_MING, u"商品8"_s);
    // The price is rounded to two decimals, not cut: 12.345 gives 12.35.
    QCOMPARE(t.LING_SHOU_JIA, u"12.35"_s);
}

QTEST_GUILESS_MAIN(PickedDocumentsTest)
#include "picked_documents_test.moc"
