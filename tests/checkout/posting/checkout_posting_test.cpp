/*
 * Posts sales and member recharges to a test database set up anew before every test row, then
 * reads the tables back to check what was stored and what a refusal or failure left untouched.
 * init() seeds two items, a member and a gift card; twoLineSale() and payment() build a basket and
 * its tender against those seeds, and the tests adjust fields before posting. Expected stock,
 * balances and points are worked out from the seeds, so changing a seed or a helper shifts figures
 * in many tests. Hooks set on the database capture local variables and are cleared before the test
 * function ends.
 */
#include "checkout/posting/CheckoutLookups.h"
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/posting/CheckoutReceipt.h"
#include "checkout/posting/TenderRules.h"
#include "core/base/IniFile.h"
#include "core/base/StationSettings.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/SaleEngine.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The text is read as Latin-1, which suits digits, a sign and a decimal point; Chinese text must
// not go through this helper.
Money m(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

// The two days differ so that a check can tell which one a column took: a sale's RI_QI must come
// from the sale date (the 17th), its SHI_JIAN from the moment of payment (the 18th, 10:20:30).
const QDateTime Paid_At(QDate(2026, 6, 18), QTime(10, 20, 30));
const QDateTime Sale_Date(QDate(2026, 6, 17), QTime(0, 0));

// One row of a select as column -> value.
QVariantMap row(Database& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q = db.exec(sql, values);
    QVariantMap r;
    // Only the first row is read. With no row the map stays empty and value() gives an invalid
    // QVariant, which reads as 0 or an empty text, so the callers also check the row count or a
    // value that can't be zero or empty.
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            r.insert(q.record().fieldName(i), q.value(i));
    }
    return r;
}

// The table name is joined into the statement because SQL takes no parameter in that place; pass
// fixed table names.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Works a basket line out from quantity and the two prices, with a fixed unit cost of 6. With 2 at
// 12.5 and a list price of 13: list total 26, discount 1, paid 25, cost 12, profit 13. With -1 at
// 8 and 8: -8, 0, -8, -6 and -2, so a return is the same sum with the sign turned. The selling
// price comes before the list price in the arguments; swapped, they give a negative discount.
SaleLine line(const QString& id, const QString& barcode, const QString& name, double qty, double price,
              double listPrice) {
    SaleLine l;
    l.ID1 = id;
    l.TIAO_MA = barcode;
    l.PIN_MING = name;
    l.DAN_WEI = QStringLiteral("个");
    l.GUI_GE = QStringLiteral("500g");
    l.SHU_LIANG = qty;
    l.YUAN_JIA = listPrice;
    l.SHOU_JIA = price;
    l.ZHE_KOU_LV = 0;
    l.SHI_SHOU_JIN_E = qty * price;
    l.ZONG_JIN_E = Money::fromDouble(qty * listPrice);
    l.ZHE_KOU_JIN_E = Money::fromDouble(qty * (listPrice - price));
    l.CHENG_BEN_JIA = m("6");
    l.CHENG_BEN_JIN_E = Money::fromDouble(qty * 6);
    l.LI_RUN_JIN_E = Money::fromDouble(qty * (price - 6));
    // Points are filled in for every line, also for one later flagged as earning none; what the
    // member gets is set apart, in the order's points.
    l.JI_FEN = Money::fromDouble(qty * price);
    l.CAN_YU_DA_ZHE = true;
    l.CAN_YU_JI_FEN = true;
    l.XIAO_SHOU_YUAN = QStringLiteral("S01");
    l.GONG_YING_SHANG = QStringLiteral("供货商甲");
    l.JIA_GE_LEI_XING = 1;
    // The line carries the sale date as its time, yet the stored line is expected to show the
    // payment time, so this value must not reach SHI_JIAN in the table.
    l.SHI_JIAN = Sale_Date;
    return l;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and for a function with a
// _data slot around each of its rows. A row therefore can't see the stock, generators or hooks
// left by the one before.
class CheckoutPostingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Runs after a failed check too, so a test that returns early from a QCOMPARE still gives up
    // its database.
    void cleanup() { m_t.reset(); }
    void saleWithReturnLineAndMember();
    void saleOnCreditStoresTheDebt();
    void guardsRollEverythingBack_data();
    void guardsRollEverythingBack();
    void overdraftChargesBeyondTheBalance();
    void deliveryRowOnlyWithDeliveryData();
    void recharge_data();
    void recharge();
    void rechargeOfAChangedCardStoresNothing();
    void rechargeOfBadValuesStoresNothing_data();
    void rechargeOfBadValuesStoresNothing();
    void shopAndTillAreAddedOnce();
    void receiptFilesOfAStoredSale();
    void failureAtTheCommitStoresTheSaleOnce_data();
    void failureAtTheCommitStoresTheSaleOnce();
    void attributesStoredAlikeWhicheverPath();
    void numberDrawnByThePostingStaysWithTheSale();
    void receiptSummaryWrittenOnce();
    void workOfAPosting_data();
    void workOfAPosting();
    void saleWithoutMemberStoresAnEmptyCard_data();
    void saleWithoutMemberStoresAnEmptyCard();
    void refundPaysTheStoredValueBack();
    void storedValueWithoutMemberIsRefused();
    void numberOfAStoredSaleIsPassedOver_data();
    void numberOfAStoredSaleIsPassedOver();
    void saleHeldByAnEarlierVersion_data();
    void saleHeldByAnEarlierVersion();
    void idsOfStoredRowsArePassedOver_data();
    void idsOfStoredRowsArePassedOver();

private:
    // The reference is good until cleanup() drops the fixture; don't keep it beyond the test.
    Database& db() { return m_t->db(); }
    CheckoutSale twoLineSale(bool withMember) const;
    CheckoutPayment payment(const char* due, const char* cash, const char* stored = "0") const;

    std::unique_ptr<TestDb> m_t;
};

// The start figures the later checks count from: stock 100 and 10, sold 5 and 3, member balance
// 200, points 10, uses left 2, visits 4, pieces bought 9, money spent 300, gift card 20.
void CheckoutPostingTest::init() {
    m_t = std::make_unique<TestDb>();
    db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, "
                       "XIAO_SHOU_SHU_LIANG) VALUES (1, '6901', '可乐', 100, 5)"));
    db().exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, "
                       "XIAO_SHOU_SHU_LIANG) VALUES (2, '6902', '雪碧', 10, 3)"));
    db().exec(
        QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, DIAN_HUA, DI_ZHI, JIN_E, JI_FEN, "
                       "CI_SHU, XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E) "
                       "VALUES (7, 'V007', '张三', '13800000000', '解放路1号', 200, 10, 2, 4, 9, 300)"));
    // The id 3 is what the payment's giftCardId refers to; the balance of 20 covers the 10 the
    // guard test charges until that test lowers it.
    db().exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (3, 'G003', 20)"));
}

// A basket that nets a sale against a return: 2 at 12.5 sold and 1 at 8 brought back, so 25 - 8 =
// 17 is due. Without the member the card number and the member stay unset.
CheckoutSale CheckoutPostingTest::twoLineSale(bool withMember) const {
    CheckoutSale s;
    s.lines << line(QStringLiteral("1"), QStringLiteral("6901"), QStringLiteral("可乐"), 2, 12.5, 13)
            << line(QStringLiteral("2"), QStringLiteral("6902"), QStringLiteral("雪碧"), -1, 8, 8);
    s.lines[1].BEI_ZHU = QStringLiteral("退货");
    // The returned line takes no part in points, which is why the order below has 25 points, the
    // sold line's, and not 17.
    s.lines[1].CAN_YU_JI_FEN = false;
    s.lines[1].Tax_Name1 = QStringLiteral("增值税");
    s.lines[1].Tax_Rate1 = m("13");
    // The tax is contained in the price and follows the line's sign: 8 x 13 / 113 = 0.92, negative
    // for a return.
    s.lines[1].Tax_Value1 = m("-0.92");
    // The blanks around cashier, till and, further down, card number are there to be trimmed: the
    // stored rows are compared with admin, 01 and V007.
    s.header.cashier = QStringLiteral(" admin ");
    s.header.till = QStringLiteral(" 01 ");
    s.header.salesman = QStringLiteral("S01");
    s.header.companyName = QStringLiteral("测试超市");
    s.header.saleDate = Sale_Date;
    // The order's sums are set by hand, not added up from the lines: 2 - 1 = 1 piece, 25 - 8 = 17
    // due. A test that adds or removes lines has to set the sums it relies on itself.
    s.order.quantity = m("1");
    s.order.total = m("17");
    s.order.points = m("25");
    s.order.shipping = m("3");
    if (withMember) {
        s.header.cardNumber = QStringLiteral(" V007 ");
        SaleMember member;
        member.cardNumber = QStringLiteral("V007");
        // A copy of the member's row as it was when the member came onto the sale. The tests
        // change the table behind it, so this balance of 200 can be out of date by the time of
        // posting.
        member.row = {{QStringLiteral("ID"), 7},
                      {QStringLiteral("KA_HAO"), QStringLiteral("V007")},
                      {QStringLiteral("XING_MING"), QStringLiteral("张三")},
                      {QStringLiteral("JIN_E"), 200.0},
                      {QStringLiteral("JI_FEN"), 10.0},
                      {QStringLiteral("CI_SHU"), 2.0}};
        s.member = member;
    }
    return s;
}

// Builds a payment in cash and stored value. Nothing here makes the tenders add up to the amount
// due; the caller picks them, as 7 + 10 for 17, or 20 cash for 17 where change is wanted.
CheckoutPayment CheckoutPostingTest::payment(const char* due, const char* cash, const char* stored) const {
    CheckoutPayment p;
    p.amounts.due = m(due);
    p.amounts[Tender::Cash] = m(cash);
    p.amounts[Tender::StoredValue] = m(stored);
    // Card number and member card are filled in whatever the sale is. A test about a sale without
    // a member has to clear them itself.
    p.numbers.CHU_ZHI_KA_HAO = QStringLiteral("V007");
    p.memberCardId = QStringLiteral("V007");
    p.tillId = QStringLiteral("01");
    p.userCode = QStringLiteral("admin");
    p.companyName = QStringLiteral("测试超市");
    p.salesman = QStringLiteral("S01");
    p.paymentTime = Paid_At;
    return p;
}

// Follows one sale through every table it touches: the payment row, both sold lines, the stock and
// the member, with no delivery or debt row appearing.
void CheckoutPostingTest::saleWithReturnLineAndMember() {
    const CheckoutSale sale = twoLineSale(true);
    // The number is drawn ahead and handed in, which uses the posting that takes a plain number.
    // Other tests hand in a PostingMark and let the posting draw.
    const qint64 number = CheckoutPosting::Draw_Receipt_Number(db());
    CheckoutPosting::Post_Sale(db(), sale, std::nullopt, payment("17", "7", "10"), number);

    const QVariantMap pay = row(db(), QStringLiteral("SELECT * FROM ZHI_FU_BIAO"));
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 1);
    QVERIFY(pay.value(QStringLiteral("ID")).toLongLong() > 0);
    QCOMPARE(pay.value(QStringLiteral("YE_WU_LEI_XING")).toInt(), 0);
    QCOMPARE(pay.value(QStringLiteral("LIU_SHUI_HAO")).toLongLong(), number);
    QCOMPARE(pay.value(QStringLiteral("HUI_YUAN_KA_HAO")).toString(), QStringLiteral("V007"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("XIAN_JIN_JIN_E"))), m("7"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("CHU_ZHI_KA_JIN_E"))), m("10"));
    // The card number is stored beside the 10 it paid. The recharge test finds it stored also
    // where the stored value tender is zero.
    QCOMPARE(pay.value(QStringLiteral("CHU_ZHI_KA_HAO")).toString(), QStringLiteral("V007"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("XIN_YONG_KA_JIN_E"))), Money());
    QCOMPARE(toMoney(pay.value(QStringLiteral("YING_SHOU_JIN_E"))), m("17"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("SHI_SHOU_JIN_E"))), m("17"));
    // 7 in cash and 10 of stored value meet the 17 exactly, so no change is given.
    QCOMPARE(toMoney(pay.value(QStringLiteral("ZHAO_LING_JIN_E"))), Money());
    QCOMPARE(pay.value(QStringLiteral("SHOU_YIN_YUAN")).toString(), QStringLiteral("admin"));
    QCOMPARE(pay.value(QStringLiteral("XIAO_SHOU_YUAN")).toString(), QStringLiteral("S01"));
    QCOMPARE(pay.value(QStringLiteral("SHOU_YIN_TAI")).toString(), QStringLiteral("01"));
    QCOMPARE(pay.value(QStringLiteral("GONG_SI_MING_CHENG")).toString(), QStringLiteral("测试超市"));
    // Date and time come from different sources: the date is the sale's, the time the payment's, a
    // day later.
    QCOMPARE(pay.value(QStringLiteral("RI_QI")).toDate(), Sale_Date.date());
    QCOMPARE(pay.value(QStringLiteral("SHI_JIAN")).toDateTime(), Paid_At);
    QCOMPARE(pay.value(QStringLiteral("BEI_ZHU")).toString(), QString());

    // The checks below address the columns by position, 0 to 31, so a new column belongs at the
    // end of the list. Ordering by ID keeps the basket's order, since ids are handed out rising:
    // the return is row 1.
    const QList<QVariantList> sold = db().rows(QStringLiteral(
        "SELECT LIU_SHUI_HAO, HUI_YUAN_KA_HAO, ID1, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, CAN_YU_DA_ZHE, "
        "CAN_YU_JI_FEN, "
        "YUAN_JIA, SHU_LIANG, SHOU_JIA, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, "
        "LI_RUN_JIN_E, "
        "JI_FEN, YUN_FEI, TAX_NAME1, TAX_RATE1, TAX_VALUE1, XIAO_SHOU_YUAN, SHOU_YIN_YUAN, SHOU_YIN_TAI, "
        "GONG_YING_SHANG, GONG_SI_MING_CHENG, YE_WU_LEI_XING, JIA_GE_LEI_XING, BEI_ZHU, RI_QI, SHI_JIAN "
        "FROM XIAO_SHOU_BIAO ORDER BY ID"));
    QCOMPARE(sold.size(), 2);
    const QVariantList& ret = sold.at(1);
    QCOMPARE(ret.at(0).toLongLong(), number);
    QCOMPARE(ret.at(1).toString(), QStringLiteral("V007"));
    QCOMPARE(ret.at(2).toInt(), 2);
    QCOMPARE(ret.at(3).toString(), QStringLiteral("6902"));
    QCOMPARE(ret.at(4).toString(), QStringLiteral("雪碧"));
    QCOMPARE(ret.at(5).toString(), QStringLiteral("个"));
    QCOMPARE(ret.at(6).toString(), QStringLiteral("500g"));
    QCOMPARE(ret.at(7).toInt(), 1);
    QCOMPARE(ret.at(8).toInt(), 0);
    QCOMPARE(toMoney(ret.at(9)), m("8"));
    QCOMPARE(toMoney(ret.at(10)), m("-1"));
    QCOMPARE(toMoney(ret.at(11)), m("8"));
    QCOMPARE(toMoney(ret.at(12)), m("-8"));
    // List price and selling price are both 8, so the return has no discount to give back.
    QCOMPARE(toMoney(ret.at(13)), Money());
    QCOMPARE(toMoney(ret.at(14)), m("-8"));
    QCOMPARE(toMoney(ret.at(15)), m("-6"));
    QCOMPARE(toMoney(ret.at(16)), m("-2"));
    // The line keeps its own -8 points although its flag says it earns none. The member's total
    // further down is unaffected by it.
    QCOMPARE(toMoney(ret.at(17)), m("-8"));
    // The shipping belongs to the whole order, yet it stands on this line; summing YUN_FEI over
    // the lines of a receipt would not give the order's shipping.
    QCOMPARE(toMoney(ret.at(18)), m("3"));
    QCOMPARE(ret.at(19).toString(), QStringLiteral("增值税"));
    QCOMPARE(toMoney(ret.at(20)), m("13"));
    QCOMPARE(toMoney(ret.at(21)), m("-0.92"));
    QCOMPARE(ret.at(22).toString(), QStringLiteral("S01"));
    QCOMPARE(ret.at(23).toString(), QStringLiteral("admin"));
    QCOMPARE(ret.at(24).toString(), QStringLiteral("01"));
    QCOMPARE(ret.at(25).toString(), QStringLiteral("供货商甲"));
    QCOMPARE(ret.at(26).toString(), QStringLiteral("测试超市"));
    QCOMPARE(ret.at(27).toInt(), 0);
    QCOMPARE(ret.at(28).toInt(), 1);
    QCOMPARE(ret.at(29).toString(), QStringLiteral("退货"));
    QCOMPARE(ret.at(30).toDate(), Sale_Date.date());
    QCOMPARE(ret.at(31).toDateTime(), Paid_At);
    // For the sold line the list total is 2 x 13 = 26, the discount 2 x 0.5 = 1 and the points 2 x
    // 12.5 = 25.
    QCOMPARE(toMoney(sold.at(0).at(12)), m("26"));
    QCOMPARE(toMoney(sold.at(0).at(13)), m("1"));
    QCOMPARE(toMoney(sold.at(0).at(17)), m("25"));

    // The sold line lowers the stock, the returned one raises it.
    QCOMPARE(db().rows(QStringLiteral(
                 "SELECT KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO ORDER BY ID")),
             (QList<QVariantList>{{98.0, 7.0}, {11.0, 2.0}}));
    // Seeds plus the sale: balance 200 - 10 = 190, points 10 + 25 = 35, pieces 9 + 1 = 10, money
    // spent 300 + 17 = 317, visits 4 + 1 = 5. Cash and stored value both count as money spent.
    const QVariantMap member = row(db(), QStringLiteral("SELECT * FROM HUI_YUAN_BIAO WHERE ID = 7"));
    QCOMPARE(toMoney(member.value(QStringLiteral("JIN_E"))), m("190"));
    QCOMPARE(toMoney(member.value(QStringLiteral("JI_FEN"))), m("35"));
    QCOMPARE(toMoney(member.value(QStringLiteral("XIAO_FEI_SHU_LIANG"))), m("10"));
    QCOMPARE(toMoney(member.value(QStringLiteral("XIAO_FEI_JIN_E"))), m("317"));
    QCOMPARE(toMoney(member.value(QStringLiteral("XIAO_FEI_CI_SHU"))), m("5"));
    QCOMPARE(member.value(QStringLiteral("XIAO_FEI_RI_QI")).toDate(), Paid_At.date());
    QCOMPARE(count(db(), QStringLiteral("SONG_HUO_BIAO")), 0);
    QCOMPARE(count(db(), QStringLiteral("QIAN_ZHANG_BIAO")), 0);
}

void CheckoutPostingTest::saleOnCreditStoresTheDebt() {
    CheckoutSale sale = twoLineSale(true);
    // Only the total is raised; the lines still add up to 17. The posting takes the amounts it is
    // given and doesn't refuse over the difference.
    sale.order.total = m("100");
    CheckoutPayment p = payment("100", "100");
    // A debt is held as a negative amount and stored with that sign. It goes to its own table and
    // leaves the payment row alone: cash and received both stay 100 below.
    p.debt = m("-40");
    p.debtor = Debtor{QStringLiteral("李四"), QStringLiteral("13900000000"), QStringLiteral("中山路2号")};
    CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, 77);
    const QVariantMap debt = row(db(), QStringLiteral("SELECT * FROM QIAN_ZHANG_BIAO"));
    QCOMPARE(count(db(), QStringLiteral("QIAN_ZHANG_BIAO")), 1);
    QCOMPARE(toMoney(debt.value(QStringLiteral("ZONG_JIN_E"))), m("-40"));
    QCOMPARE(debt.value(QStringLiteral("YE_WU_LEI_XING")).toString(), QStringLiteral("0"));
    // The debt row has no column named for a receipt number; it names the sale by business kind 0
    // and number 77, compared here as texts.
    QCOMPARE(debt.value(QStringLiteral("YE_WU_HAO_MA")).toString(), QStringLiteral("77"));
    QCOMPARE(debt.value(QStringLiteral("KE_HU_XING_MING")).toString(), QStringLiteral("李四"));
    QCOMPARE(debt.value(QStringLiteral("LIAN_XI_DIAN_HUA")).toString(), QStringLiteral("13900000000"));
    QCOMPARE(debt.value(QStringLiteral("LIAN_XI_DI_ZHI")).toString(), QStringLiteral("中山路2号"));
    QCOMPARE(debt.value(QStringLiteral("CAO_ZUO_YUAN")).toString(), QStringLiteral("admin"));
    QVERIFY(debt.value(QStringLiteral("SHI_JIAN")).toDateTime().isValid());
    const QVariantMap pay = row(db(), QStringLiteral("SELECT * FROM ZHI_FU_BIAO"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("XIAN_JIN_JIN_E"))), m("100"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("SHI_SHOU_JIN_E"))), m("100"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("ZHAO_LING_JIN_E"))), Money());
    // The earlier debt gives the debtor's phone and address next time.
    const auto earlier = CheckoutLookups::Earlier_Debt(db(), QStringLiteral("李四"));
    QVERIFY(earlier);
    QCOMPARE(earlier->address, QStringLiteral("中山路2号"));
}

// The setUp column is a statement run after the seeds and before the posting. It plays the part of
// another till changing the row while the sale's own copy still shows the old state.
void CheckoutPostingTest::guardsRollEverythingBack_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // The card is left with 5 while 10 is to be charged to it.
    QTest::newRow("gift card used up meanwhile") << "UPDATE LI_PIN_KA_BIAO SET JIN_E = 5"
                                                 << "10"
                                                 << "0" << CheckoutPosting::Gift_Card_Short_Text;
    // The sale's copy of the member still says 200. The refusal comes from the 5 in the table, so
    // the posting must judge by the row and not by the copy.
    QTest::newRow("member balance spent meanwhile") << "UPDATE HUI_YUAN_BIAO SET JIN_E = 5"
                                                    << "0"
                                                    << "10" << CheckoutPosting::Member_Balance_Short_Text;
    QTest::newRow("member deleted meanwhile") << "DELETE FROM HUI_YUAN_BIAO"
                                              << "0"
                                              << "10" << CheckoutPosting::Member_Gone_Text;
    // Another till disabled the member after it came onto the sale: its stored value pays for
    // nothing, and the new goods earn it no points.
    QTest::newRow("member disabled meanwhile, paid from its stored value")
        << "UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = 0"
        << "0"
        << "10" << Stopped_Member_Text(QStringLiteral("V007"));
    QTest::newRow("member disabled meanwhile, points on the goods")
        << "UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = 0"
        << "0"
        << "0" << Stopped_Member_Points_Text.arg(QStringLiteral("V007"));
}

// Whatever the guard that refuses, no payment, line or debt may remain and the stock must be as
// seeded.
void CheckoutPostingTest::guardsRollEverythingBack() {
    QFETCH(QString, setUp);
    QFETCH(QString, gift);
    QFETCH(QString, stored);
    db().exec(setUp);
    CheckoutSale sale = twoLineSale(true);
    // The temporary byte array lives until the end of this full expression, long enough for
    // payment() to read the text; the pointer must not be kept for later.
    CheckoutPayment p = payment("17", "0", stored.toLatin1().constData());
    p.amounts[Tender::GiftCard] = Money::parseOrZero(gift);
    // Cash takes what the other two leave, 17 - 10 = 7 in the rows that charge 10 and 17 in the
    // last one. The tenders thus match the amount due and only the guard under test can refuse.
    p.amounts[Tender::Cash] = p.amounts.due - p.amounts[Tender::GiftCard] - p.amounts[Tender::StoredValue];
    p.giftCardId = 3;
    // Gives the posting a receivable to write as well, so the empty debt table checked below means
    // something.
    p.debt = m("-1");
    // Stays empty when nothing is thrown, so a posting that goes through fails the comparison with
    // the expected text.
    QString message;
    try {
        CheckoutPosting::Post_Sale(db(), sale, DeliveryData{}, p, 5);
    } catch (const PostingRefused& e) {
        message = e.message();
    }
    QTEST(message, "message");
    for (const char* table : {"ZHI_FU_BIAO", "XIAO_SHOU_BIAO", "SONG_HUO_BIAO", "QIAN_ZHANG_BIAO"})
        QCOMPARE(count(db(), QString::fromLatin1(table)), 0);
    // Stock is changed by the same posting as the rows above; 100 and 10 show that no item update
    // outlived the refusal.
    QCOMPARE(db().rows(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO ORDER BY ID")),
             (QList<QVariantList>{{100.0}, {10.0}}));
}

// The whole 17 is charged to a balance of 5 and leaves 5 - 17 = -12. Without the overdraft flag a
// balance too small for the charge is refused, as the guard test shows.
void CheckoutPostingTest::overdraftChargesBeyondTheBalance() {
    db().exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E = 5"));
    CheckoutPayment p = payment("17", "0", "17");
    p.overdraft = true;
    CheckoutPosting::Post_Sale(db(), twoLineSale(true), std::nullopt, p, 5);
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO"))), m("-12"));
}

void CheckoutPostingTest::deliveryRowOnlyWithDeliveryData() {
    IniFile ini(m_t->paths().path(QStringLiteral("receipts\\shipping_information.ini")));
    QDir().mkpath(m_t->paths().path(QStringLiteral("receipts")));
    ini.writeString(QStringLiteral("Shipping"), QStringLiteral("Name"), QStringLiteral("王五"));
    ini.writeString(QStringLiteral("Shipping"), QStringLiteral("SendPo"), QStringLiteral("SF123"));
    ini.writeString(QStringLiteral("Shipping"), QStringLiteral("City"), QStringLiteral("杭州"));
    // The file holds no send date, and the date comes out as the day of the time passed in,
    // 2026-06-18.
    const DeliveryData d = CheckoutPosting::Read_Delivery_Data(m_t->paths(), Paid_At);
    QCOMPARE(d.SendPO, QStringLiteral("SF123"));
    QCOMPARE(d.SendDate, QStringLiteral("2026-06-18"));

    CheckoutSale sale = twoLineSale(false);
    // Delivery data alone writes no row: the sale itself must be marked as shipped, which the
    // second posting does. That one uses number 9, since 8 now belongs to a stored sale.
    CheckoutPosting::Post_Sale(db(), sale, d, payment("17", "17"), 8);
    QCOMPARE(count(db(), QStringLiteral("SONG_HUO_BIAO")), 0);
    sale.hasShipping = true;
    CheckoutPosting::Post_Sale(db(), sale, d, payment("17", "17"), 9);
    const QVariantMap r = row(db(), QStringLiteral("SELECT * FROM SONG_HUO_BIAO"));
    QCOMPARE(count(db(), QStringLiteral("SONG_HUO_BIAO")), 1);
    QCOMPARE(r.value(QStringLiteral("LIU_SHUI_HAO")).toInt(), 9);
    QCOMPARE(r.value(QStringLiteral("XING_MING")).toString(), QStringLiteral("王五"));
    QCOMPARE(r.value(QStringLiteral("CHENG_SHI")).toString(), QStringLiteral("杭州"));
    QCOMPARE(r.value(QStringLiteral("WU_LIU_DAN_HAO")).toString(), QStringLiteral("SF123"));
    QCOMPARE(r.value(QStringLiteral("YUN_SONG_RI_QI")).toString(), QStringLiteral("2026-06-18"));
    // Amount, pieces and shipping are the order's sums: 17, 2 - 1 = 1 and 3.
    QCOMPARE(toMoney(r.value(QStringLiteral("ZONG_JIN_E"))), m("17"));
    QCOMPARE(toMoney(r.value(QStringLiteral("ZONG_JIAN_SHU"))), m("1"));
    QCOMPARE(toMoney(r.value(QStringLiteral("YUN_FEI"))), m("3"));
    QCOMPARE(r.value(QStringLiteral("SHI_JIAN")).toDateTime(), Paid_At);
}

// Balance and uses start at 200 and 2. Stored value adds money and bonus, 200 + 100 + 20 = 320,
// and leaves the uses. A count card adds the money paid, 200 + 50 = 250, and the uses, 2 + 10 =
// 12; the bonus of 20 given with it is left out.
void CheckoutPostingTest::recharge_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("uses");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("usesLeft");
    QTest::newRow("stored value with bonus") << int(RechargeRequest::Kind::StoredValue) << "100"
                                             << "20"
                                             << "0"
                                             << "320.00"
                                             << "2.00";
    QTest::newRow("count card") << int(RechargeRequest::Kind::CountCard) << "50"
                                << "20"
                                << "10"
                                << "250.00"
                                << "12.00";
}

void CheckoutPostingTest::recharge() {
    QFETCH(int, kind);
    QFETCH(QString, paid);
    RechargeRequest r;
    r.memberId = 7;
    // Small letters and a trailing blank still match the stored V007, and the result returns the
    // card as the table has it.
    r.card = QStringLiteral("v007 ");
    r.kind = RechargeRequest::Kind(kind);
    r.amountPaid = Money::parseOrZero(paid);
    QFETCH(QString, bonus);
    QFETCH(QString, uses);
    r.bonus = Money::parseOrZero(bonus);
    r.uses = Money::parseOrZero(uses);
    CheckoutPayment p = payment(paid.toLatin1().constData(), paid.toLatin1().constData());
    p.type = BusinessType::Recharge;
    // A recharge has no salesman, and that is stored as NULL, not as an empty text.
    p.salesman.reset();
    const RechargeResult result = CheckoutPosting::Post_Recharge(db(), r, p);
    QVERIFY(result.posted);
    QTEST(result.balance.toString(2), "balance");
    QTEST(result.uses.toString(2), "usesLeft");
    // Money put on the card earns no points; the 10 are the seeded ones.
    QCOMPARE(result.points, m("10"));
    QCOMPARE(result.card, QStringLiteral("V007"));
    const QVariantMap pay = row(db(), QStringLiteral("SELECT * FROM ZHI_FU_BIAO"));
    QCOMPARE(pay.value(QStringLiteral("YE_WU_LEI_XING")).toInt(), 1);
    // A recharge is no sale: it has business kind 1 and receipt number 0, so number 0 may occur on
    // many payment rows.
    QCOMPARE(pay.value(QStringLiteral("LIU_SHUI_HAO")).toInt(), 0);
    QCOMPARE(toMoney(pay.value(QStringLiteral("YING_SHOU_JIN_E"))), Money::parseOrZero(paid));
    QCOMPARE(toMoney(pay.value(QStringLiteral("CHU_ZHI_KA_JIN_E"))), Money());
    QCOMPARE(pay.value(QStringLiteral("CHU_ZHI_KA_HAO")).toString(), QStringLiteral("V007"));
    // With no sale to take a date from, the date is the payment's own day.
    QCOMPARE(pay.value(QStringLiteral("RI_QI")).toDate(), Paid_At.date());
    QVERIFY(pay.value(QStringLiteral("XIAO_SHOU_YUAN")).isNull());
    QCOMPARE(count(db(), QStringLiteral("XIAO_SHOU_BIAO")), 0);
}

// Member 7 is still there, but under another card. The request must match by id and card together,
// otherwise money would go to a card the cashier didn't see.
void CheckoutPostingTest::rechargeOfAChangedCardStoresNothing() {
    db().exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET KA_HAO = 'V008'"));
    RechargeRequest r;
    r.memberId = 7;
    r.card = QStringLiteral("V007");
    r.amountPaid = m("100");
    CheckoutPayment p = payment("100", "100");
    p.type = BusinessType::Recharge;
    QString message;
    try {
        CheckoutPosting::Post_Recharge(db(), r, p);
    } catch (const PostingRefused& e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("会员不存在，不能充值。"));
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 0);
    // Read without a condition, as the seeds hold a single member.
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO"))), m("200"));
}

// A request whose uses are not a whole number above 0, whose bonus is below 0, or whose
// money is in fractions of a cent is refused naming the box: no payment row, no credit.
void CheckoutPostingTest::rechargeOfBadValuesStoresNothing_data() {
    // Each row has one bad value and leaves the others acceptable, so the message shows which
    // check refused. The limits are tried from both sides of the rule: uses of 0, -2 and 2.5, and
    // money of 0.005 and 0.0001, which is refused rather than rounded.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("extra");  // the bonus, or the uses of a count card
    QTest::addColumn<QString>("message");
    const int storedValue = int(RechargeRequest::Kind::StoredValue);
    const int countCard = int(RechargeRequest::Kind::CountCard);
    QTest::newRow("negative uses") << countCard << "100"
                                   << "-2" << QStringLiteral("请输入正确的使用次数。");
    QTest::newRow("fractional uses") << countCard << "100"
                                     << "2.5" << QStringLiteral("请输入正确的使用次数。");
    QTest::newRow("no uses") << countCard << "100"
                             << "0" << QStringLiteral("请输入正确的使用次数。");
    QTest::newRow("negative bonus") << storedValue << "50"
                                    << "-5" << QStringLiteral("请输入正确的赠送金额。");
    QTest::newRow("bonus below a cent") << storedValue << "50"
                                        << "0.005" << QStringLiteral("请输入正确的赠送金额。");
    QTest::newRow("negative amount") << storedValue << "-50"
                                     << "0" << QStringLiteral("请输入正确的交费金额。");
    QTest::newRow("amount below a cent") << countCard << "0.0001"
                                         << "1" << QStringLiteral("请输入正确的交费金额。");
}

void CheckoutPostingTest::rechargeOfBadValuesStoresNothing() {
    QFETCH(int, kind);
    QFETCH(QString, paid);
    // One column serves two fields: the value goes to the uses for a count card and to the bonus
    // otherwise, while the other field keeps its default.
    QFETCH(QString, extra);
    RechargeRequest r;
    r.memberId = 7;
    r.card = QStringLiteral("V007");
    r.kind = RechargeRequest::Kind(kind);
    r.amountPaid = Money::parseOrZero(paid);
    (r.kind == RechargeRequest::Kind::CountCard ? r.uses : r.bonus) = Money::parseOrZero(extra);
    CheckoutPayment p = payment(paid.toLatin1().constData(), paid.toLatin1().constData());
    p.type = BusinessType::Recharge;
    QString message;
    try {
        CheckoutPosting::Post_Recharge(db(), r, p);
    } catch (const PostingRefused& e) {
        message = e.message();
    }
    QTEST(message, "message");
    // The posting must have written nothing by the time it refuses: no payment row, the balance
    // still 200 and the uses still 2.
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 0);
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO"))), m("200"));
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT CI_SHU FROM HUI_YUAN_BIAO"))), m("2"));
}

void CheckoutPostingTest::shopAndTillAreAddedOnce() {
    // One shop known and no till at all, so the first till name has to be added to a NULL column.
    db().exec(QStringLiteral("UPDATE SHU_XING_BIAO SET GONG_SI_MING_CHENG = '总店', SHOU_YIN_TAI = NULL"));
    // The second round repeats names that are already listed and must change nothing. The blanks
    // around a name are trimmed before it is added, and an empty till name adds no entry.
    for (int i = 0; i < 2; ++i) {
        CheckoutLookups::Register_Shop_And_Till(db(), QStringLiteral(" 分店 "), QStringLiteral("02"));
        CheckoutLookups::Register_Shop_And_Till(db(), QStringLiteral("总店"), QString());
    }
    QCOMPARE(CheckoutLookups::Shop_Name_List(db()), QStringLiteral("总店\r\n分店"));
    // The list is fetched as bytes and decoded as UTF-8 here, as a plain conversion to text could
    // garble names outside ASCII.
    const QVariant tills = db().scalar(QStringLiteral("SELECT SHOU_YIN_TAI FROM SHU_XING_BIAO"));
    QCOMPARE(QString::fromUtf8(tills.toByteArray()), QStringLiteral("02"));
}

void CheckoutPostingTest::receiptFilesOfAStoredSale() {
    StationSettings settings;
    settings.Receipt_Template = QStringLiteral("NO:{Numberic}\r\n{Member Name}\r\n");
    CheckoutSale sale = twoLineSale(true);
    // Paying 20 in cash for 17 is what gives the change of 3 checked below.
    CheckoutPayment p = payment("17", "20");
    const ReceiptData data = CheckoutReceipt::Receipt_Data(sale, p, 123);
    QCOMPARE(data.change, m("3"));
    QCOMPARE(data.memberRows.size(), 1);
    QCOMPARE(data.lines.size(), 2);
    QString error;
    // The text returned is kept, because Keep_Last_Receipt takes it and the file is compared with
    // it afterwards.
    const QString text = CheckoutReceipt::Write_Sale_Receipt(data, m_t->paths(), settings, &error);
    QCOMPARE(error, QString());
    const ReceiptFiles files(m_t->paths());
    const IniFile values(files.textPath());
    QCOMPARE(values.readString(QStringLiteral("Text"), QStringLiteral("Numberic")), QStringLiteral("123"));
    QCOMPARE(values.readString(QStringLiteral("Text"), QStringLiteral("Member Name")),
             QStringLiteral("张三"));

    // The note has to be written before the receipt is kept: keeping the receipt empties it, so
    // that it can't turn up on the next customer's receipt.
    QVERIFY(CheckoutReceipt::Write_Receipt_Note(m_t->paths(), QStringLiteral("送货上门")));
    QVERIFY(CheckoutReceipt::Keep_Last_Receipt(m_t->paths(), text, 123, &error));
    QFile last(files.lastReceiptPath());
    QVERIFY(last.open(QIODevice::ReadOnly));
    // The kept file is the receipt's text followed by one more line end.
    QCOMPARE(QString::fromUtf8(last.readAll()), text + QStringLiteral("\r\n"));
    QCOMPARE(IniFile(files.lastReceiptIdPath()).readString(QStringLiteral("receipt"), QStringLiteral("id")),
             QStringLiteral("123"));
    // The note belonged to this checkout.
    QCOMPARE(IniFile(files.textPath()).readString(QStringLiteral("Text"), QStringLiteral("ReceiptNote")),
             QString());

    // A member card typed without the member looked up prints no member.
    sale.header.cardNumber = QStringLiteral("V008");
    // The sale still holds member V007. It is the header's card, now V008, not matching that
    // member that leaves the receipt without member rows.
    QCOMPARE(CheckoutReceipt::Receipt_Data(sale, p, 124).memberRows.size(), 0);
}

// A failure right before or right after the commit (a test hook of the transaction guard), then
// the same sale paid again with its receipt number, as the payment window does: the sale is
// stored exactly once.
void CheckoutPostingTest::failureAtTheCommitStoresTheSaleOnce_data() {
    // The step and the outcome are enum values passed as int. The column again is what the second
    // posting of the same sale must answer.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("firstThrows");
    QTest::addColumn<int>("again");
    // After the commit the stored rows tell: the first posting counts as done.
    QTest::newRow("after the commit")
        << int(Database::CommitStep::After) << false << int(CheckoutPosting::SaleStored::Before);
    // Before it nothing is stored: the failure is told and paying again stores the sale.
    QTest::newRow("before the commit")
        << int(Database::CommitStep::Before) << true << int(CheckoutPosting::SaleStored::Now);
}

void CheckoutPostingTest::failureAtTheCommitStoresTheSaleOnce() {
    QFETCH(int, step);
    QFETCH(bool, firstThrows);
    QFETCH(int, again);
    const CheckoutSale sale = twoLineSale(true);
    const CheckoutPayment p = payment("17", "7", "10");
    // One mark serves both postings. It carries what the first try settled, the receipt number
    // included, into the second; a new mark would make the second try a new sale.
    PostingMark posting;
    int failures = 0;
    // The counter is reached only at the step under test, so the hook throws the first time that
    // step comes up and lets the second posting through.
    db().setCommitHook([&](Database::CommitStep at) {
        if (int(at) == step && failures++ == 0)
            throw DbError(QStringLiteral("injected failure"));
    });
    bool thrown = false;
    try {
        // With the failure after the commit no exception arrives: the posting finds its rows
        // stored and answers Now.
        QCOMPARE(int(CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, &posting)),
                 int(CheckoutPosting::SaleStored::Now));
    } catch (const DbError& e) {
        thrown = true;
        QCOMPARE(e.message(), QStringLiteral("injected failure"));
        QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 0);
    }
    QCOMPARE(thrown, firstThrows);
    QCOMPARE(int(CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, &posting)), again);
    // The hook refers to local variables, so it is taken off before they go out of scope.
    db().setCommitHook({});
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 1);
    QCOMPARE(count(db(), QStringLiteral("XIAO_SHOU_BIAO")), 2);
    // Stock moved once, 100 - 2 = 98 and 10 + 1 = 11. Stored twice it would read 96 and 12, and
    // the balance below 180 instead of 190.
    QCOMPARE(db().rows(QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO ORDER BY ID")),
             (QList<QVariantList>{{98.0}, {11.0}}));
    QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID = 7"))), m("190"));
}

// An item whose brand, colour, size, material and origin are NULL, sold once as scanned and
// once held and recalled: both sold lines store NULL there, so the reports that group by the
// item's attributes show it on one row.
void CheckoutPostingTest::attributesStoredAlikeWhicheverPath() {
    // The attribute columns are simply not named in the insert, which leaves them NULL. The
    // category is given, to show that a filled one survives both ways as well.
    db().exec(QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, DAN_WEI, LING_SHOU_JIA, "
        "KU_CUN_SHU_LIANG, CAN_YU_DA_ZHE, ZHUANG_TAI) VALUES (5, '6905', '果汁', '饮料', '瓶', 4, "
        "20, 1, 1)"));
    StationSettings settings;
    ItemCatalog catalog(db());
    SaleEngine engine(settings, catalog);
    const QString held = m_t->paths().path(QStringLiteral("held.ord"));
    // Receipt 101 posts the engine's lines directly; 102 sends them through the held order file
    // first. Apart from that the two sales are alike.
    for (const qint64 receipt : {101, 102}) {
        engine.clear();
        QVERIFY(engine.enterItem(catalog.byId(5).first(), {}));
        CheckoutSale sale;
        sale.lines = engine.lines().lines();
        if (receipt == 102) {
            // An empty text means the file was written; anything else is the error.
            QCOMPARE(Write_Held_Order(held, sale.lines), QString());
            sale.lines = Read_Held_Order(held).lines;
        }
        CheckoutPosting::Post_Sale(db(), sale, std::nullopt, payment("4", "4"), receipt);
    }
    // IS NULL doesn't match an empty text, so a line that came back from the file with empty
    // attributes would bring this count down to 1.
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE ID1 = 5 AND PIN_PAI IS NULL "
                                   "AND YAN_SE IS NULL AND CHI_MA IS NULL AND CAI_ZHI IS NULL AND "
                                   "CHAN_DI IS NULL AND HUO_HAO IS NULL AND LEI_BIE = '饮料'"))
            .toInt(),
        2);
    // GROUP BY puts NULLs into one group but keeps NULL and an empty text apart. Both lines must
    // fall into a single group, or a report would list the item twice.
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS ONE FROM XIAO_SHOU_BIAO WHERE ID1 = 5 "
                                   "GROUP BY TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, LEI_BIE, HUO_HAO, "
                                   "PIN_PAI, YAN_SE, CHI_MA, CAI_ZHI, CHAN_DI)"))
            .toInt(),
        1);
}

// The payment window lets the first posting draw the receipt number in its own transaction. A
// posting that fails still hands the number back, and the next try stores the sale under it
// without drawing another; a third try finds it stored.
void CheckoutPostingTest::numberDrawnByThePostingStaysWithTheSale() {
    const CheckoutSale sale = twoLineSale(true);
    const CheckoutPayment p = payment("17", "7", "10");
    // Reads where the generator stands without drawing, so the next number drawn is this plus one.
    const qint64 before = db().Current_Generator_Id(QStringLiteral("LIU_SHUI_HAO"));
    // A balance of 5 against the 10 to be charged makes the first posting fail, after it has drawn
    // its number.
    db().exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E = 5"));
    PostingMark posting;
    QVERIFY_THROWS_EXCEPTION(PostingRefused,
                             CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, &posting));
    // Generators in Firebird stand outside transactions: the rollback removes the rows but not the
    // draw. Keeping the number in the mark avoids a gap in the receipt numbers.
    QCOMPARE(posting.receiptNumber, before + 1);
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 0);

    db().exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E = 200"));
    QCOMPARE(CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, &posting),
             CheckoutPosting::SaleStored::Now);
    const qint64 number = posting.receiptNumber;
    QCOMPARE(number, before + 1);
    // The generator hasn't moved since the failed try, which proves the second one drew nothing.
    QCOMPARE(db().Current_Generator_Id(QStringLiteral("LIU_SHUI_HAO")), before + 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT LIU_SHUI_HAO FROM ZHI_FU_BIAO")).toLongLong(), number);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"), {number})
            .toInt(),
        2);

    QCOMPARE(CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, &posting),
             CheckoutPosting::SaleStored::Before);
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), 1);
}

// The posting works its receipt's summary row out once, after all its lines: written again for
// each line, it left a deleted row and stale index entries behind per line to collect later.
void CheckoutPostingTest::receiptSummaryWrittenOnce() {
    const qint64 number = CheckoutPosting::Draw_Receipt_Number(db());
    CheckoutPosting::Post_Sale(db(), twoLineSale(true), std::nullopt, payment("17", "7", "10"), number);
    // The engine's monitoring tables count record changes for each table since the connection was
    // opened. The figures fit one posting because nothing else in this test stores a sale.
    const QList<QVariantList> written = db().rows(QStringLiteral(
        "SELECT r.MON$RECORD_INSERTS, r.MON$RECORD_DELETES FROM MON$TABLE_STATS t JOIN MON$RECORD_STATS r "
        "ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = t.MON$STAT_ID "
        "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND t.MON$TABLE_NAME = "
        "'XIAO_SHOU_DAN_HUI_ZONG_BIAO'"));
    // One insert and no delete for a receipt of two lines; a row rewritten per line would show
    // more of both.
    QCOMPARE(written, (QList<QVariantList>{{1, 0}}));
    // Written last, the row must know every line: HANG_SHU is 2.
    QCOMPARE(
        db().rows(QStringLiteral("SELECT HANG_SHU FROM XIAO_SHOU_DAN_HUI_ZONG_BIAO WHERE LIU_SHUI_HAO = ?"),
                  {number}),
        (QList<QVariantList>{{2}}));
}

// Three sizes, so that the counts can be seen to grow with the lines and to drop by the member's
// one statement, not just to fit a single case.
void CheckoutPostingTest::workOfAPosting_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("withMember");
    QTest::newRow("2 lines, member") << 2 << true;
    QTest::newRow("2 lines, no member") << 2 << false;
    QTest::newRow("20 lines, member") << 20 << true;
}

// What a posting costs the engine beside what it stores: the statements it runs (each prepared
// for every posting, and a round trip through a server) are a fixed few beside one insert per
// line and one update per item, and the kept summaries' triggers write each line's rows and
// the receipt's once, nothing noted per line and taken back.
void CheckoutPostingTest::workOfAPosting() {
    QFETCH(int, lines);
    QFETCH(bool, withMember);
    CheckoutSale sale = twoLineSale(withMember);
    // Items 1 and 2 are seeded; from 3 on each gets an item row of its own, with a barcode such as
    // 6903, so that no two lines update the same item. Every added line is 1 at 2, which brings
    // the total to 17 + 18 x 2 = 53 for 20 lines.
    for (int i = 3; i <= lines; ++i) {
        db().exec(
            QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG) "
                           "VALUES (?, ?, ?, 10)"),
            {i, QStringLiteral("69%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i)});
        sale.lines << line(QString::number(i), QStringLiteral("69%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("商品%1").arg(i), 1, 2, 2);
        sale.order.total += m("2");
    }
    CheckoutPayment paid = payment("0", "0");
    // Cash is set to the raised total, so the payment stays balanced for any number of lines.
    paid.amounts.due = paid.amounts[Tender::Cash] = sale.order.total;
    if (!withMember) {
        paid.memberCardId.clear();
        paid.numbers.CHU_ZHI_KA_HAO.clear();
    }
    // Gives inserts, updates and deletes for each table so far. The figures run on from the
    // opening of the connection, so a posting's share is the difference of two calls. The names
    // are padded and need trimming, and the monitoring tables themselves are left out.
    const auto counts = [&] {
        QMap<QString, QList<qint64>> out;
        for (const QVariantList& r : db().rows(QStringLiteral(
                 "SELECT TRIM(t.MON$TABLE_NAME), r.MON$RECORD_INSERTS, r.MON$RECORD_UPDATES, "
                 "r.MON$RECORD_DELETES FROM MON$TABLE_STATS t JOIN MON$RECORD_STATS r "
                 "ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = "
                 "t.MON$STAT_ID "
                 "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND t.MON$TABLE_NAME NOT STARTING 'MON$'")))
            out[r.at(0).toString()] = {r.at(1).toLongLong(), r.at(2).toLongLong(), r.at(3).toLongLong()};
        return out;
    };
    // Drawn before the first count and before the hook is set, so the draw adds nothing to either
    // result.
    const qint64 number = CheckoutPosting::Draw_Receipt_Number(db());
    const auto before = counts();
    // Each statement is cut to its first three words, enough to name the action and the table. The
    // size expected below works out as 9 for 2 lines with a member, 8 without one and 45 for 20
    // lines.
    QStringList statements;
    db().setStatementHook(
        [&](const QString& sql, qint64) { statements << sql.simplified().section(u' ', 0, 2); });
    CheckoutPosting::Post_Sale(db(), sale, std::nullopt, paid, number);
    // Taken off before the counts are read again, otherwise the query in counts() would be noted
    // as part of the posting.
    db().setStatementHook({});
    // The draw of the line ids with the summary's switch, the member, each item, the payment,
    // the supplier the lines name (not their items'), each line, the receipt's summary.
    QCOMPARE(statements.size(), 1 + (withMember ? 1 : 0) + lines + 1 + 1 + lines + 1);
    QCOMPARE(statements.count(QStringLiteral("INSERT INTO XIAO_SHOU_BIAO")), lines);
    QCOMPARE(statements.count(QStringLiteral("UPDATE SHANG_PIN_BIAO SET")), lines);
    QMap<QString, QList<qint64>> written;
    const auto after = counts();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A table not touched before the posting has no entry yet and counts from zero.
        const QList<qint64> was = before.value(it.key(), {0, 0, 0});
        const QList<qint64> now{it.value()[0] - was[0], it.value()[1] - was[1], it.value()[2] - was[2]};
        if (now != QList<qint64>{0, 0, 0})
            written[it.key()] = now;
    }
    // In the order inserts, updates, deletes. Tables without any change were dropped above, so
    // comparing whole maps also catches a write to a table not listed here.
    QMap<QString, QList<qint64>> expected{
        {QStringLiteral("XIAO_SHOU_BIAO"), {lines, 0, 0}},
        {QStringLiteral("XIAO_SHOU_ZHAI_BIAO"), {lines, 0, 0}},
        {QStringLiteral("XIAO_SHOU_RI_HUI_ZONG_BIAO"), {lines, 0, 0}},
        {QStringLiteral("XIAO_SHOU_DAN_HUI_ZONG_BIAO"), {1, 0, 0}},
        {QStringLiteral("XIAO_SHOU_PIN_JIAN_BIAO"), {lines, 0, 0}},
        {QStringLiteral("SHANG_PIN_BIAO"), {0, lines, 0}},
        {QStringLiteral("ZHI_FU_BIAO"), {1, 0, 0}},
        // The receipt number, by the payments' trigger: one sale a number.
        {Sale_Numbers_Table, {1, 0, 0}},
    };
    if (withMember)
        expected[QStringLiteral("HUI_YUAN_BIAO")] = {0, 1, 0};
    QCOMPARE(written, expected);
}

// A null QString and an empty one are different cases: bound to a statement, the null one would be
// stored as NULL.
void CheckoutPostingTest::saleWithoutMemberStoresAnEmptyCard_data() {
    QTest::addColumn<QString>("cardBox");
    QTest::newRow("card box never used") << QString();
    QTest::newRow("card box emptied") << QStringLiteral("");
    QTest::newRow("blanks in the card box") << QStringLiteral("   ");
}

// A sale without a member stores its card one way, an empty text, on the payment row and on
// every line, whatever the card box held: a query for the sales without a member finds them all.
void CheckoutPostingTest::saleWithoutMemberStoresAnEmptyCard() {
    QFETCH(QString, cardBox);
    CheckoutSale sale = twoLineSale(false);
    // The same content goes into the sale's header and the payment, as either could be the source
    // of the stored card.
    sale.header.cardNumber = cardBox;
    CheckoutPayment p = payment("17", "17");
    p.memberCardId = cardBox;
    p.numbers.CHU_ZHI_KA_HAO.clear();
    CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, 31);
    // UNION ALL keeps equal rows, so one payment and two lines give three cards; a plain UNION
    // would merge them into one.
    const QList<QVariantList> cards =
        db().rows(QStringLiteral("SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO UNION ALL SELECT HUI_YUAN_KA_HAO "
                                 "FROM XIAO_SHOU_BIAO"));
    QCOMPARE(cards.size(), 3);
    for (const QVariantList& card : cards) {
        // Checked apart from the text, because a NULL turned into a text is empty too.
        QVERIFY(!card.at(0).isNull());
        QCOMPARE(card.at(0).toString(), QString());
    }
}

// A refund paid back partly to the member's stored value: the stored value comes back onto the
// member's balance, the visit counts and the amount goes down by the refund.
void CheckoutPostingTest::refundPaysTheStoredValueBack() {
    CheckoutSale sale = twoLineSale(true);
    // Leaves the returned line alone in the basket, and the order's sums are set to match it: -1
    // piece, -8 points, -8 due.
    sale.lines.removeFirst();
    sale.order.quantity = m("-1");
    sale.order.points = m("-8");
    sale.order.total = m("-8");
    // The refund of 8 is split into 3 in cash and 5 to the card; the tenders carry the same minus
    // sign as the amount due.
    CheckoutPosting::Post_Sale(db(), sale, std::nullopt, payment("-8", "-3", "-5"), 41);
    const QVariantMap member = row(db(), QStringLiteral("SELECT * FROM HUI_YUAN_BIAO WHERE ID = 7"));
    // Paying back is the same sum with the sign turned: 200 + 5 = 205 on the balance, 300 - 8 =
    // 292 spent, 10 - 8 = 2 points. The points follow the order's -8, although the line itself is
    // flagged as taking no part.
    QCOMPARE(toMoney(member.value(QStringLiteral("JIN_E"))), m("205"));
    QCOMPARE(toMoney(member.value(QStringLiteral("XIAO_FEI_JIN_E"))), m("292"));
    QCOMPARE(toMoney(member.value(QStringLiteral("JI_FEN"))), m("2"));
    const QVariantMap pay = row(db(), QStringLiteral("SELECT * FROM ZHI_FU_BIAO"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("CHU_ZHI_KA_JIN_E"))), m("-5"));
    QCOMPARE(toMoney(pay.value(QStringLiteral("XIAN_JIN_JIN_E"))), m("-3"));
    QCOMPARE(pay.value(QStringLiteral("HUI_YUAN_KA_HAO")).toString(), QStringLiteral("V007"));
}

// Stored value paid or paid back on a sale without a member has no balance to go to: the
// posting is refused whole.
void CheckoutPostingTest::storedValueWithoutMemberIsRefused() {
    // Tried in both directions, with the amounts kept in balance: 7 + 10 = 17 and -7 - 10 = -17.
    // Number 51 can serve twice because the first refusal stores nothing.
    for (const char* stored : {"10", "-10"}) {
        CheckoutSale sale = twoLineSale(false);
        const bool refund = stored[0] == '-';
        CheckoutPayment p = payment(refund ? "-17" : "17", refund ? "-7" : "7", stored);
        // The stored value card number still reads V007. That number doesn't stand in for a
        // member: the posting refuses, and V007's balance stays at 200.
        p.memberCardId.clear();
        QString message;
        try {
            CheckoutPosting::Post_Sale(db(), sale, std::nullopt, p, 51);
        } catch (const PostingRefused& e) {
            message = e.message();
        }
        QCOMPARE(message, CheckoutPosting::Stored_Value_Without_Member_Text);
        for (const char* table : {"ZHI_FU_BIAO", "XIAO_SHOU_BIAO"})
            QCOMPARE(count(db(), QString::fromLatin1(table)), 0);
        QCOMPARE(toMoney(db().scalar(QStringLiteral("SELECT JIN_E FROM HUI_YUAN_BIAO WHERE ID = 7"))),
                 m("200"));
    }
}

// How the mark comes by its receipt number: left for the posting to draw, drawn beforehand, or set
// to one already used. Qt 6 lets the enum serve as a data column without a declaration.
enum class Drawn { ByThePosting, OnItsOwn, Given };

void CheckoutPostingTest::numberOfAStoredSaleIsPassedOver_data() {
    QTest::addColumn<Drawn>("drawn");
    QTest::newRow("drawn by the posting") << Drawn::ByThePosting;
    QTest::newRow("drawn on its own before the posting") << Drawn::OnItsOwn;
    QTest::newRow("a stored number given to the posting") << Drawn::Given;
}

// Sales stored under 1 to 3, and the receipt numbers' generator back at 1, as a server that
// lost its generator's page leaves it: the next sale is stored under 4, never under a number a
// stored sale has.
void CheckoutPostingTest::numberOfAStoredSaleIsPassedOver() {
    QFETCH(Drawn, drawn);
    for (const qint64 receipt : {1, 2, 3})
        CheckoutPosting::Post_Sale(db(), twoLineSale(false), std::nullopt, payment("17", "17"), receipt);
    // The next plain draw would give 2, which a stored sale has; 2 and 3 both have to be passed
    // over to reach 4.
    db().exec(QStringLiteral("SET GENERATOR S_LIU_SHUI_HAO_ID TO 1"));
    PostingMark posting;
    if (drawn == Drawn::OnItsOwn) {
        // Drawing apart from a posting has to skip the stored numbers as well, or the number would
        // be taken by the time the sale is posted.
        posting.receiptNumber = CheckoutPosting::Draw_Receipt_Number(db());
        QCOMPARE(posting.receiptNumber, 4);
    }
    // Number 2 belongs to another sale. The posting must neither store under it nor take that sale
    // for this one, so the answer is Now and the mark ends up with 4.
    if (drawn == Drawn::Given)
        posting.receiptNumber = 2;
    posting.drawnOn = db().openSerial();
    QCOMPARE(
        CheckoutPosting::Post_Sale(db(), twoLineSale(false), std::nullopt, payment("17", "17"), &posting),
        CheckoutPosting::SaleStored::Now);
    QCOMPARE(posting.receiptNumber, 4);
    // One payment for each number, and two lines for each below: a reused number would show a
    // count above that.
    QCOMPARE(
        db().rows(QStringLiteral("SELECT LIU_SHUI_HAO, COUNT(*) FROM ZHI_FU_BIAO GROUP BY 1 ORDER BY 1")),
        (QList<QVariantList>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    QCOMPARE(
        db().rows(QStringLiteral("SELECT LIU_SHUI_HAO, COUNT(*) FROM XIAO_SHOU_BIAO GROUP BY 1 ORDER BY 1")),
        (QList<QVariantList>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
}

void CheckoutPostingTest::saleHeldByAnEarlierVersion_data() {
    QTest::addColumn<QString>("storedToken");  // of the payment row under the held number
    QTest::addColumn<bool>("stored");          // whether there is one
    QTest::addColumn<bool>("before");          // the held sale is found stored
    // Stored by the earlier version, which kept no token: the held sale's own.
    QTest::newRow("stored without a token") << QString() << true << true;
    // Stored by this version: another sale, under the number handed out again.
    QTest::newRow("another sale's under the number") << QStringLiteral("other") << true << false;
    QTest::newRow("nothing stored under the number") << QString() << false << false;
}

// A held order written by an earlier version after a payment of unknown outcome keeps the
// receipt number and no token: the sale is looked for among the payment rows without one.
void CheckoutPostingTest::saleHeldByAnEarlierVersion() {
    QFETCH(QString, storedToken);
    QFETCH(bool, stored);
    QFETCH(bool, before);
    const CheckoutSale sale = twoLineSale(false);
    if (stored) {
        CheckoutPosting::Post_Sale(db(), sale, std::nullopt, payment("17", "17"), 5);
        // The posting above left its own token, so the column is overwritten to make the case: a
        // NULL, typed as text for the binding, or the token of a different sale.
        db().exec(QStringLiteral("UPDATE ZHI_FU_BIAO SET JIE_ZHANG_BIAO_SHI = ?"),
                  {storedToken.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(storedToken)});
    }
    // Puts the generator level with the held number, so a newly drawn number is 6.
    db().exec(QStringLiteral("SET GENERATOR S_LIU_SHUI_HAO_ID TO 5"));
    // The mark is put together as a held order without a token would give it: the number, and the
    // note that the payment may have gone through, which makes the posting look before it stores.
    PostingMark held;
    held.receiptNumber = 5;
    held.mayBeStored = true;
    QCOMPARE(CheckoutPosting::Post_Sale(db(), sale, std::nullopt, payment("17", "17"), &held),
             before ? CheckoutPosting::SaleStored::Before : CheckoutPosting::SaleStored::Now);
    // The sale keeps 5 only where it is found stored. In the other two cases it moves on to 6,
    // even when nothing was stored under 5.
    QCOMPARE(held.receiptNumber, before ? 5 : 6);
    // Two payment rows are right in just one case, the one where number 5 belongs to another sale.
    QCOMPARE(count(db(), QStringLiteral("ZHI_FU_BIAO")), before || !stored ? 1 : 2);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"),
                         {held.receiptNumber})
                 .toInt(),
             1);
}

// These four tables each draw their ids from a generator of their own, named after the table, and
// are tried one at a time.
void CheckoutPostingTest::idsOfStoredRowsArePassedOver_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("sold lines") << QStringLiteral("XIAO_SHOU_BIAO");
    QTest::newRow("payments") << QStringLiteral("ZHI_FU_BIAO");
    QTest::newRow("delivery rows") << QStringLiteral("SONG_HUO_BIAO");
    QTest::newRow("receivables") << QStringLiteral("QIAN_ZHANG_BIAO");
}

// Three sales on credit with delivery data stored, and the generator of one kind of their rows
// back at 0 (its page lost, or set by hand): the next sale's row meets a stored row's id. The
// generator is passed over the stored ids and the sale stored, every row under an id of its
// own; nothing of the engine's refusal reaches the cashier.
void CheckoutPostingTest::idsOfStoredRowsArePassedOver() {
    QFETCH(QString, table);
    CheckoutSale sale = twoLineSale(false);
    // Marking the sale as shipped and, below, giving it a debt makes each posting write to all
    // four tables, so the table under test is never empty.
    sale.hasShipping = true;
    DeliveryData delivery;
    delivery.Name = QStringLiteral("王五");
    CheckoutPayment p = payment("17", "17");
    p.debt = m("-5");
    p.debtor = Debtor{QStringLiteral("李四"), QString(), QString()};
    for (const qint64 receipt : {1, 2, 3})
        CheckoutPosting::Post_Sale(db(), sale, delivery, p, receipt);
    // Three sales give 6 lines but 3 rows in the other tables. A fourth sale adds a third of that,
    // so the checks expect rows / 3 x 4: 8 lines or 4 rows.
    const int rows = count(db(), table);
    // A generator's name can't be a parameter, so it is built from the table's. At 0 its next ids
    // would be 1, 2 and 3, which are taken.
    db().exec(QStringLiteral("SET GENERATOR S_%1_ID TO 0").arg(table));
    PostingMark posting;
    QCOMPARE(CheckoutPosting::Post_Sale(db(), sale, delivery, p, &posting), CheckoutPosting::SaleStored::Now);
    QCOMPARE(posting.receiptNumber, 4);
    QCOMPARE(count(db(), table), rows / 3 * 4);
    // As many different ids as rows: no stored row was replaced and no id given twice.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM ") + table).toInt(), rows / 3 * 4);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 4")).toInt(), 2);
    // GEN_ID with a step of 0 reads the generator without moving it. Standing at or above the
    // highest stored id, it gives a free id at the next draw, so the following sale won't meet the
    // same clash.
    QVERIFY(db().scalar(QStringLiteral("SELECT GEN_ID(S_%1_ID, 0) - MAX(ID) FROM %1").arg(table)).toInt() >=
            0);
}

// Runs on a core application without a GUI, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(CheckoutPostingTest)
#include "checkout_posting_test.moc"
