/*
 * Runs random exchanges and recharges in this process while a second program posts sales on the
 * same members, then checks that no update was lost. A trigger notes exchanges that overdraw a
 * member's points during the run. Once the other program has stopped, each member's balance and
 * points are worked out again from the recorded sales, payments and exchanges and compared with
 * the stored figures.
 */
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillShop.h"
#include "members/balances/logic/PointsExchange.h"
#include "support/ServerDb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <map>

using namespace Qt::StringLiterals;

// Two programs on the same five members through the Firebird server: the checkout tool posts
// sales paid partly from the stored value while this process exchanges points and recharges.
class BalanceTillsTest : public QObject {
    Q_OBJECT
private slots:
    void exchangesAndRechargesBesideSales();
};

void BalanceTillsTest::exchangesAndRechargesBesideSales() {
    ServerDb shop;
    auto db = shop.connectTill(u"points-till"_s);
    TillShop::stockTheShop(*db);
    // Every time an exchange (a change of the points alone) leaves a member below zero.
    db->exec(u"CREATE TABLE BELOW_ZERO (ID INTEGER, JI_FEN D_MONEY)"_s);
    // The trigger must exist before the other till starts, so that its updates are watched too. An
    // update that also changes XIAO_FEI_CI_SHU is not noted, which keeps sales out. Negative
    // points that go up are not noted either, as the exchange did not cause them.
    db->exec(
        u"CREATE TRIGGER T_BELOW_ZERO FOR HUI_YUAN_BIAO AFTER UPDATE AS BEGIN "
        "IF (NEW.JI_FEN < 0 AND NEW.JI_FEN < OLD.JI_FEN AND NEW.XIAO_FEI_CI_SHU = OLD.XIAO_FEI_CI_SHU) THEN "
        "INSERT INTO BELOW_ZERO (ID, JI_FEN) VALUES (NEW.ID, NEW.JI_FEN); END"_s);

    // The till posts until this one has exchanged and recharged enough beside it and it has
    // posted 300 sales.
    TillShop::PostingTill till(shop.file(), 7);
    QVERIFY(till.started());

    // The fixed seed repeats this process's choices from run to run; how they interleave with the
    // sales still varies.
    QRandomGenerator rnd(20260626);
    // Payments record the amount due without the bonus, so the bonus has to be remembered here for
    // the final sum.
    std::map<int, Money> bonus;  // credited beyond the recorded amounts
    int exchanged = 0;
    int refused = 0;
    int recharged = 0;
    // Ten minutes in milliseconds. The loop also ends if the other till stops by itself; the
    // checks after the loop then show what fell short.
    const QDeadlineTimer deadline(600000);
    while (till.running() && !deadline.hasExpired() &&
           !(exchanged > 10 && recharged > 5 && till.posted() >= 300)) {
        // The upper bound is exclusive: ids run from 1 to 5, and id 3 gives the card "m003".
        const int id = rnd.bounded(1, 6);
        const QString card = u"m%1"_s.arg(id, 3, 10, QLatin1Char('0'));  // typed in small letters
        // Two of three turns on average are exchanges, the rest recharges.
        if (rnd.bounded(3) > 0) {
            PointsExchange::Input in;
            in.card = card;
            // Gives 1.25 to 399.25 points, so fractions are exercised and some requests exceed
            // what the member has.
            in.points = QString::number(rnd.bounded(1, 400)) + u".25"_s;
            in.date = QDate::currentDate();
            in.shop = u"测试超市"_s;
            in.operatorCode = u"admin"_s;
            // Too few points is an ordinary outcome here: refusals are counted and printed but not
            // limited.
            const PointsExchange::Checked c = PointsExchange::Exchange(*db, PointsExchange::Page_Rules(), in);
            (c.refusal.isEmpty() ? exchanged : refused) += 1;
        } else {
            RechargeRequest r;
            r.memberId = id;
            r.card = card;
            r.amountPaid = Money::fromUnits(rnd.bounded(1, 100));
            r.kind = rnd.bounded(2) ? RechargeRequest::Kind::StoredValue : RechargeRequest::Kind::CountCard;
            if (r.kind == RechargeRequest::Kind::StoredValue)
                r.bonus = Money::fromUnits(rnd.bounded(0, 10));
            else
                r.uses = Money::fromUnits(rnd.bounded(1, 5));
            // The payment is settled in cash for the full amount, so due and cash agree.
            CheckoutPayment p;
            p.type = BusinessType::Recharge;
            p.amounts.due = r.amountPaid;
            p.amounts[Tender::Cash] = r.amountPaid;
            p.memberCardId = card;
            p.tillId = u"P"_s;
            p.userCode = u"admin"_s;
            p.paymentTime = QDateTime::currentDateTime();
            QVERIFY(CheckoutPosting::Post_Recharge(*db, r, p).posted);
            bonus[id] += r.bonus;
            ++recharged;
        }
        // The loop does not return to an event loop, so pending events are handled here.
        QCoreApplication::processEvents();
    }
    int posted = 0;
    QByteArray out;
    // The other till has to be stopped before the sums are read, or a sale could fall between
    // them. Its output is printed if a check fails.
    QVERIFY2(till.stop(&posted, &out), out.constData());
    QVERIFY2(posted >= 300, out.constData());
    QVERIFY(exchanged > 10 && recharged > 5);
    qInfo("%d exchanges, %d refused for too few points, %d recharges beside %d sales", exchanged, refused,
          recharged, posted);

    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM BELOW_ZERO"_s).toInt(), 0);
    // Columns: id, balance, points, amount recharged, stored value spent, points earned, points
    // exchanged. This process writes cards in small letters, hence UPPER on recharges and
    // exchanges; sales are matched as they stand.
    const QList<QVariantList> members = db->rows(
        u"SELECT h.ID, h.JIN_E, h.JI_FEN, "
        "(SELECT COALESCE(SUM(z.YING_SHOU_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.YE_WU_LEI_XING = 1 AND "
        "UPPER(z.HUI_YUAN_KA_HAO) = h.KA_HAO), "
        "(SELECT COALESCE(SUM(z.CHU_ZHI_KA_JIN_E), 0) FROM ZHI_FU_BIAO z WHERE z.YE_WU_LEI_XING = 0 AND "
        "z.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COALESCE(SUM(x.JI_FEN), 0) FROM XIAO_SHOU_BIAO x WHERE x.HUI_YUAN_KA_HAO = h.KA_HAO), "
        "(SELECT COALESCE(SUM(j.DUI_HUAN_JI_FEN), 0) FROM JI_FEN_DUI_HUAN_BIAO j WHERE UPPER(j.KA_HAO) = "
        "h.KA_HAO) "
        "FROM HUI_YUAN_BIAO h ORDER BY h.ID"_s);
    QCOMPARE(members.size(), 5);
    for (const QVariantList& m : members) {
        const int id = m.at(0).toInt();
        // With 50 recharged, a bonus of 5 and 20 spent, the balance must be the start balance plus
        // 35. Recharges of both kinds are in the sum.
        QCOMPARE(toMoney(m.at(1)),
                 Money::fromUnits(TillShop::Start_Balance) + toMoney(m.at(3)) + bonus[id] - toMoney(m.at(4)));
        // Nothing is added for a starting figure, so this holds only while the stocked members
        // begin with no points.
        QCOMPARE(toMoney(m.at(2)), toMoney(m.at(5)) - toMoney(m.at(6)));
    }
}

QTEST_GUILESS_MAIN(BalanceTillsTest)
#include "balance_tills_test.moc"
