#include "TillSteps.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A member's points and prices through the commands that price a line, worked with the keys of
// the sales window, the line editor, the return window and the payment window. The member M001
// earns points at twice the amount (no points of the till's own besides one per yuan) and has
// 300.00 stored. A line earns the same points whichever command priced it; a return by receipt
// takes back what the receipt's line earned (its share for a part); a sale refunded whole leaves
// the member where it was. A member price is taken where it is lower; a price the cashier typed
// is kept.
class MemberPointsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pointsEarnedAndTakenBack_data();
    void pointsEarnedAndTakenBack();
    void partReturnedTakesItsShare();
    void typedPriceThroughMemberPrices_data();
    void typedPriceThroughMemberPrices();

private:
    struct Member {
        Money points, stored, quantity, amount;
    };
    Member member();
    // The points of the lines of a stored receipt that take part in points.
    Money receiptPoints(qint64 receipt);

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
};

void MemberPointsWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    m_till->db().exec(u"UPDATE HUI_YUAN_BIAO SET JI_FEN_BI = 2, JIN_E = 300 WHERE KA_HAO = 'M001'"_s);
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
}

void MemberPointsWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

MemberPointsWindowTest::Member MemberPointsWindowTest::member() {
    const QVariantList r =
        m_till->db()
            .rows(
                u"SELECT JI_FEN, JIN_E, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E FROM HUI_YUAN_BIAO WHERE KA_HAO = "
                u"'M001'"_s,
                {}, 4)
            .value(0);
    return {toMoney(r.value(0)), toMoney(r.value(1)), toMoney(r.value(2)), toMoney(r.value(3))};
}

Money MemberPointsWindowTest::receiptPoints(qint64 receipt) {
    return toMoney(m_till->db().scalar(
        u"SELECT SUM(JI_FEN) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? AND CAN_YU_JI_FEN = 1"_s, {receipt}));
}

void MemberPointsWindowTest::pointsEarnedAndTakenBack_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("points");  // what the sale earns, shown and stored
    // B 200.00 (no member price), C 2.00 (member price 1.80), A 100.00 (member price 80.00).
    QTest::newRow("price typed in the line editor") << u"member; scan B; edit ~ 150"_s << u"300.00"_s;
    QTest::newRow("quantity typed in the line editor") << u"member; scan C; edit * 3"_s << u"10.80"_s;
    QTest::newRow("discount typed in the line editor") << u"member; scan B; edit > 30"_s << u"340.00"_s;
    QTest::newRow("rate typed in the line editor") << u"member; scan A; edit / 10"_s << u"180.00"_s;
    QTest::newRow("price typed, then the member found") << u"scan B; edit ~ 150; member"_s << u"300.00"_s;
    QTest::newRow("scanned, the member found without member prices") << u"scan B; memberno"_s << u"200.00"_s;
    QTest::newRow("points typed") << u"member; scan B; scan A; points 50"_s << u"50.00"_s;
    QTest::newRow("scanned with the member") << u"member; scan B; scan C"_s << u"403.60"_s;
}

// The points the sale shows are stored with its lines and credited to the member; the receipt
// read back and refunded whole takes them back to the last 1/10000, and with them the stored
// value, quantity and amount the member's sale moved.
void MemberPointsWindowTest::pointsEarnedAndTakenBack() {
    QFETCH(QString, steps);
    QFETCH(QString, points);
    const Member before = member();
    m_steps->run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Point->text(), points);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 sale = m_till->lastReceipt;
    QCOMPARE(receiptPoints(sale).toString(2), points);
    QCOMPARE((member().points - before.points).toString(2), points);

    m_steps->run(u"returnlast"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Point->text(), u"-"_s + points);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(receiptPoints(m_till->lastReceipt), -receiptPoints(sale));
    const Member after = member();
    QCOMPARE(after.points, before.points);
    QCOMPARE(after.stored, before.stored);
    QCOMPARE(after.quantity, before.quantity);
    QCOMPARE(after.amount, before.amount);
}

// Two of three units returned take back two thirds of the points the line earned, the last one
// the rest, whatever the member's factor gives the amount now: C was sold before the member was
// found, at one point per yuan.
void MemberPointsWindowTest::partReturnedTakesItsShare() {
    const Member before = member();
    m_steps->run(u"scan C; scan C; scan C; memberno; pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE((member().points - before.points).toString(2), u"6.00"_s);
    const qint64 sale = m_till->lastReceipt;
    // The returned line (3 units) made one unit less with the quantity key.
    m_steps->run(u"returnlast; plus"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Point->text(), u"-4.00"_s);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(receiptPoints(m_till->lastReceipt).toString(2), u"-4.00"_s);
    QCOMPARE((member().points - before.points).toString(2), u"2.00"_s);
    m_till->returnReceipt(sale);
    QCOMPARE(m_till->w->Edit_Point->text(), u"-2.00"_s);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points, before.points);
    QCOMPARE(member().stored, before.stored);
    QCOMPARE(member().quantity, before.quantity);
    QCOMPARE(member().amount, before.amount);
}

void MemberPointsWindowTest::typedPriceThroughMemberPrices_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("prices");  // the lines' prices, shown and stored
    QTest::addColumn<QString>("points");
    // A 100.00 (member price 80.00), B 200.00 (no member price).
    QTest::newRow("B typed, the member found")
        << u"scan B; edit ~ 150; member"_s << QStringList{u"150.00"_s} << u"300.00"_s;
    QTest::newRow("A typed below its member price, the member found")
        << u"scan A; edit ~ 70; member"_s << QStringList{u"70.00"_s} << u"140.00"_s;
    QTest::newRow("A typed above its member price, the member found")
        << u"scan A; edit ~ 90; member"_s << QStringList{u"80.00"_s} << u"160.00"_s;
    QTest::newRow("A at a rate typed, the member found")
        << u"scan A; edit / 25; member"_s << QStringList{u"75.00"_s} << u"150.00"_s;
    QTest::newRow("B typed, 会员价 picked")
        << u"scan B; edit ~ 150; price 1"_s << QStringList{u"150.00"_s} << u"150.00"_s;
    QTest::newRow("A typed, 会员价 picked")
        << u"scan A; edit ~ 70; price 1"_s << QStringList{u"70.00"_s} << u"70.00"_s;
    QTest::newRow("A scanned, B typed, the member found")
        << u"scan A; scan B; edit ~ 150; member"_s << QStringList{u"80.00"_s, u"150.00"_s} << u"460.00"_s;
    QTest::newRow("A typed, the member found, the card box emptied")
        << u"scan A; edit ~ 70; member; card"_s << QStringList{u"70.00"_s} << u"70.00"_s;
    QTest::newRow("A scanned, the member found, the card box emptied")
        << u"scan A; member; card"_s << QStringList{u"100.00"_s} << u"100.00"_s;
}

// Finding the member or picking 会员价 makes no line dearer: a typed price stays unless the
// member price is lower. What is shown is stored.
void MemberPointsWindowTest::typedPriceThroughMemberPrices() {
    QFETCH(QString, steps);
    QFETCH(QStringList, prices);
    QFETCH(QString, points);
    m_steps->run(steps);
    if (QTest::currentTestFailed())
        return;
    QStringList shown;
    for (const SaleLine& l : m_till->engine().lines().lines())
        shown << Money::fromDouble(l.SHOU_JIA).toString(2);
    QCOMPARE(shown, prices);
    QCOMPARE(m_till->w->Edit_Point->text(), points);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QStringList stored;
    for (const QVariant& v :
         m_till->db().column(u"SELECT SHOU_JIA FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s,
                             {m_till->lastReceipt}))
        stored << toMoney(v).toString(2);
    QCOMPARE(stored, prices);
    QCOMPARE(m_f->prompts.messages, QStringList());
}

QTEST_MAIN(MemberPointsWindowTest)
#include "member_points_window_test.moc"
