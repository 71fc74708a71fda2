#include "TillDriver.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The money path through the sales window and the windows it opens, worked with the keys: the
// boxes are what the lines add up to after every step, a new sale (F4 or the sale after
// payment) starts from the same state, a held sale comes back with its discount, a typed or
// rounded total is charged exactly, a scan never adds to a gift, and what is stored is what
// the screen showed.
class MoneyPathWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sequences_data();
    void sequences();
    void recalledSaleKeepsItsBoxes();
    void returnOfASaleLeftWithTab();

private:
    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
};

void MoneyPathWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
}

void MoneyPathWindowTest::cleanup() {
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

void MoneyPathWindowTest::sequences_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("due");  // the amount due of the last receipt stored; empty: none
    QTest::newRow("Tab through the boxes, new sale, member price")
        << u"scan A; tab; new; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1 << QString();
    QTest::newRow("Tab through the boxes, paid, the next sale at the member price")
        << u"scan A; tab; pay; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1
        << u"100.00"_s;
    QTest::newRow("amount, paid, the next sale at the member price")
        << u"scan A; scan B; amount 30; pay; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1
        << u"270.00"_s;
    QTest::newRow("promo code amount, new sale, member price")
        << u"scan A; promo M30; new; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1
        << QString();
    QTest::newRow("held with an amount off, recalled, paid")
        << u"scan A; scan B; amount 30; hold; recall; pay"_s << u"0.00"_s << u"0.00"_s << u"0.00"_s << 0
        << u"270.00"_s;
    QTest::newRow("cut to yuan, paid")
        << u"scan P; cut 0; pay"_s << u"0.00"_s << u"0.00"_s << u"0.00"_s << 0 << u"123.00"_s;
    QTest::newRow("round to yuan") << u"scan P; round 0"_s << u"123.00"_s << u"0.45"_s << u"0.36"_s << 1
                                   << QString();
    QTest::newRow("typed total with tax, paid")
        << u"scan T; scan T; total 110; pay"_s << u"0.00"_s << u"0.00"_s << u"0.00"_s << 0 << u"110.00"_s;
    QTest::newRow("typed 0 with tax")
        << u"scan T; total 0"_s << u"0.00"_s << u"100.00"_s << u"100.00"_s << 1 << QString();
    QTest::newRow("typed total, Tab through the boxes")
        << u"scan P; rate 5; total 100; tab"_s << u"100.00"_s << u"23.45"_s << u"19.00"_s << 1 << QString();
    QTest::newRow("gift, then the same item")
        << u"scan A; gift; scan A"_s << u"100.00"_s << u"0.00"_s << u"0.00"_s << 2 << QString();
    QTest::newRow("amount, a scan, paid") << u"scan A; scan B; amount 30; scan A; pay"_s << u"0.00"_s
                                          << u"0.00"_s << u"0.00"_s << 0 << u"360.00"_s;
    QTest::newRow("amount, quantity +")
        << u"scan A; scan B; amount 30; plus"_s << u"450.00"_s << u"50.00"_s << u"10.00"_s << 2 << QString();
    QTest::newRow("weighed label, order rate")
        << u"label 12.50; rate 10"_s << u"11.25"_s << u"1.25"_s << u"10.00"_s << 1 << QString();
}

void MoneyPathWindowTest::sequences() {
    QFETCH(QString, steps);
    QFETCH(QString, due);
    m_till->run(steps);
    if (QTest::currentTestFailed())
        return;
    Tform_sales* w = m_till->w;
    QTEST(w->Edit_Total->text(), "total");
    QTEST(w->Edit_Discount->text(), "discount");
    QTEST(w->Edit_Discount_Rate->text(), "rate");
    QTEST(w->engine().lines().count(), "lines");
    if (!due.isEmpty())
        QCOMPARE(
            toMoney(m_till->db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
                                        {m_till->lastReceipt}))
                .toString(2),
            due);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// A held sale comes back as it was held: its discount and total, its rate and promo code in
// their boxes, and the next item at the order rate; nothing is applied a second time.
void MoneyPathWindowTest::recalledSaleKeepsItsBoxes() {
    Tform_sales* w = m_till->w;
    m_till->run(u"scan A; scan B; promo R95"_s);
    QCOMPARE(w->Edit_Total->text(), u"285.00"_s);
    const QVector<SaleLine> held = w->engine().lines().lines();
    m_till->run(u"hold; recall"_s);
    QCOMPARE(m_till->modalShown, 1);
    QVERIFY(w->engine().lines().lines() == held);
    QCOMPARE(w->Edit_Total->text(), u"285.00"_s);
    QCOMPARE(w->Edit_Discount->text(), u"15.00"_s);
    QCOMPARE(w->Edit_Discount_Rate->text(), u"5.00"_s);
    QCOMPARE(w->Edit_Promo_Code->text(), u"R95"_s);
    QCOMPARE(w->Edit_Cashier_ID->text(), u"01"_s);
    m_till->run(u"scan P"_s);
    QCOMPARE(w->engine().lines().at(2).ZHE_KOU_LV, 5.0);
    QCOMPARE(w->Edit_Total->text(), u"402.28"_s);  // 285 + 123.45 x 95 %, rounded to the cent
    m_till->run(u"pay"_s);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// A sale at the member price, its discount boxes left with Tab, paid; one item of it returned
// against the receipt pays back what was paid for it.
void MoneyPathWindowTest::returnOfASaleLeftWithTab() {
    Tform_sales* w = m_till->w;
    m_till->run(u"scan C; scan C; member; tab; pay"_s);
    QCOMPARE(toMoney(m_till->db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO"_s)).toString(2),
             u"3.60"_s);
    m_till->run(u"returnlast"_s);
    QCOMPARE(w->engine().lines().count(), 1);
    QCOMPARE(w->engine().lines().at(0).SHI_SHOU_JIN_E, -3.6);
    QCOMPARE(w->Edit_Total->text(), u"-3.60"_s);
    m_till->run(u"pay"_s);
    QCOMPARE(toMoney(m_till->db().scalar(u"SELECT SUM(YING_SHOU_JIN_E) FROM ZHI_FU_BIAO"_s)), Money());
    QCOMPARE(m_f->prompts.messages, QStringList());
}

QTEST_MAIN(MoneyPathWindowTest)
#include "money_path_window_test.moc"
