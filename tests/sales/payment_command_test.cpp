// The sale side of the payment command: its refusals and the reconciliation of the lines with
// the total shown.
#include "EngineFixture.h"
#include "sales/engine/SalePayment.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class PaymentCommandTest : public QObject {
    Q_OBJECT
private slots:
    void refusals();
    void raisedTotalGoesToTheCurrentLine();
    void whichLineTakesTheDifference_data();
    void whichLineTakesTheDifference();
    void refusedChangeKeepsTheLine();
};

void PaymentCommandTest::refusals() {
    EngineFixture f;
    QCOMPARE(Payment_Refusal(*f.engine), Payment_Messages::Empty);
    f.add("5.00", 2);
    QCOMPARE(Payment_Refusal(*f.engine), QString());
    // A discount refused by the limit: nothing to pay until the lines change.
    f.settings.User_Discount_Limit = Money::fromUnits(10);
    QCOMPARE(f.engine->leaveRateBox(u"20"_s, f.prompts), SaleEngine::BoxExit::Refused);
    QCOMPARE(Payment_Refusal(*f.engine), Payment_Messages::Empty);
    f.add("3.00");
    QCOMPARE(Payment_Refusal(*f.engine), QString());
    // A paid sale kept on screen says so, whatever else holds.
    f.engine->setLocked(true);
    QCOMPARE(Payment_Refusal(*f.engine), Payment_Messages::Paid);
    f.engine->setLocked(false);
    f.engine->clear();
    QCOMPARE(Payment_Refusal(*f.engine), Payment_Messages::Empty);
}

// The total raised by 1.00 with the cursor on the last line (2 x 5.00): the line's net becomes
// 11.00 and its price 5.50; discount amount, cost, commission, profit and points follow; its
// rate and taxes stay.
void PaymentCommandTest::raisedTotalGoesToTheCurrentLine() {
    EngineFixture f;
    f.settings.Points_Ratio = 2;
    f.facts.commissions.insert(u"2"_s, M("0.30"));
    f.add("3.00");
    f.add("5.00", 2, true, "4.00");
    f.set(1, [](SaleLine& l) {
        l.Tax_Rate1 = M("6");
        l.Tax_Value1 = M("0.60");
    });
    const SaleLine before = f.line(1);
    const Money shown = M("3.00") + M("10.00") + M("0.60") + M("1.00");
    const TotalReconciliation r = Reconcile_Sale_Total(*f.engine, shown, Money());
    QCOMPARE(r.difference, M("1.00"));
    QCOMPARE(r.row, 1);
    QVERIFY(!r.refused);
    const SaleLine& l = f.line(1);
    QCOMPARE(l.SHI_SHOU_JIN_E, 11.0);
    QCOMPARE(l.SHOU_JIA, 5.5);
    QCOMPARE(l.ZHE_KOU_JIN_E, M("-1.00"));
    QCOMPARE(l.CHENG_BEN_JIN_E, M("8.00"));
    QCOMPARE(l.TI_CHENG_JIN_E, M("0.60"));
    QCOMPARE(l.LI_RUN_JIN_E, M("2.40"));  // (5.50 - 4.00) x 2 - 0.60
    QCOMPARE(l.JI_FEN, M("5.50"));        // 11.00 / Points_Ratio 2
    QCOMPARE(l.ZHE_KOU_LV, before.ZHE_KOU_LV);
    QCOMPARE(l.Tax_Value1, before.Tax_Value1);
    QCOMPARE(l.ZONG_JIN_E, before.ZONG_JIN_E);
    QCOMPARE(f.line(0).SHI_SHOU_JIN_E, 3.0);
    // The totals follow the line: the total now is the one shown.
    QCOMPARE(f.engine->order().total, shown);
    // A second press finds nothing left to move.
    const TotalReconciliation again = Reconcile_Sale_Total(*f.engine, shown, Money());
    QVERIFY(again.difference.isZero());
    QCOMPARE(again.row, -1);
}

void PaymentCommandTest::whichLineTakesTheDifference_data() {
    QTest::addColumn<QStringList>("ids");  // ID1 of three lines of 1 x 10.00
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shipping");
    QTest::addColumn<int>("taker");  // -1: no line changes
    const QList<double> ones{1, 1, 1};
    QTest::newRow("total equal to the lines")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << ones << 2 << u"30"_s << u"0"_s << -1;
    QTest::newRow("shipping is no difference")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << ones << 2 << u"35"_s << u"5"_s << -1;
    QTest::newRow("lowered onto the current line")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << ones << 1 << u"29.50"_s << u"0"_s << 1;
    QTest::newRow("later lines are not visited")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << ones << 0 << u"31"_s << u"0"_s << 0;
    QTest::newRow("current line no item: the last line takes it")
        << QStringList{u"0"_s, u"2"_s, u"3"_s} << ones << 0 << u"31"_s << u"0"_s << 2;
    QTest::newRow("no item at all") << QStringList{u"0"_s, u"-1"_s, u"0"_s} << ones << 1 << u"31"_s << u"0"_s
                                    << -1;
    QTest::newRow("manual and gift-card lines passed over")
        << QStringList{u"1"_s, u"-1"_s, u"0"_s} << ones << 2 << u"31"_s << u"0"_s << 0;
    QTest::newRow("a line of quantity 0 passed over")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << QList<double>{1, 1, 0} << 2 << u"21"_s << u"0"_s << 1;
}

void PaymentCommandTest::whichLineTakesTheDifference() {
    QFETCH(QStringList, ids);
    QFETCH(QList<double>, quantities);
    QFETCH(int, current);
    QFETCH(QString, shown);
    QFETCH(QString, shipping);
    QFETCH(int, taker);
    EngineFixture f;
    for (int i = 0; i < ids.size(); ++i) {
        f.add("10.00", quantities[i]);
        f.set(i, [&](SaleLine& l) { l.ID1 = ids[i]; });
    }
    f.engine->lines().setCurrent(current);
    QVector<SaleLine> before = f.engine->lines().lines();
    const TotalReconciliation r =
        Reconcile_Sale_Total(*f.engine, Money::parseOrZero(shown), Money::parseOrZero(shipping));
    QCOMPARE(r.row, taker);
    for (int i = 0; i < ids.size(); ++i) {
        if (i == taker) {
            QCOMPARE(Money::fromDouble(f.line(i).SHI_SHOU_JIN_E),
                     Money::fromDouble(before[i].SHI_SHOU_JIN_E) + r.difference);
        } else {
            QVERIFY2(f.line(i) == before[i], qPrintable(QString::number(i)));
        }
    }
    QCOMPARE(f.engine->lines().current(), current);
}

// A lowered total that would sell below cost is refused by the line's check; the line keeps
// its values.
void PaymentCommandTest::refusedChangeKeepsTheLine() {
    EngineFixture f;
    f.settings.Allow_Below_Cost = false;
    f.add("10.00", 1, true, "9.00");
    const SaleLine before = f.line(0);
    QSignalSpy refused(f.engine.get(), &SaleEngine::lineRefused);
    const TotalReconciliation r = Reconcile_Sale_Total(*f.engine, M("8.00"), Money());
    QCOMPARE(r.row, 0);
    QVERIFY(r.refused);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(f.line(0), before);
}

QTEST_GUILESS_MAIN(PaymentCommandTest)
#include "payment_command_test.moc"
