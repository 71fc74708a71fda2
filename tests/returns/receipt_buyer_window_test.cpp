#include "ShopLedger.h"
#include "TillSteps.h"
#include "core/db/SchemaUpgrade.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "members/balances/logic/MemberPayments.h"
#include "members/balances/logic/MemberRecords.h"
#include "members/balances/windows/BalanceWindows.h"
#include "members/balances/windows/MemberRechargePage.h"
#include "members/balances/windows/Tform_member_payment.h"
#include "members/balances/windows/Tform_member_records.h"
#include "members/balances/windows/Tform_point_change.h"
#include "members/window/MemberCardPage.h"
#include "members/window/MemberEditorPage.h"
#include "members/window/MemberWindows.h"
#include "members/window/Tform_members.h"
#include "support/OldSchema.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// A receipt's refund goes back from the member who bought, whatever the members window did
// since: M001 (id 1, twice its amount in points, 300.00 stored) buys B (200.00, 400.00 points);
// the manager then deletes M001 and gives its number to a new member or to M002 (id 2) by a
// card change, or disables M001, or another till deletes M001 while its refund is on screen.
// Every member's figures are checked by its id after the refund. The member's records windows
// show the holder of a number its own history only.
class ReceiptBuyerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberGivenOutAgain_data();
    void numberGivenOutAgain();
    void disabledMemberEarnsNothingNew_data();
    void disabledMemberEarnsNothingNew();
    void deletedAtAnotherTill_data();
    void deletedAtAnotherTill();
    void holderSeesItsOwnHistory_data();
    void holderSeesItsOwnHistory();

private:
    // The members window, opened on the list with member `id` current.
    Tform_members* membersOn(qint64 id);
    // The members window's own commands, by their keys and buttons.
    void deleteMember(qint64 id);
    void addMember(const QString& card);
    void changeCard(qint64 id, const QString& card);
    void disableMember(qint64 id);
    // Every member's figures now, by id.
    std::map<qint64, ShopLedger::Member> members();
    // Members' figures as text, a member a line with its id.
    static QStringList describe(const std::map<qint64, ShopLedger::Member>& members);
    QStringList membersNow() { return describe(members()); }
    // The refund `receipt` stored without a member, every member's figures as `expected`, and
    // B back in stock.
    void storedWithoutMember(qint64 receipt, const std::map<qint64, ShopLedger::Member>& expected);
    // M001 buys B; the ledger's start before it.
    qint64 sellB();
    // `amount` put on member `id`'s stored value through the members window, paid in cash.
    void recharge(qint64 id, const QString& amount);
    // `points` of the member of `card` exchanged through the member records window's dialog.
    void exchangePoints(const QString& card, const QString& points);
    // What the member records window and the member payment records window list for `card`, a
    // line each: "sold NAME QUANTITY AMOUNT", "exchanged POINTS", "topped up AMOUNT" and "paid
    // AMOUNT" (from the stored value).
    QStringList historyShown(const QString& card);
    // M001 deleted through the members window; with `beforeUpgrade` as a previous version
    // deleted it (the rows stored so far record no member, nothing records M001 on them at its
    // deletion), then the upgrade.
    void deleteM001(bool beforeUpgrade);

    std::unique_ptr<ReturnsFixture> m_f;
    std::unique_ptr<TillDriver> m_till;
    std::unique_ptr<TillSteps> m_steps;
    std::map<qint64, ShopLedger::Member> m_before;
};

namespace {

const QString Deleted_Text = u"小票 %1 的会员 M001 已删除，退货不扣回任何会员的积分和消费。"_s;

}  // namespace

void ReceiptBuyerWindowTest::init() {
    m_f = std::make_unique<ReturnsFixture>();
    m_till = std::make_unique<TillDriver>(*m_f);
    m_till->openShop();
    registerMemberWindows(m_f->context);
    registerBalanceWindows(m_f->context);
    m_f->context.session().Current_User_Code = u"admin"_s;
    Database& db = m_till->db();
    db.exec(
        u"UPDATE HUI_YUAN_BIAO SET JI_FEN_BI = 2, JIN_E = 300, SHI_JIAN = CURRENT_TIMESTAMP WHERE ID = 1"_s);
    db.exec(
        u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, ZHE_KOU_LV, JI_FEN_BI, JI_FEN, JIN_E, "
        u"XIAO_FEI_JIN_E, "
        u"MIAN_SHUI, ZHUANG_TAI, SHI_JIAN) VALUES (2, 'M002', '会员二', 0, 2, 50, 500, 800, 0, 1, "
        u"CURRENT_TIMESTAMP)"_s);
    db.exec(u"ALTER SEQUENCE S_HUI_YUAN_BIAO_ID RESTART WITH 2"_s);
    m_steps = std::make_unique<TillSteps>(TillSteps{*m_till});
}

void ReceiptBuyerWindowTest::cleanup() {
    for (const char* name : {"form_members", "form_member_records", "form_member_payment"})
        delete m_f->context.windows().find(QString::fromLatin1(name));
    m_steps.reset();
    m_till.reset();
    delete m_f->window;
    m_f.reset();
}

Tform_members* ReceiptBuyerWindowTest::membersOn(qint64 id) {
    Openers(m_f->context).Open_Members_Window();
    auto* w = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    if (!w)
        return nullptr;
    w->resize(1200, 620);
    ListCommands::Reopen_Query(w->list());
    if (!w->list().locate(u"ID"_s, id))
        return nullptr;
    return w;
}

void ReceiptBuyerWindowTest::deleteMember(qint64 id) {
    Tform_members* w = membersOn(id);
    QVERIFY(w);
    m_f->prompts.questionAnswers << true;
    w->grid()->setFocus();
    Press_Key(w->grid(), Qt::Key_Delete);
    QCOMPARE(m_till->db().scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id}).toInt(), 0);
    w->close();
}

void ReceiptBuyerWindowTest::addMember(const QString& card) {
    Openers(m_f->context).Open_Members_Add();
    auto* w = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(w);
    QLineEdit* box = w->findChild<QLineEdit*>(u"Edit_KA_HAO"_s);
    QVERIFY(box);
    box->setFocus();
    Type_Keys(box, card);
    Press_Key(box, Qt::Key_End);
    QCOMPARE(m_till->db().scalar(u"SELECT COUNT(*) FROM HUI_YUAN_BIAO WHERE KA_HAO = ?"_s, {card}).toInt(),
             1);
    w->close();
}

void ReceiptBuyerWindowTest::changeCard(qint64 id, const QString& card) {
    Tform_members* w = membersOn(id);
    QVERIFY(w);
    w->findChild<QToolButton*>(u"SpeedButton_Change_Card_ID"_s)->click();
    MemberCardPage& c = w->cardPage();
    QCOMPARE(w->focusWidget(), c.Edit_XIN_KA_HAO);
    Type_Keys(c.Edit_XIN_KA_HAO, card);
    Press_Key(c.Edit_XIN_KA_HAO, Qt::Key_End);
    QCOMPARE(m_till->db().scalar(u"SELECT KA_HAO FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id}).toString(), card);
    w->close();
}

void ReceiptBuyerWindowTest::disableMember(qint64 id) {
    Tform_members* w = membersOn(id);
    QVERIFY(w);
    Press_Key(w->grid(), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(w->pages()->currentWidget(), w->editorPage());
    auto* enabled = w->findChild<QCheckBox*>(u"CheckBox_Zhuang_Tai"_s);
    QVERIFY(enabled && enabled->isChecked());
    enabled->click();
    QVERIFY(!enabled->isChecked());
    enabled->setFocus();
    Press_Key(enabled, Qt::Key_End);
    QCOMPARE(m_till->db().scalar(u"SELECT ZHUANG_TAI FROM HUI_YUAN_BIAO WHERE ID = ?"_s, {id}).toInt(), 0);
    w->close();
}

std::map<qint64, ShopLedger::Member> ReceiptBuyerWindowTest::members() {
    std::map<qint64, ShopLedger::Member> found;
    for (const QVariant& id : m_till->db().column(u"SELECT ID FROM HUI_YUAN_BIAO ORDER BY ID"_s)) {
        ShopLedger ledger;
        ledger.start(m_till->db(), id.toLongLong());
        found[id.toLongLong()] = ledger.member;
    }
    return found;
}

QStringList ReceiptBuyerWindowTest::describe(const std::map<qint64, ShopLedger::Member>& members) {
    QStringList lines;
    for (const auto& [id, member] : members)
        lines << u"%1: %2"_s.arg(id).arg(member.text());
    return lines;
}

void ReceiptBuyerWindowTest::storedWithoutMember(qint64 receipt,
                                                 const std::map<qint64, ShopLedger::Member>& expected) {
    Database& db = m_till->db();
    QCOMPARE(db.scalar(u"SELECT COALESCE(HUI_YUAN_KA_HAO, '') FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s,
                       {receipt})
                 .toString(),
             QString());
    QCOMPARE(membersNow(), describe(expected));
    QCOMPARE(toMoney(db.scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 2"_s)),
             Money::fromUnits(1000));
}

qint64 ReceiptBuyerWindowTest::sellB() {
    m_before = members();
    m_steps->run(u"member; scan B; pay"_s);
    return m_till->lastReceipt;
}

void ReceiptBuyerWindowTest::recharge(qint64 id, const QString& amount) {
    Tform_members* w = membersOn(id);
    QVERIFY(w);
    w->findChild<QToolButton*>(u"SpeedButton_Member_Charge"_s)->click();
    MemberRechargePage& page = w->rechargePage();
    page.Edit_Jiao_Fei_Jin_E->setFocus();
    Type_Keys(page.Edit_Jiao_Fei_Jin_E, amount);
    bool paid = false;
    Run_On_Modal<Tform_payment>([&](Tform_payment* p) {
        paid = true;
        p->Edit_XIAN_JIN_JIN_E->setFocus();
        p->Edit_XIAN_JIN_JIN_E->selectAll();
        Type_Keys(p->Edit_XIAN_JIN_JIN_E, amount, 40);
        ReturnsFixture::press(p, Qt::Key_End);
    });
    Press_Key(page.Edit_Jiao_Fei_Jin_E, Qt::Key_End);
    QVERIFY(paid);
    QVERIFY2(m_f->prompts.messages.isEmpty(), qPrintable(m_f->prompts.messages.join(u" | "_s)));
    w->close();
}

void ReceiptBuyerWindowTest::exchangePoints(const QString& card, const QString& points) {
    Openers(m_f->context).Open_Member_Records(card);
    auto* w = qobject_cast<Tform_member_records*>(m_f->context.windows().find(u"form_member_records"_s));
    QVERIFY(w);
    bool shown = false;
    Run_On_Modal<Tform_point_change>([&](Tform_point_change* d) {
        shown = true;
        Type_Keys(d->Edit_Dui_Huan_Ji_Fen, points);
        ReturnsFixture::press(d, Qt::Key_Return);  // to the goods
        ReturnsFixture::press(d, Qt::Key_Return);  // to the date
        ReturnsFixture::press(d, Qt::Key_Return);  // to the exchange button
        ReturnsFixture::press(d, Qt::Key_Return);  // exchanges
    });
    w->findChild<QPushButton*>(u"BitBtn_Change_Point"_s)->click();
    QVERIFY(shown);
    delete w;
}

QStringList ReceiptBuyerWindowTest::historyShown(const QString& card) {
    QStringList shown;
    const auto amount = [](const TableQuery& list, int row, const QString& field) {
        return toMoney(list.value(row, list.fieldIndex(field))).toString(2);
    };
    Openers(m_f->context).Open_Member_Records(card);
    auto* records =
        qobject_cast<Tform_member_records*>(m_f->context.windows().find(u"form_member_records"_s));
    if (!records)
        return {u"no member records window"_s};
    const TableQuery& sold = records->records().ZQuery_Member_Records();
    for (int row = 0; row < sold.rowCount(); ++row)
        shown << u"sold %1 %2 %3"_s.arg(sold.value(row, sold.fieldIndex(u"PIN_MING"_s)).toString(),
                                        amount(sold, row, u"SHU_LIANG"_s), amount(sold, row, u"JIN_E"_s));
    const TableQuery& exchanged = records->records().ZQuery_JI_FEN_DUI_HUAN();
    for (int row = 0; row < exchanged.rowCount(); ++row)
        shown << u"exchanged "_s + amount(exchanged, row, u"DUI_HUAN_JI_FEN"_s);
    delete records;
    Openers(m_f->context).Open_Member_Payment(card);
    auto* payments =
        qobject_cast<Tform_member_payment*>(m_f->context.windows().find(u"form_member_payment"_s));
    if (!payments)
        return shown << u"no member payment window"_s;
    const TableQuery& charges = payments->payments().ZQuery_CHONG_ZHI_JI_LU();
    for (int row = 0; row < charges.rowCount(); ++row)
        shown << u"topped up "_s + amount(charges, row, u"YING_SHOU_JIN_E"_s);
    const TableQuery& paid = payments->payments().ZQuery_ZHI_FU_JI_LU();
    for (int row = 0; row < paid.rowCount(); ++row)
        shown << u"paid "_s + amount(paid, row, u"CHU_ZHI_KA_JIN_E"_s);
    delete payments;
    return shown;
}

void ReceiptBuyerWindowTest::deleteM001(bool beforeUpgrade) {
    if (beforeUpgrade)
        makeBeforeMembersRecorded(m_till->db());
    deleteMember(1);
    if (beforeUpgrade && !QTest::currentTestFailed())
        SchemaUpgrade(m_till->db()).run();
}

void ReceiptBuyerWindowTest::numberGivenOutAgain_data() {
    QTest::addColumn<QString>("work");   // what the members window does once M001 is deleted
    QTest::addColumn<bool>("held");      // the refund read and held before, recalled after
    QTest::addColumn<bool>("recorded");  // the sale recorded its buyer (else stored as before)
    QTest::addColumn<bool>("upgraded");  // M001 deleted before the upgrade that records buyers
    QTest::newRow("a new member given M001") << u"add"_s << false << true << false;
    QTest::newRow("M002 given M001") << u"card"_s << false << true << false;
    QTest::newRow("a new member given M001, the refund held") << u"add"_s << true << true << false;
    QTest::newRow("M002 given M001, the refund held") << u"card"_s << true << true << false;
    QTest::newRow("M002 given M001, sold before buyers were recorded")
        << u"card"_s << false << false << false;
    QTest::newRow("a new member given M001, sold before buyers were recorded")
        << u"add"_s << true << false << false;
    QTest::newRow("M002 given M001, M001 deleted before the upgrade") << u"card"_s << false << false << true;
    QTest::newRow("a new member given M001, M001 deleted before the upgrade")
        << u"add"_s << false << false << true;
}

// M001 deleted: its receipt's refund takes back nothing from the member who holds its number
// now (a new member, or M002 by a card change), nor from anybody: the window says M001 was
// deleted, no member comes to the sale, and no member's figures move; the refund is stored
// without a member and the goods go back to stock.
void ReceiptBuyerWindowTest::numberGivenOutAgain() {
    QFETCH(QString, work);
    QFETCH(bool, held);
    QFETCH(bool, recorded);
    QFETCH(bool, upgraded);
    Database& db = m_till->db();
    const qint64 receipt = sellB();
    if (QTest::currentTestFailed())
        return;
    if (!recorded && !upgraded)
        db.exec(u"UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_ID = NULL WHERE LIU_SHUI_HAO = ?"_s, {receipt});
    const std::map<qint64, ShopLedger::Member> sold = members();
    if (held)
        m_steps->run(u"returnlast; hold"_s);
    if (QTest::currentTestFailed())
        return;
    deleteM001(upgraded);
    if (QTest::currentTestFailed())
        return;
    if (work == u"add")
        addMember(u"M001"_s);
    else
        changeCard(2, u"M001"_s);
    if (QTest::currentTestFailed())
        return;
    std::map<qint64, ShopLedger::Member> expected = members();
    m_f->prompts.messages.clear();
    m_steps->run(held ? u"recall"_s : u"returnlast"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Card_Id->text(), QString());
    QCOMPARE(m_till->w->Edit_Point->text(), u"0.00"_s);
    QCOMPARE(m_f->prompts.messages, QStringList{Deleted_Text.arg(receipt)});
    const TillDriver::Paid paid = m_till->pay(TillDriver::PayPlan());
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.due, Money::fromUnits(-200));
    QCOMPARE(m_f->prompts.messages, QStringList{Deleted_Text.arg(receipt)});
    storedWithoutMember(paid.receipt, expected);
    // M002 is as before the sale, whatever card it holds.
    QCOMPARE(members().at(2).text(), sold.at(2).text());
}

void ReceiptBuyerWindowTest::disabledMemberEarnsNothingNew_data() {
    QTest::addColumn<QString>("tender");  // how the 100.00 due is paid
    QTest::newRow("cash") << u"cash"_s;
    QTest::newRow("credit card") << u"credit"_s;
    QTest::newRow("the stored value refused, then cash") << u"stored"_s;
}

// M001 disabled by the members window, its receipt read back with B taken in exchange, and K
// scanned once back on the sale (300.00 beside the refund of B, 200.00): the refund takes back what the
// receipt earned (400.00 points, one unit, 200.00 of purchases), and the new goods earn M001 nothing, are no
// purchase of it and are not paid from its stored value, which the payment window refuses naming the stop.
// M002 does not move.
void ReceiptBuyerWindowTest::disabledMemberEarnsNothingNew() {
    QFETCH(QString, tender);
    Database& db = m_till->db();
    const qint64 receipt = sellB();
    if (QTest::currentTestFailed())
        return;
    disableMember(1);
    if (QTest::currentTestFailed())
        return;
    m_f->prompts.messages.clear();
    m_till->onWindow<Tform_return_exchange_item>(Qt::Key_F9, [&](Tform_return_exchange_item* r) {
        r->Edit_Enter->setFocus();
        Type_Keys(r->Edit_Enter, QString::number(receipt));
        ReturnsFixture::press(r, Qt::Key_F12);
        ReturnsFixture::press(r, Qt::Key_F2);
        Type_Keys(r->Edit_Enter1, TillDriver::barcode(u'B'));
        ReturnsFixture::press(r, Qt::Key_Return);
        ReturnsFixture::press(r, Qt::Key_Insert);
    });
    m_steps->run(u"scan K"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Card_Id->text(), u"M001"_s);
    QCOMPARE(m_till->w->Edit_Total->text(), u"100.00"_s);
    QCOMPARE(m_till->w->Edit_Point->text(), u"-400.00"_s);
    const QString stopped = u"会员 M001 已停用，不能用会员卡储值付款。"_s;
    bool told = false;
    const bool shown = m_till->onWindow<Tform_payment>(Qt::Key_End, [&](Tform_payment* p) {
        ReturnsFixture::press(p, Qt::Key_F1);
        if (tender.startsWith(u"stored"_s)) {
            p->Edit_XIAN_JIN_JIN_E->selectAll();
            Type_Keys(p->Edit_XIAN_JIN_JIN_E, u"0"_s, 40);
            ReturnsFixture::press(p, Qt::Key_F2);
            told = m_f->prompts.messages.contains(stopped);
            QCOMPARE(Money::parseOrZero(p->Edit_CHU_ZHI_KA_JIN_E->text()), Money());
            ReturnsFixture::press(p, Qt::Key_F1);
        } else if (tender == u"credit") {
            p->Edit_XIAN_JIN_JIN_E->selectAll();
            Type_Keys(p->Edit_XIAN_JIN_JIN_E, u"0"_s, 40);
            ReturnsFixture::press(p, Qt::Key_F3);
        }
        ReturnsFixture::press(p, Qt::Key_Return);
    });
    QVERIFY(shown);
    if (tender.startsWith(u"stored"_s))
        QVERIFY2(told, qPrintable(m_f->prompts.messages.join(u" | "_s)));
    QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
    const qint64 paid = db.scalar(u"SELECT MAX(LIU_SHUI_HAO) FROM ZHI_FU_BIAO"_s).toLongLong();
    QVERIFY(paid > receipt);
    QCOMPARE(toMoney(db.scalar(u"SELECT CHU_ZHI_KA_JIN_E FROM ZHI_FU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {paid})),
             Money());
    QCOMPARE(toMoney(db.scalar(u"SELECT SUM(JI_FEN) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ?"_s, {paid})),
             Money::fromUnits(-400));
    std::map<qint64, ShopLedger::Member> expected = m_before;
    expected[1].XIAO_FEI_CI_SHU += Money::fromUnits(2);
    QCOMPARE(membersNow(), describe(expected));
}

void ReceiptBuyerWindowTest::deletedAtAnotherTill_data() {
    QTest::addColumn<QString>("beside");  // goods taken beside the refund
    QTest::addColumn<QString>("due");
    QTest::newRow("the refund alone") << QString() << u"-200.00"_s;
    QTest::newRow("K taken beside") << u"scan K"_s << u"-100.00"_s;
}

// M001's refund on screen with M001 at the sale; another till deletes M001. End tells the
// cashier M001 was deleted, takes it off the sale and goes on: the refund is stored without a
// member, nobody's figures move, and the goods go back to stock.
void ReceiptBuyerWindowTest::deletedAtAnotherTill() {
    QFETCH(QString, beside);
    QFETCH(QString, due);
    Database& db = m_till->db();
    const qint64 receipt = sellB();
    if (QTest::currentTestFailed())
        return;
    m_steps->run(beside.isEmpty() ? u"returnlast"_s : u"returnlast; "_s + beside);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_till->w->Edit_Card_Id->text(), u"M001"_s);
    {
        Database till(u"till-2"_s);
        QString error;
        QVERIFY2(till.openLike(db, &error), qPrintable(error));
        till.exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 1"_s);
    }
    std::map<qint64, ShopLedger::Member> expected = members();
    m_f->prompts.messages.clear();
    const TillDriver::Paid paid = m_till->pay(TillDriver::PayPlan());
    QVERIFY(paid.shown);
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.due.toString(2), due);
    QCOMPARE(m_f->prompts.messages, QStringList{Deleted_Text.arg(receipt)});
    storedWithoutMember(paid.receipt, expected);
}

void ReceiptBuyerWindowTest::holderSeesItsOwnHistory_data() {
    QTest::addColumn<QString>("work");   // how M001's number is given out again once it is deleted
    QTest::addColumn<bool>("upgraded");  // the history stored and M001 deleted before the upgrade
    QTest::newRow("a new member given M001") << u"add"_s << false;
    QTest::newRow("M002 given M001") << u"card"_s << false;
    QTest::newRow("a new member given M001, M001 deleted before the upgrade") << u"add"_s << true;
    QTest::newRow("M002 given M001, M001 deleted before the upgrade") << u"card"_s << true;
}

// M001 buys B paying 120.00 from its stored value, exchanges 100 points and tops up 50.00; M002
// buys K paying it from its stored value and tops up 30.00. Each payment row and exchange
// records its member. M001 is deleted and its number given to a new member, who buys K and
// tops up 20.00, or to M002 by a card change. The records windows of M001 now list the
// holder's own history: no purchase, payment, top-up or exchange of the deleted member.
void ReceiptBuyerWindowTest::holderSeesItsOwnHistory() {
    QFETCH(QString, work);
    QFETCH(bool, upgraded);
    Database& db = m_till->db();
    m_steps->run(u"member; scan B"_s);
    if (QTest::currentTestFailed())
        return;
    TillDriver::PayPlan split;
    split.cash = u"80"_s;
    split.storedValue = true;
    TillDriver::Paid paid = m_till->pay(split);
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.storedValue, Money::fromUnits(120));
    exchangePoints(u"M001"_s, u"100"_s);
    recharge(1, u"50"_s);
    if (QTest::currentTestFailed())
        return;
    m_till->member(u"M002"_s);
    m_steps->run(u"scan K"_s);
    TillDriver::PayPlan stored;
    stored.cash = u"0"_s;
    stored.storedValue = true;
    paid = m_till->pay(stored);
    QVERIFY(paid.receipt != 0);
    QCOMPARE(paid.storedValue, Money::fromUnits(100));
    recharge(2, u"30"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(db.column(u"SELECT HUI_YUAN_ID FROM ZHI_FU_BIAO ORDER BY ID"_s), QVariantList({1, 1, 2, 2}));
    QCOMPARE(db.column(u"SELECT HUI_YUAN_ID FROM JI_FEN_DUI_HUAN_BIAO"_s), QVariantList{1});
    QCOMPARE(historyShown(u"M001"_s), QStringList({u"sold 商品B 1.00 200.00"_s, u"exchanged 100.00"_s,
                                                   u"topped up 50.00"_s, u"paid 120.00"_s}));
    deleteM001(upgraded);
    if (QTest::currentTestFailed())
        return;
    QStringList own;
    if (work == u"add") {
        addMember(u"M001"_s);
        m_till->member(u"M001"_s);
        m_steps->run(u"scan K; pay"_s);
        recharge(3, u"20"_s);
        own << u"sold 商品K 1.00 100.00"_s << u"topped up 20.00"_s;
    } else {
        changeCard(2, u"M001"_s);
        own << u"sold 商品K 1.00 100.00"_s << u"topped up 30.00"_s << u"paid 100.00"_s;
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(historyShown(u"M001"_s), own);
}

QTEST_MAIN(ReceiptBuyerWindowTest)
#include "receipt_buyer_window_test.moc"
