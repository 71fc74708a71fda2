#include "checkout/posting/CheckoutPosting.h"
#include "members/store/MemberCards.h"
#include "statistics/daily/DailyFixture.h"
#include "statistics/daily/logic/SaleDeletion.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace SaleDeletion;

namespace {

Payment payment(double due, double change,
                std::initializer_list<std::pair<SaleDeletion::Tender, double>> tenders) {
    Payment p;
    p.due = Money::fromDouble(due);
    p.change = Money::fromDouble(change);
    for (const auto& [t, v] : tenders) {
        p.tenders[t] = Money::fromDouble(v);
        p.received += p.tenders[t];
    }
    return p;
}

QString tendersText(const Payment& p) {
    QStringList parts;
    for (const Money& m : p.tenders)
        parts << m.toPlainString();
    return parts.join(u' ');
}

}  // namespace

Q_DECLARE_METATYPE(SaleDeletion::Payment)

// Taking sold lines and receipts back out: what posting took comes back, all in one
// transaction, relative to what is stored now.
class SaleDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shrinksThePaymentRow_data();
    void shrinksThePaymentRow();
    void deletes_data();
    void deletes();
    void returnOfReceiptWithoutMember_data();
    void returnOfReceiptWithoutMember();
    void deletedMembersNumberGivenOut_data();
    void deletedMembersNumberGivenOut();
    void exchangeTakesBackWhatItAdded_data();
    void exchangeTakesBackWhatItAdded();
    void visitGoesWithTheReceiptsLastLine();
    void lineOrReceiptGoneMeanwhileChangesNothing();
    void refusalHalfWayLeavesEveryTable_data();
    void refusalHalfWayLeavesEveryTable();

private:
    std::unique_ptr<TestDb> m_t;
};

void SaleDeletionTest::init() {
    m_t = std::make_unique<TestDb>();
    DailyFixture::addShop(m_t->db());
}

void SaleDeletionTest::cleanup() {
    m_t.reset();
}

// Tenders in the order cash, credit card, stored value, cheque, electronic account, debit
// card, gift card.
void SaleDeletionTest::shrinksThePaymentRow_data() {
    QTest::addColumn<Payment>("before");
    QTest::addColumn<double>("removed");
    QTest::addColumn<QString>("tenders");
    QTest::newRow("one tender with change") << payment(15, 5, {{Cash, 20}}) << 5.0 << u"10 0 0 0 0 0 0"_s;
    QTest::newRow("stored value only") << payment(30, 0, {{Stored_Value, 30}}) << 10.0 << u"0 0 20 0 0 0 0"_s;
    QTest::newRow("one tender, a returned line")
        << payment(10, 0, {{Credit_Card, 10}}) << -5.0 << u"0 15 0 0 0 0 0"_s;
    QTest::newRow("cash and card, off the cash")
        << payment(60, 10, {{Cash, 40}, {Credit_Card, 30}}) << 20.0 << u"10 30 0 0 0 0 0"_s;
    QTest::newRow("cash and card, past the cash")
        << payment(60, 10, {{Cash, 40}, {Credit_Card, 30}}) << 35.0 << u"0 25 0 0 0 0 0"_s;
    QTest::newRow("cash and card, a returned line")
        << payment(60, 10, {{Cash, 40}, {Credit_Card, 30}}) << -5.0 << u"35 30 0 0 0 0 0"_s;
    QTest::newRow("stored value before cheque")
        << payment(30, 0, {{Cheque, 10}, {Stored_Value, 20}}) << 25.0 << u"0 0 0 5 0 0 0"_s;
    QTest::newRow("debit and gift card last")
        << payment(30, 0, {{Gift_Card, 10}, {Debit_Card, 20}}) << 25.0 << u"0 0 0 0 0 0 5"_s;
    QTest::newRow("sale on credit") << payment(20, -5, {{Cash, 5}, {Credit_Card, 10}}) << 8.0
                                    << u"2 10 0 0 0 0 0"_s;
    // A receipt that nets to 0 (a sale and its return) has no tender: the new due is cash.
    QTest::newRow("no tender") << payment(0, 0, {}) << 5.0 << u"-5 0 0 0 0 0 0"_s;
}

void SaleDeletionTest::shrinksThePaymentRow() {
    QFETCH(Payment, before);
    QFETCH(double, removed);
    QFETCH(QString, tenders);
    const Payment after = Shrink_Payment(before, Money::fromDouble(removed));
    QCOMPARE(tendersText(after), tenders);
    QCOMPARE(after.due, before.due - Money::fromDouble(removed));
    QCOMPARE(after.received, after.due);
    QCOMPARE(after.change, Money());
    Money sum;
    for (const Money& m : after.tenders)
        sum += m;
    QCOMPARE(sum, after.due);
}

// Each row: a line id (or a receipt number with `receipt`), then what changed against the
// fixture as "key=value" ("-" for a row gone); every other key stays as it was.
void SaleDeletionTest::deletes_data() {
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("one tender with change")
        << false << 2
        << QStringList{u"item 2=41 19"_s, u"payment 101=10 10 0 10 0 0 0 0 0 0"_s, u"lines 101=1"_s};
    QTest::newRow("cash and credit card")
        << false << 4
        << QStringList{u"item 2=42 18"_s, u"payment 102=40 40 0 10 30 0 0 0 0 0"_s, u"lines 102=3 5"_s};
    QTest::newRow("more than the cash")
        << false << 5
        << QStringList{u"item 1=103 47"_s, u"payment 102=30 30 0 0 30 0 0 0 0 0"_s, u"lines 102=3 4"_s};
    QTest::newRow("returned line") << false << 7
                                   << QStringList{u"item 2=39 21"_s, u"member M002=3 11 105 105"_s,
                                                  u"payment 103=15 15 0 15 0 0 0 0 0 0"_s, u"lines 103=6"_s};
    QTest::newRow("last line of a member's credit sale")
        << false << 8
        << QStringList{u"item 1=101 49"_s, u"member M001=4 19 192 192"_s, u"payment 104=-"_s,
                       u"lines 104=-"_s, u"debts=1040"_s};
    QTest::newRow("item deleted since the sale")
        << false << 11 << QStringList{u"payment 106=3 3 0 3 0 0 0 0 0 0"_s, u"lines 106=12"_s};
    QTest::newRow("receipt of two rows in the list")
        << true << 105
        << QStringList{u"item 1=101 49"_s, u"item 2=42 18"_s, u"member M001=4 17 182 182"_s,
                       u"payment 105=-"_s, u"lines 105=-"_s};
    QTest::newRow("receipt with a returned line")
        << true << 103
        << QStringList{u"item 1=103 47"_s, u"item 2=39 21"_s, u"member M002=2 8 90 90"_s, u"payment 103=-"_s,
                       u"lines 103=-"_s};
    QTest::newRow("receipt on credit with its debt")
        << true << 104
        << QStringList{u"item 1=101 49"_s, u"member M001=4 19 192 192"_s, u"payment 104=-"_s,
                       u"lines 104=-"_s, u"debts=1040"_s};
    QTest::newRow("receipt with an item deleted since the sale")
        << true << 106 << QStringList{u"item 1=101 49"_s, u"payment 106=-"_s, u"lines 106=-"_s};
}

void SaleDeletionTest::deletes() {
    QFETCH(bool, receipt);
    QFETCH(int, id);
    QFETCH(QStringList, changed);
    Database& db = m_t->db();
    QMap<QString, QString> expected = DailyFixture::snapshot(db);
    for (const QString& c : changed) {
        const QString key = c.section(u'=', 0, 0), value = c.section(u'=', 1);
        QVERIFY2(expected.contains(key), qPrintable(key));
        if (value == u"-")
            expected.remove(key);
        else
            expected.insert(key, value);
    }
    const Result r = receipt ? Delete_Receipt(db, id) : Delete_Line(db, id);
    QVERIFY2(r.deleted, qPrintable(r.message));
    const bool gone = std::any_of(changed.cbegin(), changed.cend(), [](const QString& c) {
        return c.startsWith(u"lines "_s) && c.endsWith(u"=-"_s);
    });
    QCOMPARE(r.receiptGone, gone);
    QCOMPARE(DailyFixture::snapshot(db), expected);
}

void SaleDeletionTest::returnOfReceiptWithoutMember_data() {
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("sold");    // the card receipt 102 was sold with
    QTest::addColumn<bool>("disabled");   // M002 disabled since
    QTest::addColumn<int>("points");      // the points line 7 took back
    QTest::addColumn<QString>("member");  // M002's visits, quantity, amount and points after
    QTest::newRow("the returned line") << false << 7 << QString() << false << 0 << u"3 10 100 100"_s;
    QTest::newRow("its receipt") << true << 103 << QString() << false << 0 << u"2 7 85 85"_s;
    QTest::newRow("the returned line, the member of its receipt deleted since")
        << false << 7 << u"M009"_s << false << 0 << u"3 10 100 100"_s;
    QTest::newRow("its receipt, the member of the receipt it returned deleted since")
        << true << 103 << u"M009"_s << false << 0 << u"2 7 85 85"_s;
    QTest::newRow("the returned line of M002's receipt, M002 disabled since")
        << false << 7 << u"M002"_s << true << -5 << u"3 11 105 105"_s;
    QTest::newRow("its receipt, M002 disabled since")
        << true << 103 << u"M002"_s << true << -5 << u"2 8 90 90"_s;
}

// Receipt 103 of M002 returns a unit of line 4, sold on receipt 102 without a member (or to a
// member deleted since): the sale took back no points for it and added neither its quantity
// nor its amount to M002. Deleted, the line gives M002 nothing back of it; the receipt gives
// back its sold line alone (and the visit). Sold to M002, disabled since, the line went back
// from M002 and comes back to it. The stock comes back as for any returned line.
void SaleDeletionTest::returnOfReceiptWithoutMember() {
    QFETCH(bool, receipt);
    QFETCH(int, id);
    QFETCH(QString, sold);
    QFETCH(bool, disabled);
    QFETCH(int, points);
    QFETCH(QString, member);
    Database& db = m_t->db();
    db.exec(
        u"UPDATE XIAO_SHOU_BIAO SET YUAN_LIU_SHUI_HAO = 102, YUAN_XIAO_SHOU_ID = 4, JI_FEN = ? WHERE ID = 7"_s,
        {points});
    db.exec(u"UPDATE XIAO_SHOU_BIAO SET HUI_YUAN_KA_HAO = ? WHERE LIU_SHUI_HAO = 102"_s, {sold});
    db.exec(u"UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = ? WHERE ID = 2"_s, {disabled ? 0 : 1});
    const QMap<QString, QString> before = DailyFixture::snapshot(db);
    const Result r = receipt ? Delete_Receipt(db, id) : Delete_Line(db, id);
    QVERIFY2(r.deleted, qPrintable(r.message));
    const QMap<QString, QString> after = DailyFixture::snapshot(db);
    QCOMPARE(after.value(u"member M002"_s), member);
    QCOMPARE(after.value(u"member M001"_s), before.value(u"member M001"_s));
    QCOMPARE(after.value(u"item 2"_s), u"39 21"_s);
}

void SaleDeletionTest::deletedMembersNumberGivenOut_data() {
    QTest::addColumn<bool>("cardChange");  // M002 given M001 by a card change, else a new member
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<int>("id");
    QTest::newRow("receipt 105, a new member given M001") << false << true << 105;
    QTest::newRow("receipt 105, M002 given M001") << true << true << 105;
    QTest::newRow("line 10, a new member given M001") << false << false << 10;
    QTest::newRow("line 10, M002 given M001") << true << false << 10;
}

// M001 deleted, its number given to a new member or to M002 by a card change: deleting M001's
// receipt 105 (or a line of it) gives nothing back to whoever holds the number now; every
// member's figures, by id, stay as they were. The stock comes back.
void SaleDeletionTest::deletedMembersNumberGivenOut() {
    QFETCH(bool, cardChange);
    QFETCH(bool, receipt);
    QFETCH(int, id);
    Database& db = m_t->db();
    db.exec(u"DELETE FROM HUI_YUAN_BIAO WHERE ID = 1"_s);
    if (cardChange)
        QCOMPARE(MemberCards::Change_Card(db, u"m002"_s, u"M001"_s).refusal, MemberCards::ChangeResult::None);
    else
        db.exec(
            u"INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, JI_FEN, SHI_JIAN) VALUES (3, 'M001', '王五', "
            u"0, CURRENT_TIMESTAMP)"_s);
    const auto members = [&db] {
        return db.rows(
            u"SELECT ID, XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN FROM "
            u"HUI_YUAN_BIAO ORDER BY ID"_s);
    };
    const QList<QVariantList> before = members();
    const Result r = receipt ? Delete_Receipt(db, id) : Delete_Line(db, id);
    QVERIFY2(r.deleted, qPrintable(r.message));
    QCOMPARE(members(), before);
}

namespace {

SaleLine soldLine(int item, double quantity, double amount, double points) {
    SaleLine l;
    l.ID1 = QString::number(item);
    l.TIAO_MA = u"690%1"_s.arg(item);
    l.PIN_MING = item == 1 ? u"可乐"_s : u"薯片"_s;
    l.SHU_LIANG = quantity;
    l.YUAN_JIA = l.SHOU_JIA = amount / quantity;
    l.SHI_SHOU_JIN_E = amount;
    l.ZONG_JIN_E = Money::fromDouble(amount);
    l.JI_FEN = Money::fromDouble(points);
    l.CAN_YU_JI_FEN = true;
    l.SHI_JIAN = QDateTime(DailyFixture::Day, QTime(11, 0));
    return l;
}

// A sale of M001 (id 1) stored as the checkout stores it, paid in cash.
void postForM001(Database& db, const QVector<SaleLine>& lines, bool stopped, Money shipping, qint64 number) {
    CheckoutSale sale;
    sale.lines = lines;
    sale.header.cardNumber = u"M001"_s;
    sale.header.cashier = u"C1"_s;
    sale.header.till = u"T1"_s;
    sale.header.saleDate = QDateTime(DailyFixture::Day, QTime());
    sale.order.shipping = shipping;
    Money total = shipping;
    for (const SaleLine& l : lines) {
        total += Money::fromDouble(l.SHI_SHOU_JIN_E);
        sale.order.points += l.JI_FEN;
        sale.order.quantity += Money::fromDouble(l.SHU_LIANG);
    }
    sale.order.total = total;
    SaleMember member;
    member.cardNumber = u"M001"_s;
    member.row = {{u"ID"_s, 1}, {u"KA_HAO"_s, u"M001"_s}};
    member.stopped = stopped;
    sale.member = member;
    CheckoutPayment p;
    p.amounts.due = total;
    p.amounts[::Tender::Cash] = total;
    p.memberCardId = u"M001"_s;
    p.tillId = u"T1"_s;
    p.userCode = u"C1"_s;
    p.paymentTime = QDateTime(DailyFixture::Day, QTime(11, 0));
    CheckoutPosting::Post_Sale(db, sale, std::nullopt, p, number);
}

}  // namespace

void SaleDeletionTest::exchangeTakesBackWhatItAdded_data() {
    QTest::addColumn<bool>("stopped");     // M001 disabled between the sale and the exchange
    QTest::addColumn<double>("shipping");  // charged on the exchange
    QTest::addColumn<QString>("deleted");  // the exchange's receipt, or its line "taken" or "returned"
    QTest::addColumn<QString>("member");   // M001's visits, quantity, amount and points after
    QTest::newRow("disabled, the exchange's receipt") << true << 0.0 << u"receipt"_s << u"6 21 300 300"_s;
    QTest::newRow("disabled, the line taken") << true << 0.0 << u"taken"_s << u"7 20 200 200"_s;
    QTest::newRow("disabled, the line returned") << true << 0.0 << u"returned"_s << u"7 21 300 300"_s;
    QTest::newRow("enabled, the receipt with shipping") << false << 5.0 << u"receipt"_s << u"6 21 300 300"_s;
}

// M001 buys a bag of 薯片 at 100.00 (100 points) on receipt 201 and is then disabled (or not).
// On receipt 202 the bag comes back against 201 and a 可乐 at 100.00 is taken in exchange: a
// disabled member's exchange adds nothing for the 可乐 (no points, no purchase) and takes the
// bag back; an enabled one's adds the 可乐 and the shipping. Deleting the exchange, or a line
// of it, takes back exactly what it added to M001: the receipt leaves M001 as after 201.
void SaleDeletionTest::exchangeTakesBackWhatItAdded() {
    QFETCH(bool, stopped);
    QFETCH(double, shipping);
    QFETCH(QString, deleted);
    QFETCH(QString, member);
    Database& db = m_t->db();
    postForM001(db, {soldLine(2, 1, 100, 100)}, false, Money(), 201);
    QCOMPARE(DailyFixture::snapshot(db).value(u"member M001"_s), u"6 21 300 300"_s);
    if (stopped)
        db.exec(u"UPDATE HUI_YUAN_BIAO SET ZHUANG_TAI = 0 WHERE ID = 1"_s);
    SaleLine returned = soldLine(2, -1, -100, -100);
    returned.originReceipt = 201;
    returned.originLine = db.scalar(u"SELECT ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 201"_s).toLongLong();
    returned.earned = SaleLine::Earned{Money::fromUnits(100), Money::fromUnits(1)};
    postForM001(db, {returned, soldLine(1, 1, 100, stopped ? 0 : 100)}, stopped, Money::fromDouble(shipping),
                202);
    const QVariantList lines =
        db.column(u"SELECT ID FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = 202 ORDER BY ID"_s);
    QCOMPARE(lines.size(), 2);
    const Result r = deleted == u"receipt"
                         ? Delete_Receipt(db, 202)
                         : Delete_Line(db, lines.at(deleted == u"taken" ? 1 : 0).toLongLong());
    QVERIFY2(r.deleted, qPrintable(r.message));
    QCOMPARE(DailyFixture::snapshot(db).value(u"member M001"_s), member);
}

// The receipt's visit is taken off once, with the line that leaves it empty.
void SaleDeletionTest::visitGoesWithTheReceiptsLastLine() {
    Database& db = m_t->db();
    Result r = Delete_Line(db, 10);
    QVERIFY(r.deleted && !r.receiptGone);
    QCOMPARE(DailyFixture::snapshot(db).value(u"member M001"_s), u"5 18 188 188"_s);
    QCOMPARE(DailyFixture::snapshot(db).value(u"payment 105"_s), u"6 6 0 6 0 0 0 0 0 0"_s);
    r = Delete_Line(db, 9);
    QVERIFY(r.deleted && r.receiptGone);
    QCOMPARE(DailyFixture::snapshot(db).value(u"member M001"_s), u"4 17 182 182"_s);
    QVERIFY(!DailyFixture::snapshot(db).contains(u"payment 105"_s));
}

void SaleDeletionTest::lineOrReceiptGoneMeanwhileChangesNothing() {
    Database& db = m_t->db();
    QVERIFY(Delete_Line(db, 2).deleted);
    QVERIFY(Delete_Receipt(db, 105).deleted);
    const QMap<QString, QString> before = DailyFixture::snapshot(db);
    const Result line = Delete_Line(db, 2);
    QVERIFY(!line.deleted);
    QCOMPARE(line.message, Line_Gone_Text);
    const Result receipt = Delete_Receipt(db, 105);
    QVERIFY(!receipt.deleted);
    QCOMPARE(receipt.message, Receipt_Gone_Text);
    QCOMPARE(DailyFixture::snapshot(db), before);
}

// The payment row refuses to change (a trigger), after the sold line, the stock and the
// member have been written: the whole deletion is rolled back and says what failed.
void SaleDeletionTest::refusalHalfWayLeavesEveryTable_data() {
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<int>("id");
    QTest::newRow("line, payment shrinks") << false << 7;
    QTest::newRow("last line, payment goes") << false << 8;
    QTest::newRow("receipt") << true << 105;
}

void SaleDeletionTest::refusalHalfWayLeavesEveryTable() {
    QFETCH(bool, receipt);
    QFETCH(int, id);
    Database& db = m_t->db();
    db.exec(u"CREATE EXCEPTION E_PAYMENT_LOCKED 'payment locked'"_s);
    db.exec(
        u"CREATE TRIGGER T_PAYMENT_LOCKED FOR ZHI_FU_BIAO BEFORE UPDATE OR DELETE AS "
        "BEGIN EXCEPTION E_PAYMENT_LOCKED; END"_s);
    const QMap<QString, QString> before = DailyFixture::snapshot(db);
    const Result r = receipt ? Delete_Receipt(db, id) : Delete_Line(db, id);
    QVERIFY(!r.deleted);
    QVERIFY2(r.message.startsWith(Failed_Text) && r.message.contains(u"payment locked"_s),
             qPrintable(r.message));
    QCOMPARE(DailyFixture::snapshot(db), before);
}

QTEST_GUILESS_MAIN(SaleDeletionTest)
#include "sale_deletion_test.moc"
