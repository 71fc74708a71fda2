/*
 * Plays a sale as a short script of steps, pays it and compares the figures at each place they end
 * up. Each test is table-driven: its data function supplies the script and the expected figures,
 * and the test body runs the script, checks the window, pays through payAndCompare and reads the
 * stored lines back by receipt number. The gift test also reads the printed receipt. A failure
 * inside a helper does not stop its caller, so the bodies ask Qt Test for the failure state after
 * each script and each payment.
 */
#include "TillSteps.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Commands that price a sale again, worked with the keys of the sales window and the windows
// it opens: a gift stays free through every one of them, and an order discount never makes a
// line dearer than the price it carries of its own (a member price). What is stored and
// printed is what the screen showed.
class RepricingWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row, so no row sees the sale or the messages
    // of another.
    void init();
    void cleanup();
    void giftStaysFree_data();
    void giftStaysFree();
    void orderDiscountNeverDearer_data();
    void orderDiscountNeverDearer();

private:
    // Pays the sale on screen; the receipt stored, its due compared with `total`.
    qint64 payAndCompare(const QString& total);

    // Declared in the order they are built on each other, so that destruction without cleanup
    // would also run from the steps back to the fixture.
    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
};

void RepricingWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
}

// Undoes init in reverse, because the steps were built from the driver and the driver from the
// fixture. The window is deleted while the fixture that holds its pointer still exists.
void RepricingWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

qint64 RepricingWindowTest::payAndCompare(const QString& total) {
    m_steps->run(u"pay"_s);
    const qint64 receipt = m_till->lastReceipt;
    // A failed check inside run only leaves run itself. Without this test the query below would go
    // on with the receipt number of a payment that failed.
    if (QTest::currentTestFailed())
        return receipt;
    const Money due = toMoney(
        m_till->db().scalar(u"SELECT YING_SHOU_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {receipt}));
    // On failure QCOMPARE executes a plain return, which does not compile in a function returning
    // a value, so it sits in a lambda. The failure is recorded but execution continues, which is
    // why callers check currentTestFailed afterwards.
    [&] { QCOMPARE(due.toString(2), total); }();
    return receipt;
}

void RepricingWindowTest::giftStaysFree_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("messages");
    // A 100.00 (member price 80.00), B 200.00 given away.
    const QString gift = u"scan A; scan B; gift; "_s;
    const QStringList none;
    QTest::newRow("member found, member prices taken") << gift + u"member"_s << u"80.00"_s << none;
    QTest::newRow("会员价 picked in the price-type box") << gift + u"price 1"_s << u"80.00"_s << none;
    // Emptying the card box takes the member price away again: A goes from 80.00 back to 100.00.
    QTest::newRow("the card box emptied") << gift + u"member; card"_s << u"100.00"_s << none;
    QTest::newRow("order rate") << gift + u"rate 10"_s << u"90.00"_s << none;
    QTest::newRow("order amount") << gift + u"amount 10"_s << u"90.00"_s << none;
    // M30 takes an amount off, 100.00 - 30.00 = 70.00, while R95 below names the percentage that
    // remains, so 95.00 is left.
    QTest::newRow("promo code amount") << gift + u"promo M30"_s << u"70.00"_s << none;
    QTest::newRow("promo code rate") << gift + u"promo R95"_s << u"95.00"_s << none;
    QTest::newRow("points typed") << gift + u"points 50"_s << u"100.00"_s << none;
    QTest::newRow("typed total") << gift + u"total 95"_s << u"95.00"_s << none;
    QTest::newRow("cut to yuan") << u"scan P; scan B; gift; cut 0"_s << u"123.00"_s << none;
    QTest::newRow("rounded to yuan") << u"scan P; scan B; gift; round 0"_s << u"123.00"_s << none;
    QTest::newRow("held and recalled") << gift + u"hold; recall"_s << u"100.00"_s << none;
    QTest::newRow("member sale held and recalled") << gift + u"member; hold; recall"_s << u"80.00"_s << none;
    // A line taking no discount is sold at its list price: a gift cannot leave the discounts.
    QTest::newRow("discount participation off and on")
        << gift + u"nodiscount; dodiscount; rate 10"_s << u"90.00"_s
        << QStringList{u"此商品未参与打折，不能打折!"_s};
    // Ten percent off the list price would make A 90.00, above its member price, so the total
    // stays at 80.00.
    QTest::newRow("discount participation off at member prices")
        << gift + u"member; nodiscount; rate 10"_s << u"80.00"_s << none;
    QTest::newRow("tax-free, then an order rate") << gift + u"notax; rate 10"_s << u"90.00"_s << none;
    QTest::newRow("tax back, then an order rate") << gift + u"notax; dotax; rate 10"_s << u"90.00"_s << none;
}

// The gift's price stays 0 on screen, in the stored line and on the printed receipt.
void RepricingWindowTest::giftStaysFree() {
    QFETCH(QString, steps);
    QFETCH(QString, total);
    QFETCH(QStringList, messages);
    m_steps->run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->prompts.messages, messages);
    // Cleared so that the last check of this test sees only messages raised from the payment
    // onwards.
    m_f->prompts.messages.clear();
    Tform_sales* w = m_till->w;
    QCOMPARE(w->Edit_Total->text(), total);
    const QVector<SaleLine> lines = w->engine().lines().lines();
    QCOMPARE(lines.size(), 2);
    // Index 1 is B, the second item scanned and the one the gift step marked.
    QCOMPARE(lines.at(1).BEI_ZHU, Gift_Note);
    QCOMPARE(lines.at(1).SHOU_JIA, 0.0);
    QCOMPARE(lines.at(1).SHI_SHOU_JIN_E, 0.0);
    const qint64 receipt = payAndCompare(total);
    if (QTest::currentTestFailed())
        return;
    const QList<QVariantList> stored = m_till->db().rows(
        u"SELECT SHOU_JIA, SHI_SHOU_JIN_E, BEI_ZHU FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? AND TIAO_MA = ?"_s,
        {receipt, TillDriver::barcode(u'B')}, 3);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(toMoney(stored[0][0]), Money());
    QCOMPARE(toMoney(stored[0][1]), Money());
    QCOMPARE(stored[0][2].toString(), Gift_Note);
    // The printed item block: " 2.商品B " then "    1.00个 x 0.00  0.00".
    const QStringList printed = m_steps->lastReceipt().split(u"\r\n"_s);
    // indexOf on a string list matches whole entries, so the spaces around the text count; the 2
    // is the gift's position in the sale.
    const qsizetype at = printed.indexOf(u" 2.商品B "_s);
    QVERIFY2(at >= 0, qPrintable(printed.join(u'\n')));
    QCOMPARE(printed.value(at + 1).trimmed(), u"1.00个 x 0.00  0.00"_s);
    QVERIFY2(printed.contains(u"合计:"_s + total), qPrintable(printed.join(u'\n')));
    QCOMPARE(m_f->prompts.messages, QStringList());
}

// In each row total and discount add up to the list prices, 100.00 for A alone or 300.00 with B,
// so the discount shown includes what the member price already gave.
void RepricingWindowTest::orderDiscountNeverDearer_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("prices");  // SHOU_JIA of the lines, stored
    // A 100.00 at its member price 80.00, B 200.00 (no member price).
    QTest::newRow("rate 5 on a member price")
        << u"scan A; member; rate 5"_s << u"80.00"_s << u"20.00"_s << u"5.00"_s << QStringList{u"80.00"_s};
    // Five percent off would make A 95.00, so it keeps 80.00; B drops to 190.00. The rate box
    // still shows the 5.00 that was entered.
    QTest::newRow("rate 5, two lines") << u"scan A; scan B; member; rate 5"_s << u"270.00"_s << u"30.00"_s
                                       << u"5.00"_s << QStringList{u"80.00"_s, u"190.00"_s};
    QTest::newRow("rate 25 below the member price")
        << u"scan A; scan B; member; rate 25"_s << u"225.00"_s << u"75.00"_s << u"25.00"_s
        << QStringList{u"75.00"_s, u"150.00"_s};
    // The second rate is worked from the list and member prices, not from the 75.00 and 150.00 the
    // first one left.
    QTest::newRow("rate 25, then 5: back to the member price")
        << u"scan A; scan B; member; rate 25; rate 5"_s << u"270.00"_s << u"30.00"_s << u"5.00"_s
        << QStringList{u"80.00"_s, u"190.00"_s};
    QTest::newRow("rate 25, then none") << u"scan A; scan B; member; rate 25; rate 0"_s << u"280.00"_s
                                        << u"20.00"_s << u"0.00"_s << QStringList{u"80.00"_s, u"200.00"_s};
    // The amount is the discount of the whole order: 20.00 of the 30.00 is already given by A's
    // member price, so B carries the other 10.00, which is 5 percent of its 200.00.
    QTest::newRow("amount 30 carried with the member discount")
        << u"scan A; scan B; member; amount 30"_s << u"270.00"_s << u"30.00"_s << u"5.00"_s
        << QStringList{u"80.00"_s, u"190.00"_s};
    // The member price already gives 20.00, more than the 10.00 asked for, so no price changes and
    // the rate shows 0.00.
    QTest::newRow("amount 10, less than the member discount")
        << u"scan A; scan B; member; amount 10"_s << u"280.00"_s << u"20.00"_s << u"0.00"_s
        << QStringList{u"80.00"_s, u"200.00"_s};
    QTest::newRow("promo code rate 5") << u"scan A; scan B; member; promo R95"_s << u"270.00"_s << u"30.00"_s
                                       << u"5.00"_s << QStringList{u"80.00"_s, u"190.00"_s};
    // With A held at 80.00, B has to come down to 180.00 to reach 260.00, hence the rate of 10.00.
    QTest::newRow("typed total") << u"scan A; scan B; member; total 260"_s << u"260.00"_s << u"40.00"_s
                                 << u"10.00"_s << QStringList{u"80.00"_s, u"180.00"_s};
    // Rates replace each other here too: A ends at 95.00, not at 5 percent off 90.00.
    QTest::newRow("retail, rate 10 then 5")
        << u"scan A; scan B; rate 10; rate 5"_s << u"285.00"_s << u"15.00"_s << u"5.00"_s
        << QStringList{u"95.00"_s, u"190.00"_s};
}

void RepricingWindowTest::orderDiscountNeverDearer() {
    // Discount and rate are not fetched, because QTEST looks up the expected value by column name;
    // total is fetched as well since the payment check needs it.
    QFETCH(QString, steps);
    QFETCH(QString, total);
    QFETCH(QStringList, prices);
    m_steps->run(steps);
    if (QTest::currentTestFailed())
        return;
    Tform_sales* w = m_till->w;
    QTEST(w->Edit_Total->text(), "total");
    QTEST(w->Edit_Discount->text(), "discount");
    QTEST(w->Edit_Discount_Rate->text(), "rate");
    const qint64 receipt = payAndCompare(total);
    if (QTest::currentTestFailed())
        return;
    QStringList stored;
    // Ordering by ID has to give the order of scanning, in which the expected prices are listed.
    // Comparing whole lists also catches a missing or extra line.
    for (const QVariant& v : m_till->db().column(
             u"SELECT SHOU_JIA FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s, {receipt}))
        stored << toMoney(v).toString(2);
    QCOMPARE(stored, prices);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

QTEST_MAIN(RepricingWindowTest)
#include "repricing_window_test.moc"
