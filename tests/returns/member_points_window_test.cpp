#include "ShopLedger.h"
#include "TillSteps.h"
#include "members/store/MemberCards.h"
#include "support/EarlierHeldFiles.h"

#include <QTableView>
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
    void refundKeepsReceiptMember_data();
    void refundKeepsReceiptMember();
    void refundAfterMemberChanged_data();
    void refundAfterMemberChanged();
    void receiptWithoutMemberUnderCard_data();
    void receiptWithoutMemberUnderCard();
    void lineReturnedUnitByUnit();
    void lastPartTakesWhatIsLeft_data();
    void lastPartTakesWhatIsLeft();
    void receiptPartUnitsWithoutMember();
    void earlierHeldReturnTakesItsShare_data();
    void earlierHeldReturnTakesItsShare();

private:
    struct Member {
        Money points, stored, quantity, amount;
        bool operator==(const Member&) const = default;
        QString text() const {
            return u"points %1, stored %2, quantity %3, amount %4"_s.arg(
                points.toPlainString(), stored.toPlainString(), quantity.toPlainString(),
                amount.toPlainString());
        }
    };
    Member member(const QString& card = u"M001"_s);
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
    m_till->db().exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JI_FEN_BI, JI_FEN, JIN_E, "
        u"XIAO_FEI_JIN_E, "
        u"MIAN_SHUI, ZHUANG_TAI) VALUES (2, 'M002', '会员二', 0, 2, 1000, 500, 800, 0, 1)"_s);
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
}

void MemberPointsWindowTest::cleanup() {
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

MemberPointsWindowTest::Member MemberPointsWindowTest::member(const QString& card) {
    const QVariantList r =
        m_till->db()
            .rows(
                u"SELECT JI_FEN, JIN_E, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E FROM HUI_YUAN_BIAO WHERE KA_HAO = ?"_s,
                {card}, 4)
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

void MemberPointsWindowTest::refundKeepsReceiptMember_data() {
    QTest::addColumn<QString>("change");    // what the cashier does to the card box then
    QTest::addColumn<bool>("storedValue");  // refunded onto the member's stored value, else in cash
    QTest::addColumn<QString>("told");
    const QString kept = u"本单有小票 %1 的退货商品，会员只能是这张小票的会员 M001，不能更换或取消。"_s;
    QTest::newRow("another card typed, refunded in cash") << u"othercard M002"_s << false << kept;
    QTest::newRow("another card typed, refunded onto the stored value")
        << u"othercard M002"_s << true << kept;
    QTest::newRow("another card typed and left, refunded in cash") << u"typed M002"_s << false << kept;
    QTest::newRow("the card box emptied, refunded in cash") << u"card"_s << false << kept;
    QTest::newRow("the card box emptied, refunded onto the stored value") << u"card"_s << true << kept;
}

// A member's receipt read back for a refund brings its member, and the refund goes back from
// that member whatever the cashier does to the card box: another card typed or the box
// emptied is refused with the reason and the card put back. No other member's figures move:
// the receipt's member ends where it was before the sale (the stored value refunded onto its
// card), the other member as it was.
void MemberPointsWindowTest::refundKeepsReceiptMember() {
    QFETCH(QString, change);
    QFETCH(bool, storedValue);
    QFETCH(QString, told);
    const Member before = member(), other = member(u"M002"_s);
    // M001 buys B (200.00) in cash, earning 400.00 points.
    m_steps->run(u"member; scan B; pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 receipt = m_till->lastReceipt;
    QCOMPARE(member().points - before.points, Money::fromUnits(400));
    m_steps->run(u"returnlast"_s);
    if (QTest::currentTestFailed())
        return;
    const QString card = u"M001"_s;
    QCOMPARE(m_till->w->Edit_Card_Id->text(), card);
    m_f->prompts.messages.clear();
    if (change.startsWith(u"typed"_s))
        m_till->typeInto(m_till->w->Edit_Card_Id, change.section(u' ', 1));
    else
        m_steps->run(change);
    if (QTest::currentTestFailed())
        return;
    TillDriver::PayPlan plan;
    if (storedValue) {
        plan.cash = u"0"_s;
        plan.storedValue = true;
        plan.storedValueTyped = u"-200.00"_s;
    }
    TillDriver::Paid paid = m_till->pay(plan);
    // A card typed and not looked up: End refuses the refund and puts the card back; the cashier
    // pays again.
    if (change.startsWith(u"typed"_s)) {
        QVERIFY(!paid.shown);
        QCOMPARE(m_till->w->Edit_Card_Id->text(), card);
        paid = m_till->pay(plan);
    }
    QVERIFY(paid.receipt != 0);
    QCOMPARE(m_till->db()
                 .scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {paid.receipt})
                 .toString(),
             card);
    Member expected = before;
    if (storedValue)
        expected.stored += Money::fromUnits(200);
    QCOMPARE(member().text(), expected.text());
    QCOMPARE(member(u"M002"_s).text(), other.text());
    QCOMPARE(m_f->prompts.messages.value(0), told.arg(receipt));
}

void MemberPointsWindowTest::refundAfterMemberChanged_data() {
    QTest::addColumn<QString>("before");    // the cashier's steps once M001's sale is paid
    QTest::addColumn<QString>("change");    // what the manager does to M001 then
    QTest::addColumn<QString>("after");     // the cashier's steps then, the refund among them
    QTest::addColumn<QStringList>("told");  // the messages, %1 standing for the sale's receipt
    QTest::addColumn<QString>("card");      // the card the refund is stored with
    QTest::addColumn<int>("otherVisits");   // M002's visits counted (M002 at the refund)
    const QString disabled = u"小票 %1 的会员 M001 已停用，退货仍从该会员扣回积分和消费。"_s;
    const QString deleted = u"小票 %1 的会员 M001 已删除，退货不扣回任何会员的积分和消费。"_s;
    const QString kept = u"本单有小票 %1 的退货商品，会员只能是这张小票的会员 M001，不能更换或取消。"_s;
    QTest::newRow("disabled") << QString() << u"disable"_s << u"returnlast"_s << QStringList{disabled}
                              << u"M001"_s << 0;
    QTest::newRow("disabled, the card box emptied") << QString() << u"disable"_s << u"returnlast; card"_s
                                                    << QStringList{disabled, kept} << u"M001"_s << 0;
    QTest::newRow("disabled, another card typed")
        << QString() << u"disable"_s << u"returnlast; othercard M002"_s << QStringList{disabled, kept}
        << u"M001"_s << 0;
    QTest::newRow("disabled, held and recalled") << QString() << u"disable"_s << u"returnlast; hold; recall"_s
                                                 << QStringList{disabled} << u"M001"_s << 0;
    QTest::newRow("disabled while the refund was held")
        << u"returnlast; hold"_s << u"disable"_s << u"recall"_s << QStringList() << u"M001"_s << 0;
    // A taken in exchange earns the disabled member nothing: the points box refuses more, and
    // what it shows is what is stored.
    QTest::newRow("disabled, A taken, points typed")
        << QString() << u"disable"_s << u"returnlast; scan A; points 600"_s
        << QStringList{disabled, Stopped_Member_Points_Text.arg(u"M001"_s)} << u"M001"_s << 0;
    QTest::newRow("deleted") << QString() << u"delete"_s << u"returnlast"_s << QStringList{deleted}
                             << QString() << 0;
    QTest::newRow("deleted, M002 at the till") << QString() << u"delete"_s << u"othercard M002; returnlast"_s
                                               << QStringList{deleted} << u"M002"_s << 1;
    QTest::newRow("deleted, M002 found once the receipt was read")
        << QString() << u"delete"_s << u"returnlast; othercard M002"_s << QStringList{deleted} << u"M002"_s
        << 1;
    QTest::newRow("deleted, held and recalled") << QString() << u"delete"_s << u"returnlast; hold; recall"_s
                                                << QStringList{deleted} << QString() << 0;
    // The held sale's card was the deleted member's: the recall brings no member and says why.
    QTest::newRow("deleted while the refund was held")
        << u"returnlast; hold"_s << u"delete"_s << u"recall"_s << QStringList{deleted} << QString() << 0;
    QTest::newRow("deleted while the refund was held, M002 found once recalled")
        << u"returnlast; hold"_s << u"delete"_s << u"recall; othercard M002"_s << QStringList{deleted}
        << u"M002"_s << 1;
    QTest::newRow("another card") << QString() << u"card M009"_s << u"returnlast"_s << QStringList()
                                  << u"M009"_s << 0;
    QTest::newRow("another card, held and recalled")
        << QString() << u"card M009"_s << u"returnlast; hold; recall"_s << QStringList() << u"M009"_s << 0;
    QTest::newRow("another card while the refund was held")
        << u"returnlast; hold"_s << u"card M009"_s << u"recall"_s << QStringList() << u"M009"_s << 0;
}

// M001 buys B (200.00, earning 400.00 points) and is then disabled, deleted or given another
// card before its receipt is refunded, with the refund held and recalled on the way. The refund
// goes through. A member that is still there, disabled or not, takes back what the receipt's
// line earned and added to its purchases (it ends as before the sale, two visits on); the lines
// of a deleted member take back nothing from anybody; M002, also when at the till, moves by
// nothing but the visit. The window says which member the receipt had; what is shown is
// stored and printed.
void MemberPointsWindowTest::refundAfterMemberChanged() {
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(QString, after);
    QFETCH(QStringList, told);
    QFETCH(QString, card);
    QFETCH(int, otherVisits);
    Database& db = m_till->db();
    ShopLedger first, second;
    first.start(db, 1);
    second.start(db, 2);
    m_steps->run(u"member; scan B; pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 receipt = m_till->lastReceipt;
    m_f->prompts.messages.clear();
    m_steps->run(before);
    if (QTest::currentTestFailed())
        return;
    if (change == u"disable")
        db.exec(u"UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = 0 WHERE ID = 1"_s);
    else if (change == u"delete")
        db.exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 1"_s);
    else
        QCOMPARE(MemberCards::Change_Card(db, u"M001"_s, change.section(u' ', 1)).refusal,
                 MemberCards::ChangeResult::None);
    m_steps->run(after);
    if (QTest::currentTestFailed())
        return;
    const bool gone = change == u"delete";
    const Money points = gone ? Money() : Money::fromUnits(-400);
    QCOMPARE(m_till->w->Edit_Card_Id->text(), card);
    QCOMPARE(m_till->w->Edit_Point->text(), points.toString(2));
    const TillDriver::Paid paid = m_till->pay(TillDriver::PayPlan());
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.points, points);
    QStringList expectedTold;
    for (const QString& text : told)
        expectedTold << (text.contains(u"%1"_s) ? text.arg(receipt) : text);
    QCOMPARE(m_f->prompts.messages, expectedTold);
    QCOMPARE(db.scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {paid.receipt})
                 .toString(),
             card);
    QCOMPARE(receiptPoints(paid.receipt), points);
    if (gone) {
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE ID = 1"_s).toInt(), 0);
    } else {
        ShopLedger::Member twice = first.member;
        twice.XIAO_FEI_CI_SHU += Money::fromUnits(2);
        QCOMPARE(first.storedMember(db).text(), twice.text());
    }
    ShopLedger::Member other = second.member;
    other.XIAO_FEI_CI_SHU += Money::fromUnits(otherVisits);
    QCOMPARE(second.storedMember(db).text(), other.text());
    const ReceiptFace printed(m_steps->lastReceipt());
    QCOMPARE(printed[u"本次积分"_s], points);
}

void MemberPointsWindowTest::receiptWithoutMemberUnderCard_data() {
    QTest::addColumn<QString>("before");    // the cashier's steps before F9
    QTest::addColumn<QString>("exchange");  // the item taken in exchange in the return window
    QTest::addColumn<QString>("after");     // the cashier's steps once the return window closed
    QTest::addColumn<bool>("storedValue");  // refunded onto M002's stored value, else in cash
    // What M002's figures move by: points (shown, printed and stored), stored value, quantity
    // and amount.
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("amount");
    QTest::newRow("M002 found before, refunded in cash")
        << u"othercard M002"_s << QString() << QString() << false << 0 << 0 << 0 << 0;
    QTest::newRow("M002 found before, refunded onto its stored value")
        << u"othercard M002"_s << QString() << QString() << true << 0 << 200 << 0 << 0;
    QTest::newRow("M002 found once the receipt was read, refunded in cash")
        << QString() << QString() << u"othercard M002"_s << false << 0 << 0 << 0 << 0;
    // K 100.00 taken in exchange earns M002 twice its amount; 100.00 is paid back in cash.
    QTest::newRow("M002 found before, K taken in exchange")
        << u"othercard M002"_s << u"K"_s << QString() << false << 200 << 0 << 1 << 100;
}

// B (200.00) sold without a member earns nobody anything (its line is stored with the till's
// 200.00 points). Read back with F9 while M002 is in the card box, or with M002 found
// afterwards, the returned line takes back no points, quantity or amount from M002, who never
// bought it: it shows 0.00 points and is stored so, and the points box, the printed receipt
// and M002's points agree. M002 stays on the sale: an item taken in exchange earns it points,
// quantity and amount, a refund onto its stored value goes there, and the visit counts. M001's
// figures do not move.
void MemberPointsWindowTest::receiptWithoutMemberUnderCard() {
    QFETCH(QString, before);
    QFETCH(QString, exchange);
    QFETCH(QString, after);
    QFETCH(bool, storedValue);
    QFETCH(int, points);
    QFETCH(int, stored);
    QFETCH(int, quantity);
    QFETCH(int, amount);
    Database& db = m_till->db();
    ShopLedger first, second;
    first.start(db, 1);
    second.start(db, 2);
    m_steps->run(u"scan B; pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 receipt = m_till->lastReceipt;
    QCOMPARE(receiptPoints(receipt), Money::fromUnits(200));
    m_steps->run(before);
    if (QTest::currentTestFailed())
        return;
    m_till->onWindow<Tform_return_exchange_item>(Qt::Key_F9, [&](Tform_return_exchange_item* r) {
        r->Edit_Enter->setFocus();
        Type_Keys(r->Edit_Enter, QString::number(receipt));
        ReturnsFixture::press(r, Qt::Key_F12);
        QCOMPARE(r->findChild<QTableView*>(u"DBGrid_Return"_s)->model()->rowCount(), 1);
        if (!exchange.isEmpty()) {
            ReturnsFixture::press(r, Qt::Key_F2);
            Type_Keys(r->Edit_Enter1, TillDriver::barcode(exchange.front()));
            ReturnsFixture::press(r, Qt::Key_Return);
        }
        ReturnsFixture::press(r, Qt::Key_Insert);
    });
    m_steps->run(after);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Card_Id->text(), u"M002"_s);
    const SaleLine& returned = m_till->engine().lines().at(0);
    QCOMPARE(returned.originReceipt, receipt);
    QCOMPARE(returned.JI_FEN.toString(2), u"0.00"_s);
    TillDriver::PayPlan plan;
    if (storedValue) {
        plan.cash = u"0"_s;
        plan.storedValue = true;
        plan.storedValueTyped = u"-200.00"_s;
    }
    const TillDriver::Paid paid = m_till->pay(plan);
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.points, Money::fromUnits(points));
    QCOMPARE(m_f->prompts.messages, QStringList());

    // The lines stored: the returned one with no points, the one taken in exchange with M002's.
    QStringList lines;
    for (const QVariantList& r : db.rows(u"SELECT SHU_LIANG, JI_FEN, HUI_YUAN_KA_HAO, YUAN_LIU_SHUI_HAO FROM "
                                         u"XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID"_s,
                                         {paid.receipt}, 4))
        lines << u"%1 x %2 points %3 %4"_s
                     .arg(toMoney(r.value(0)).toString(2), r.value(2).toString(),
                          toMoney(r.value(1)).toString(2))
                     .arg(r.value(3).toLongLong());
    QStringList expectedLines = {u"-1.00 x M002 points 0.00 %1"_s.arg(receipt)};
    if (!exchange.isEmpty())
        expectedLines << u"1.00 x M002 points 200.00 0"_s;
    QCOMPARE(lines, expectedLines);
    QCOMPARE(db.scalar(u"SELECT HUI_YUAN_KA_HAO FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {paid.receipt})
                 .toString(),
             u"M002"_s);

    ShopLedger::Member moved = second.member;
    moved.JI_FEN += Money::fromUnits(points);
    moved.JIN_E += Money::fromUnits(stored);
    moved.XIAO_FEI_SHU_LIANG += Money::fromUnits(quantity);
    moved.XIAO_FEI_JIN_E += Money::fromUnits(amount);
    moved.XIAO_FEI_CI_SHU += Money::fromUnits(1);
    QCOMPARE(second.storedMember(db).text(), moved.text());
    QCOMPARE(first.storedMember(db).text(), first.member.text());

    // The receipt prints the points the sale earned and the points M002 holds now.
    const ReceiptFace printed(m_steps->lastReceipt());
    QCOMPARE(printed[u"本次积分"_s], Money::fromUnits(points));
    QCOMPARE(printed[u"总积分"_s], moved.JI_FEN);
    QCOMPARE(printed[u"卡余额"_s], moved.JIN_E);
}

// C x 3 for an amount of 5.00 typed earns the member 10.00 points; returned one unit at a time
// the refunds take back 3.33, 3.34 and 3.33: the last takes what the member still holds from
// the line, and the member ends where it was. Each refund stores the points it moved.
void MemberPointsWindowTest::lineReturnedUnitByUnit() {
    const Member before = member();
    m_steps->run(u"member; scan C; edit * 3"_s);
    // "点是变售价，点否变数量？": the amount changes the price.
    m_f->prompts.questionAnswers << true;
    m_steps->run(u"edit $ 5; pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points - before.points, Money::fromUnits(10));
    const qint64 sale = m_till->lastReceipt;
    QStringList shown;
    for (const QString& refund : {u"returnlast; plus; plus"_s, u"returnlast; plus"_s, u"returnlast"_s}) {
        m_till->lastReceipt = sale;
        m_steps->run(refund);
        if (QTest::currentTestFailed())
            return;
        shown << m_till->w->Edit_Point->text();
        const Money held = member().points;
        m_steps->run(u"pay"_s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(receiptPoints(m_till->lastReceipt), member().points - held);
    }
    QCOMPARE(shown, QStringList({u"-3.33"_s, u"-3.34"_s, u"-3.33"_s}));
    QCOMPARE(member().text(), before.text());
}

void MemberPointsWindowTest::lastPartTakesWhatIsLeft_data() {
    QTest::addColumn<QString>("sold");  // the points the previous release stored for C x 2; empty: now
    QTest::addColumn<QString>("part");  // the points it stored for one unit returned; empty: now
    QTest::addColumn<QString>("last");  // the points box of the last unit returned now
    QTest::newRow("sold and returned in part by the previous release")
        << u"1.6667"_s << u"-0.8334"_s << u"-0.84"_s;
    QTest::newRow("sold by the previous release, returned in part now")
        << u"1.6667"_s << QString() << u"-0.83"_s;
    QTest::newRow("sold and returned in part now") << QString() << QString() << u"-3.60"_s;
}

// C x 2 sold to M001 (at its member price, 7.20 points), one unit returned, then the last one.
// The previous release stored a line's points to the 1/10000 (a share, 1.6667 and -0.8334) while
// the member's points moved to the cent (1.67, -0.83): the last unit returned now takes back
// what the member still holds from the line, and the member ends where it was.
void MemberPointsWindowTest::lastPartTakesWhatIsLeft() {
    QFETCH(QString, sold);
    QFETCH(QString, part);
    QFETCH(QString, last);
    Database& db = m_till->db();
    const Money before = member().points;
    // The line's points and the member's as the previous release left them.
    const auto storedBefore = [&](qint64 receipt, const QString& points) {
        if (points.isEmpty())
            return;
        const Money stored = Money::parseOrZero(points);
        const Money moved = receiptPoints(receipt);
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET JI_FEN = ? WHERE LIU_SHUI_HAO = ?"_s,
                {stored.toDouble(), receipt});
        db.exec(u"UPDATE HUI_YUAN_BIAO SET JI_FEN = JI_FEN - ? + ? WHERE ID = 1"_s,
                {moved.toDouble(), stored.rounded(2).toDouble()});
    };
    m_steps->run(u"member; scan C; scan C; pay"_s);
    if (QTest::currentTestFailed())
        return;
    const qint64 sale = m_till->lastReceipt;
    storedBefore(sale, sold);
    m_steps->run(u"returnlast; plus; pay"_s);
    if (QTest::currentTestFailed())
        return;
    storedBefore(m_till->lastReceipt, part);
    m_till->returnReceipt(sale);
    QCOMPARE(m_till->w->Edit_Point->text(), last);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points, before);
}

// C sold without a member for an amount of 2.19 typed (1.095 units), returned while M002 takes
// two K (100.00 each) in exchange: M002's purchases count the two units and the 200.00 it
// bought, and the 400.00 points they earn; the returned line is nobody's purchase.
void MemberPointsWindowTest::receiptPartUnitsWithoutMember() {
    Database& db = m_till->db();
    ShopLedger second;
    second.start(db, 2);
    m_steps->run(u"scan C"_s);
    // "点是变售价，点否变数量？": the amount changes the quantity.
    m_f->prompts.questionAnswers << false;
    m_steps->run(u"edit $ 2.19; pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(toMoney(db.scalar(u"SELECT SHU_LIANG FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
                               {m_till->lastReceipt})),
             Money::fromRaw(10950));
    m_steps->run(u"othercard M002"_s);
    const qint64 receipt = m_till->lastReceipt;
    m_till->onWindow<Tform_return_exchange_item>(Qt::Key_F9, [&](Tform_return_exchange_item* r) {
        r->Edit_Enter->setFocus();
        Type_Keys(r->Edit_Enter, QString::number(receipt));
        ReturnsFixture::press(r, Qt::Key_F12);
        ReturnsFixture::press(r, Qt::Key_F2);
        for (int i = 0; i < 2; ++i) {
            Type_Keys(r->Edit_Enter1, TillDriver::barcode(u'K'));
            ReturnsFixture::press(r, Qt::Key_Return);
        }
        ReturnsFixture::press(r, Qt::Key_Insert);
    });
    QCOMPARE(m_till->w->Edit_Quantity->text(), u"0.91"_s);
    const TillDriver::Paid paid = m_till->pay(TillDriver::PayPlan());
    QVERIFY(paid.receipt != 0);
    ShopLedger::Member moved = second.member;
    moved.JI_FEN += Money::fromUnits(400);
    moved.XIAO_FEI_SHU_LIANG += Money::fromUnits(2);
    moved.XIAO_FEI_JIN_E += Money::fromUnits(200);
    moved.XIAO_FEI_CI_SHU += Money::fromUnits(1);
    QCOMPARE(second.storedMember(db).text(), moved.text());
}

void MemberPointsWindowTest::earlierHeldReturnTakesItsShare_data() {
    QTest::addColumn<int>("columns");  // the columns of the held file an earlier version wrote
    QTest::newRow("the previous release: without the points earned") << 61;
    QTest::newRow("earlier: without the sale's receipt number") << 57;
}

// A refund of B x 2 (200.00 each, sold at one point per yuan: 400.00 points) held by an earlier
// version, whose file does not hold the points the receipt's line earned, recalled and cut to
// one unit takes back half of them, not what the member's factor gives the unit now; the last
// unit returned afterwards takes back the rest.
void MemberPointsWindowTest::earlierHeldReturnTakesItsShare() {
    QFETCH(int, columns);
    const Member before = member();
    m_steps->run(u"scan B; scan B; memberno; pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points - before.points, Money::fromUnits(400));
    const qint64 sale = m_till->lastReceipt;
    m_steps->run(u"returnlast; hold earlier"_s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Keep_Held_Columns(Held_Order_Path(m_f->t.paths(), u"earlier"_s), columns));
    m_steps->run(u"recall"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Point->text(), u"-400.00"_s);
    m_steps->run(u"plus"_s);
    QCOMPARE(m_till->w->Edit_Point->text(), u"-200.00"_s);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points - before.points, Money::fromUnits(200));
    m_till->returnReceipt(sale);
    QCOMPARE(m_till->w->Edit_Point->text(), u"-200.00"_s);
    m_steps->run(u"pay"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(member().points, before.points);
}

QTEST_MAIN(MemberPointsWindowTest)
#include "member_points_window_test.moc"
