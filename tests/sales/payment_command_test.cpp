// The sale side of the payment command: its refusals and the reconciliation of the lines with
// the total shown.
#include "EngineFixture.h"
#include "sales/engine/OrderDiscount.h"
#include "sales/engine/SalePayment.h"

#include <QSignalSpy>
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
    void whatRoundingLeftStaysOffThePrice_data();
    void whatRoundingLeftStaysOffThePrice();
    void roundingLeftKeepsTheLimit();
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

void PaymentCommandTest::whatRoundingLeftStaysOffThePrice_data() {
    QTest::addColumn<QString>("kinds");  // per line: r returned against a receipt, n an item that
                                         // takes no discount, i an item, m a manual line
    QTest::addColumn<int>("cents");      // added to the lines' total rounded to the cent
    QTest::addColumn<int>("taker");      // -1: no line changes
    QTest::addColumn<bool>("refused");
    QTest::newRow("a refund of a receipt line") << u"r"_s << 0 << 0 << false;
    QTest::newRow("two receipt lines: the current one") << u"rr"_s << 0 << 1 << false;
    QTest::newRow("an item that takes no discount keeps its list price") << u"n"_s << 0 << 0 << false;
    QTest::newRow("exchanged for an item that takes no discount") << u"rn"_s << 0 << 1 << false;
    // A receipt line returned whole pays back what it was paid when another line can take it.
    QTest::newRow("a receipt line after an item that takes no discount") << u"nr"_s << 0 << 0 << false;
    QTest::newRow("a manual line") << u"m"_s << 0 << 0 << false;
    QTest::newRow("an item takes it at a new price first") << u"ri"_s << 0 << 1 << false;
    // A cent or more is no rounding: a receipt line keeps what it was paid, an item that takes no
    // discount is refused.
    QTest::newRow("a cent off a refund") << u"r"_s << -1 << -1 << false;
    QTest::newRow("two cents off an item that takes no discount") << u"n"_s << -2 << 0 << true;
}

// Less than a cent left by rounding the total goes into what a line pays, not into its price:
// a refund of a receipt's lines and a line at its list price are paid to the cent and store
// lines that add up to it.
void PaymentCommandTest::whatRoundingLeftStaysOffThePrice() {
    QFETCH(QString, kinds);
    QFETCH(int, cents);
    QFETCH(int, taker);
    QFETCH(bool, refused);
    EngineFixture f;
    Money exact;
    for (int i = 0; i < kinds.size(); ++i) {
        const QChar kind = kinds.at(i);
        // An item that takes no discount at its list price 9.99; the others sold at 9.7333 of
        // 10.00; 6 % tax on every line.
        f.add(kind == u'n' ? "9.99" : "10.00", kind == u'r' ? -1 : kind == u'i' ? 2 : 1, kind != u'n');
        f.set(i, [&](SaleLine& l) {
            if (kind == u'm')
                l.ID1 = u"0"_s;
            if (kind == u'r') {
                l.originReceipt = 70;
                l.originLine = 1001 + i;
            }
            if (kind != u'n') {
                l.SHOU_JIA = 9.7333;
                l.SHI_SHOU_JIN_E = 9.7333 * l.SHU_LIANG;
                l.ZHE_KOU_JIN_E = l.ZONG_JIN_E - Money::fromDouble(l.SHI_SHOU_JIN_E);
            }
            l.Tax_Rate1 = M("6");
            l.Tax_Value1 = Money::fromDouble(l.SHI_SHOU_JIN_E * 0.06);
        });
        exact += Net_And_Tax(f.line(i));
    }
    const QVector<SaleLine> before = f.engine->lines().lines();
    const Money wanted = exact.rounded(2) + Money::fromRaw(cents * Money::Scale / 100);
    QSignalSpy refusals(f.engine.get(), &SaleEngine::lineRefused);
    const TotalReconciliation r = Reconcile_Sale_Total(*f.engine, wanted, Money());
    QVERIFY(!r.difference.isZero());
    QCOMPARE(r.row, taker);
    QCOMPARE(r.refused, refused);
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    Money paid;
    for (int i = 0; i < kinds.size(); ++i) {
        const SaleLine& l = f.line(i);
        paid += Net_And_Tax(l);
        if (i != taker || refused) {
            QVERIFY2(l == before[i], qPrintable(QString::number(i)));
            continue;
        }
        // Gross less discount is what the line pays; its taxes stay, and so does its price
        // unless it is an item that takes the difference at a new price.
        QCOMPARE(l.ZONG_JIN_E - l.ZHE_KOU_JIN_E, Money::fromDouble(l.SHI_SHOU_JIN_E));
        QCOMPARE(l.Tax_Value1, before[i].Tax_Value1);
        if (kinds.at(i) != u'i')
            QCOMPARE(l.SHOU_JIA, before[i].SHOU_JIA);
    }
    if (taker >= 0 && !refused)
        QCOMPARE(paid, wanted);
}

// What rounding the total leaves off goes to a line it keeps within the cashier's discount
// limit: a line sold at the limit leaves it to a receipt's line changed since it was read.
void PaymentCommandTest::roundingLeftKeepsTheLimit() {
    EngineFixture f;
    f.settings.User_Discount_Limit = M("50");
    // 100.00 sold at 50.00, the limit, with 6 % tax.
    f.add("100.00");
    f.set(0, [](SaleLine& l) {
        l.SHOU_JIA = 50;
        l.SHI_SHOU_JIN_E = 50;
        l.ZHE_KOU_JIN_E = l.ZONG_JIN_E - M("50");
        l.ZHE_KOU_LV = 50;
        l.Tax_Rate1 = M("6");
        l.Tax_Value1 = M("3");
    });
    // 0.15 of a line read from a receipt at 2.8962 of 3.00, stepped from what was returned.
    f.add("3.00", 0.15);
    f.set(1, [](SaleLine& l) {
        l.originReceipt = 70;
        l.originLine = 1001;
        l.SHOU_JIA = 2.8962;
        l.SHI_SHOU_JIN_E = 0.4344;
        l.ZHE_KOU_JIN_E = l.ZONG_JIN_E - M("0.4344");
        l.ZHE_KOU_LV = 3.46;
    });
    const QVector<SaleLine> before = f.engine->lines().lines();
    // 53.4344 shown as 53.43.
    const Money wanted = M("53.43");
    const TotalReconciliation r = Reconcile_Sale_Total(*f.engine, wanted, Money());
    QCOMPARE(r.row, 1);
    QVERIFY(!r.refused);
    Money paid;
    for (int i = 0; i < before.size(); ++i) {
        paid += Net_And_Tax(f.line(i));
        QCOMPARE(f.line(i).SHOU_JIA, before[i].SHOU_JIA);
        if (i != r.row)
            QVERIFY2(f.line(i) == before[i], qPrintable(QString::number(i)));
    }
    QCOMPARE(paid, wanted);
}

QTEST_GUILESS_MAIN(PaymentCommandTest)
#include "payment_command_test.moc"
