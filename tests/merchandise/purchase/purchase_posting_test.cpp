/*
 * Runs the purchase posting code against a database copy and checks saving, reading back, deleting
 * and the grouped search. init() builds a fresh copy with three items before each test row, so a
 * test starts from the same stock and prices and may alter the schema. A test builds lines and a
 * header with the helpers, calls Post_Document, and compares stock, prices, suppliers and document
 * rows by SQL. The mark KU_CUN_GENG_XIN ties save and delete together: the save records on the row
 * whether stock moved, and the delete uses it to decide what to give back.
 */
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "merchandise/purchase/OrderList.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace PurchasePosting;

namespace {

Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The amount is cost x quantity, so "-3" at the default cost 2 gives -6. The quantity is taken as
// signed: nothing here looks at the document type, so a return has to pass negative text.
PurchaseLine line(int item, const char* quantity, const char* cost = "2", const char* retail = "5",
                  const char* member = "4") {
    PurchaseLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"69%1"_s.arg(item);
    l.PIN_MING = u"商品%1"_s.arg(item);
    l.JIN_JIA = m(cost);
    l.SHU_LIANG = m(quantity);
    l.JIN_E = l.JIN_JIA.times(l.SHU_LIANG.toDouble());
    l.LING_SHOU_JIA = m(retail);
    l.HUI_YUAN_JIA = m(member);
    return l;
}

Header header(const QString& supplier = u"甲公司"_s, bool stock = true) {
    Header h;
    h.supplier = supplier;
    h.type = u"进货单"_s;
    h.date = QDate(2026, 5, 10);
    h.handler = u"admin"_s;
    h.updateStock = stock;
    return h;
}

}  // namespace

// Saving, reading back and deleting purchase documents on a database copy.
class PurchasePostingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and each of its data rows, so
    // rows cannot affect one another.
    void init();
    void cleanup() { m_t.reset(); }
    void saveMovesStockAndTickedPrices_data();
    void saveMovesStockAndTickedPrices();
    void saveStoresTheDocument();
    void supplierRegisteredOnce_data();
    void supplierRegisteredOnce();
    void refusedSaveWritesNothing();
    void readBack();
    void deleteGivesBackWhatTheSaveMoved_data();
    void deleteGivesBackWhatTheSaveMoved();
    void deleteLine();
    void groupedSearch_data();
    void groupedSearch();

private:
    Database& db() { return m_t->db(); }
    Money stock(int item) {
        return toMoney(db().scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?"_s, {item}));
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; callers pass
    // fixed names.
    Money price(int item, const char* column) {
        return toMoney(db().scalar(
            u"SELECT %1 FROM SHANG_PIN_BIAO WHERE ID = ?"_s.arg(QLatin1StringView(column)), {item}));
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    std::unique_ptr<TestDb> m_t;
};

void PurchasePostingTest::init() {
    m_t = std::make_unique<TestDb>();
    // Items 1 and 2 start with stock 10. Item 3 has NULL, and in SQL NULL + 5 is NULL, so a save
    // that simply added would lose its quantity.
    for (int id = 1; id <= 3; ++id)
        db().exec(
            u"INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, JIN_JIA, LING_SHOU_JIA, HUI_YUAN_JIA, "
            "KU_CUN_SHU_LIANG, ZHUANG_TAI) VALUES (?, ?, ?, 1, 3, 2, ?, 1)"_s,
            {id, u"69%1"_s.arg(id), u"商品%1"_s.arg(id), id == 3 ? QVariant() : QVariant(10)});
}

void PurchasePostingTest::saveMovesStockAndTickedPrices_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("stockBox");
    QTest::addColumn<bool>("prices");
    // The stock without the other till's sale; the test takes that 1 off.
    QTest::addColumn<QString>("stockAfter");
    QTest::newRow("purchase with stock") << u"进货单"_s << u"4.5"_s << true << false << u"14.5"_s;
    QTest::newRow("return with stock") << u"退货单"_s << u"-3"_s << true << false << u"7"_s;
    // Prices are ticked while stock is not: the two are independent.
    QTest::newRow("stock box off") << u"进货单"_s << u"4"_s << false << true << u"10"_s;
    QTest::newRow("prices and stock") << u"进货单"_s << u"2"_s << true << true << u"12"_s;
}

void PurchasePostingTest::saveMovesStockAndTickedPrices() {
    QFETCH(QString, type);
    QFETCH(QString, quantity);
    QFETCH(bool, stockBox);
    QFETCH(bool, prices);
    QFETCH(QString, stockAfter);
    Header h = header(u"甲公司"_s, stockBox);
    h.type = type;
    h.updateCost = h.updateRetail = h.updateMember = prices;
    // Another till sold 1 meanwhile: the save adds to what is there now.
    db().exec(u"UPDATE SHANG_PIN_BIAO SET KU_CUN_SHU_LIANG = KU_CUN_SHU_LIANG - 1 WHERE ID = 1"_s);
    Post_Document(db(), {line(1, quantity.toLatin1().constData(), "2.25", "6", "5.5")}, h);
    // First row: 10 - 1 + 4.5 = 13.5. A save that wrote back a figure based on the stock before
    // the sale would leave 14.5.
    QCOMPARE(stock(1), *Money::parse(stockAfter) - m("1"));
    QCOMPARE(price(1, "JIN_JIA"), prices ? m("2.25") : m("1"));
    QCOMPARE(price(1, "LING_SHOU_JIA"), prices ? m("6") : m("3"));
    QCOMPARE(price(1, "HUI_YUAN_JIA"), prices ? m("5.5") : m("2"));
    QCOMPARE(db().scalar(u"SELECT KU_CUN_GENG_XIN FROM JIN_HUO_BIAO"_s).toInt(), stockBox ? 1 : 0);
}

void PurchasePostingTest::saveStoresTheDocument() {
    const qint64 before = db().Current_Generator_Id(u"PI_CI"_s);
    PurchaseLine gone = line(99, "1");  // an item deleted meanwhile: its line is still written
    const qint64 number = Post_Document(db(), {line(1, "2"), line(3, "5"), gone}, header());
    // One number is drawn for the whole document, so three lines advance the generator by 1.
    QCOMPARE(number, before + 1);
    QCOMPARE(db().Current_Generator_Id(u"PI_CI"_s), number);
    QCOMPARE(count(u"SELECT COUNT(*) FROM JIN_HUO_BIAO WHERE PI_CI_RI_QI = %1"_s.arg(number)), 3);
    // A NULL stock counts as 0.
    QCOMPARE(stock(3), m("5"));
    const auto rows = db().rows(
        u"SELECT ID1, SHU_LIANG, JIN_E, GONG_YING_SHANG, LEI_XING, RI_QI, JING_SHOU_REN, "
        "KU_CUN_GENG_XIN FROM JIN_HUO_BIAO ORDER BY ID"_s);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(toMoney(rows[0][1]), m("2"));
    QCOMPARE(toMoney(rows[0][2]), m("4"));
    QCOMPARE(rows[0][3].toString(), u"甲公司"_s);
    QCOMPARE(rows[0][4].toString(), u"进货单"_s);
    QCOMPARE(rows[0][5].toDate(), QDate(2026, 5, 10));
    QCOMPARE(rows[0][6].toString(), u"admin"_s);
    QCOMPARE(rows[2][7].toInt(), 0);  // nothing moved for the missing item
}

void PurchasePostingTest::supplierRegisteredOnce_data() {
    QTest::addColumn<QString>("typed");
    // Suppliers in the table afterwards, counting the one inserted beforehand: 1 means none was
    // added.
    QTest::addColumn<int>("suppliers");
    QTest::newRow("new name") << u"乙公司"_s << 2;
    QTest::newRow("known name in other case, padded") << u"  acme  "_s << 1;
    // Names are compared whole; a search for a part would take ACM for ACME and not register it.
    QTest::newRow("a part of a known name is new") << u"ACM"_s << 2;
    QTest::newRow("no supplier") << QString() << 1;
}

void PurchasePostingTest::supplierRegisteredOnce() {
    QFETCH(QString, typed);
    QFETCH(int, suppliers);
    // The stored name carries spaces on both sides. The typed one is trimmed before it reaches the
    // header, so the match depends on the save ignoring the stored name's padding and the
    // difference in case.
    db().exec(
        u"INSERT INTO GONG_YING_SHANG_BIAO (ID, MING_CHENG) VALUES (GEN_ID(S_GONG_YING_SHANG_BIAO_ID, 1), "
        "' ACME ')"_s);
    Post_Document(db(), {line(1, "1")}, header(typed.trimmed()));
    QCOMPARE(count(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s), suppliers);
    if (suppliers == 2) {
        const auto added = db().rows(
            u"SELECT MING_CHENG, ZHUANG_TAI FROM GONG_YING_SHANG_BIAO WHERE MING_CHENG <> "
            "' ACME '"_s);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0][0].toString(), typed.trimmed());
        QCOMPARE(added[0][1].toInt(), 1);
    }
}

void PurchasePostingTest::refusedSaveWritesNothing() {
    db().exec(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    db().exec(
        u"CREATE TRIGGER T_LINE_REFUSED FOR JIN_HUO_BIAO BEFORE INSERT AS BEGIN "
        "IF (NEW.ID1 = 2) THEN EXCEPTION E_LINE_REFUSED; END"_s);
    QVERIFY_THROWS_EXCEPTION(
        DbError, Post_Document(db(), {line(1, "4"), line(2, "1"), line(3, "1")}, header(u"新供应商"_s)));
    QCOMPARE(count(u"SELECT COUNT(*) FROM JIN_HUO_BIAO"_s), 0);
    QCOMPARE(stock(1), m("10"));
    QCOMPARE(count(u"SELECT COUNT(*) FROM GONG_YING_SHANG_BIAO"_s), 0);
}

void PurchasePostingTest::readBack() {
    Header h = header(u"甲公司"_s);
    h.type = u"退货单"_s;
    const qint64 number = Post_Document(db(), {line(1, "-2.4", "2"), line(3, "-1", "1.5")}, h);
    // The catalogue changes after the save to show which source each value has: the cost 2 comes
    // from the document, retail 8 and member 0 from the item as it is now.
    db().exec(u"UPDATE SHANG_PIN_BIAO SET LING_SHOU_JIA = 8, HUI_YUAN_JIA = 0 WHERE ID = 1"_s);
    const StoredDocument doc = Read_Document(db(), QString::number(number));
    QCOMPARE(doc.lines.size(), 2);
    QCOMPARE(doc.lines[0].line.SHU_LIANG, m("-2.4"));
    QCOMPARE(doc.lines[0].line.JIN_JIA, m("2"));
    QCOMPARE(doc.lines[0].retail, m("8"));
    // The 0 is handed on as it is; PurchaseLines puts the retail price in its place when the
    // stored line is added.
    QCOMPARE(doc.lines[0].member, Money());
    QCOMPARE(doc.lines[1].line.ID1, u"3"_s);
    QCOMPARE(doc.supplier, u"甲公司"_s);
    QCOMPARE(doc.handler, u"admin"_s);
    QCOMPARE(doc.date, QDate(2026, 5, 10));
    // Text that is no number and a number not yet issued both give a document without lines and no
    // exception.
    QVERIFY(Read_Document(db(), u"abc"_s).lines.isEmpty());
    QVERIFY(Read_Document(db(), QString::number(number + 1)).lines.isEmpty());
}

void PurchasePostingTest::deleteGivesBackWhatTheSaveMoved_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("stockBox");
    QTest::addColumn<bool>("beforeTheMark");  // a row saved before the mark was recorded
    QTest::addColumn<QString>("afterDelete");
    // The document has two lines of the same item: 10 + 20 on saving, minus 20 on deleting, gives
    // 10 again.
    QTest::newRow("purchase of 10") << u"进货单"_s << u"10"_s << true << false << u"10"_s;
    QTest::newRow("return of -3") << u"退货单"_s << u"-3"_s << true << false << u"10"_s;
    QTest::newRow("saved without stock update") << u"进货单"_s << u"10"_s << false << false << u"10"_s;
    // With the box off the save moved nothing, but a NULL mark is taken as moved: 10 - 10 - 10 =
    // -10.
    QTest::newRow("an older row gives back") << u"进货单"_s << u"10"_s << false << true << u"-10"_s;
}

void PurchasePostingTest::deleteGivesBackWhatTheSaveMoved() {
    QFETCH(QString, type);
    QFETCH(QString, quantity);
    QFETCH(bool, stockBox);
    QFETCH(bool, beforeTheMark);
    QFETCH(QString, afterDelete);
    Header h = header(u"甲公司"_s, stockBox);
    h.type = type;
    const QByteArray q = quantity.toLatin1();
    const qint64 number = Post_Document(db(), {line(1, q.constData()), line(1, q.constData())}, h);
    // It shares supplier, handler and date with the first document, so a delete that ignored the
    // number could take it too. Its stock box is off, which keeps it out of the stock sums.
    Post_Document(db(), {line(1, "1")}, header(u"甲公司"_s, false));  // another document stays
    if (beforeTheMark)
        db().exec(u"UPDATE JIN_HUO_BIAO SET KU_CUN_GENG_XIN = NULL WHERE PI_CI_RI_QI = ?"_s, {number});
    const int deleted = Delete_Document(db(), {number, u"甲公司"_s, type, u"admin"_s, QDate(2026, 5, 10)});
    QCOMPARE(deleted, 2);
    QCOMPARE(stock(1), *Money::parse(afterDelete));
    QCOMPARE(count(u"SELECT COUNT(*) FROM JIN_HUO_BIAO"_s), 1);
    // Deleting again finds no rows and must not give the stock back a second time.
    QCOMPARE(Delete_Document(db(), {number, u"甲公司"_s, type, u"admin"_s, QDate(2026, 5, 10)}), 0);
    QCOMPARE(stock(1), *Money::parse(afterDelete));
}

void PurchasePostingTest::deleteLine() {
    Post_Document(db(), {line(1, "4"), line(2, "3")}, header());
    const QVariant id = db().scalar(u"SELECT ID FROM JIN_HUO_BIAO WHERE ID1 = 2"_s);
    QVERIFY(Delete_Line(db(), id));
    // 13 after the save, less the 3 of the deleted line. Item 1 keeps its 14, as the rest of the
    // document stays.
    QCOMPARE(stock(2), m("10"));
    QCOMPARE(stock(1), m("14"));
    QVERIFY(!Delete_Line(db(), id));
    QCOMPARE(stock(2), m("10"));
}

void PurchasePostingTest::groupedSearch_data() {
    QTest::addColumn<QDate>("min");
    QTest::addColumn<QDate>("max");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("expected");  // number:quantity per document
    // Document 1 sums its lines, 2 + 3 = 5; document 3 is dated 1 June and falls out.
    QTest::newRow("everything of May")
        << QDate(2026, 5, 1) << QDate(2026, 5, 31) << u"所有供应商"_s << u"所有商品"_s << u"1:5 2:-2"_s;
    // Both ends of the range are inclusive: with the same day as start and end, that day's
    // document is found.
    QTest::newRow("one day") << QDate(2026, 5, 10) << QDate(2026, 5, 10) << QString() << QString()
                             << u"1:5"_s;
    QTest::newRow("a supplier, exactly") << QDate() << QDate() << u"乙公司"_s << QString() << u"2:-2 3:1"_s;
    // Document 1 shows 2, not 5: its line of item 2 is filtered out before summing.
    QTest::newRow("a barcode sums its lines only")
        << QDate() << QDate() << QString() << u"691"_s << u"1:2 3:1"_s;
    QTest::newRow("supplier and barcode") << QDate() << QDate() << u"甲公司"_s << u"692"_s << u"1:3"_s;
    QTest::newRow("nothing in range")
        << QDate(2020, 1, 1) << QDate(2020, 12, 31) << QString() << QString() << QString();
}

void PurchasePostingTest::groupedSearch() {
    QFETCH(QDate, min);
    QFETCH(QDate, max);
    QFETCH(QString, supplier);
    QFETCH(QString, barcode);
    QFETCH(QString, expected);
    // The expected texts name document numbers, so numbering has to start at 1 here.
    db().exec(u"ALTER SEQUENCE S_PI_CI_ID RESTART WITH 0"_s);
    Post_Document(db(), {line(1, "2"), line(2, "3")}, header(u"甲公司"_s));
    Header r = header(u"乙公司"_s);
    r.type = u"退货单"_s;
    r.date = QDate(2026, 5, 20);
    Post_Document(db(), {line(2, "-2")}, r);
    Header june = header(u"乙公司"_s);
    june.date = QDate(2026, 6, 1);
    Post_Document(db(), {line(1, "1")}, june);
    Post_Document(db(), {line(3, "1")}, header(u"乙公司 分店"_s));
    db().exec(u"DELETE FROM JIN_HUO_BIAO WHERE GONG_YING_SHANG = '乙公司 分店'"_s);

    const OrderList::Statement s = OrderList::Group_Statement({min, max, supplier, barcode});
    TableQuery list(db(), u"JIN_HUO_BIAO"_s);
    list.setSql(s.sql, s.values);
    list.open();
    QStringList got;
    // Column 0 is the document number. Joining the rows in their order also checks that the search
    // returns them by rising number.
    for (int row = 0; row < list.rowCount(); ++row)
        got << list.value(row, 0).toString() + u':' +
                   list.value(row, list.fieldIndex(u"SHU_LIANG"_s)).value<Money>().toPlainString();
    QCOMPARE(got.join(u' '), expected);
}

QTEST_GUILESS_MAIN(PurchasePostingTest)
#include "purchase_posting_test.moc"
