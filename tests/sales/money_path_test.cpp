#include "EngineFixture.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/ItemLine.h"
#include "sales/engine/SalePayment.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A shop of a few items, by the letter a sequence names them with.
ItemRow item(QChar code) {
    ItemRow r;
    r.TIAO_MA = u"69000"_s + code;
    r.PIN_MING = u"商品"_s + code;
    r.KU_CUN_SHU_LIANG = Money::fromUnits(100);
    r.taxRatesRead = true;
    const auto set = [&r](qint64 id, const char* list, const char* member, const char* cost) {
        r.ID = id;
        r.LING_SHOU_JIA = M(list);
        r.HUI_YUAN_JIA = M(member);
        r.JIN_JIA = M(cost);
    };
    switch (code.unicode()) {
        case 'A':  // a member price
            set(1, "100", "80", "10");
            break;
        case 'B':
            set(2, "200", "0", "20");
            break;
        case 'T':  // 6 % tax
            set(3, "100", "0", "10");
            r.SHUI_LV1 = u"VAT"_s;
            r.taxRates[0] = M("6");
            break;
        case 'W':  // sold by the scale's label amount
            set(4, "3", "0", "1");
            break;
        case 'K':  // the purchase price close to the list price
            set(5, "100", "0", "95");
            break;
        case 'P':
            set(6, "123.45", "0", "10");
            break;
        case 'C':  // a small item with a member price
            set(7, "2", "1.8", "1");
            break;
        default:
            qFatal("no item %c", char(code.unicode()));
    }
    return r;
}

// Drives a sale engine through a sequence of cashier steps ("scan A; amount 30; tab; ...") and
// checks after every step that the boxes are what the lines add up to.
struct Sequence {
    EngineFixture f;
    QTemporaryDir folder;
    QString failure;

    Sequence() {
        f.settings.Accumulate_Quantity = true;
        f.facts.rates[u"VAT"_s] = M("6");
    }

    SaleEngine& e() { return *f.engine; }

    // The order boxes as the window shows them after leaving a box with what it showed.
    QString shownRate() { return e().order().discountRate.toString(2); }
    QString shownDiscount() { return e().order().discount.toString(2); }

    void promo(const QString& code) {
        PromoCodeRow row;
        row.MING_CHENG = code;
        if (code == u"M30")
            row.JIN_E = M("30");
        else
            row.ZHE_KOU_LV = M("5");
        f.prompts.questionAnswers = {true, true};
        e().applyPromoCode(code, {row}, f.prompts);
    }

    void newSale() { e().startNewSale(false); }

    void holdAndRecall() {
        const QString path = folder.filePath(u"held.ord"_s);
        const HeldSale sale{e().header().priceType, e().header().salesman, e().order().discountRate, false};
        QVERIFY(Write_Held_Order(path, e().lines().lines(), sale).isEmpty());
        newSale();
        const HeldOrder held = Read_Held_Order(path);
        QVERIFY(held.ok());
        QVERIFY(e().appendLines(held.lines).isEmpty());
        e().takeRecalledOrder(Held_Sale(held).discountRate);
    }

    void step(const QString& text) {
        const QStringList w = text.split(u' ', Qt::SkipEmptyParts);
        const QString op = w.value(0);
        const QString arg = w.value(1);
        if (op == u"scan")
            e().enterItem(item(arg.front()), ScaleLabel{});  // a refused line is a step too
        else if (op == u"label") {
            ScaleLabel label;
            label.isLabel = true;
            label.amount = Money::parseOrZero(w.value(2));
            QVERIFY(e().enterItem(item(arg.front()), label));
        } else if (op == u"rate")
            e().leaveRateBox(arg, f.prompts);
        else if (op == u"amount")
            e().leaveDiscountBox(arg, f.prompts);
        else if (op == u"tab") {
            // Through the rate box and the discount box, changing nothing.
            e().leaveRateBox(shownRate(), f.prompts);
            e().leaveDiscountBox(shownDiscount(), f.prompts);
        } else if (op == u"total")
            e().leaveTotalBox(arg, f.prompts);
        else if (op == u"cut")
            e().cutTotal(e().order().total.toString(2), arg.toInt(), f.prompts);
        else if (op == u"round")
            e().roundTotal(e().order().total.toString(2), arg.toInt(), f.prompts);
        else if (op == u"plus")
            e().runLineCommand(LineCommand::QuantityAdd);
        else if (op == u"gift")
            e().runLineCommand(LineCommand::SetGift);
        else if (op == u"return")
            e().runLineCommand(LineCommand::ReturnItem);
        else if (op == u"member") {
            e().header().priceType = 1;
            e().repriceLines([](qint64 id) { return QVector<ItemRow>{item(QChar(u"ABTWKPC"[id - 1]))}; }, 0,
                             true);
        } else if (op == u"promo")
            promo(arg);
        else if (op == u"new")
            newSale();
        else if (op == u"hold")
            holdAndRecall();
        else if (op == u"pay") {
            // The payment command moves at most what the box's rounding leaves, and the box then
            // shows the same total, which the lines give exactly.
            const Money shown = e().order().total;
            const TotalReconciliation r = Reconcile_Sale_Total(e(), shown, e().order().shipping);
            QVERIFY2(r.difference.abs() < M("0.005"), qPrintable(r.difference.toPlainString()));
            QCOMPARE(e().order().total, shown);
            Money lines = e().order().shipping;
            for (const SaleLine& l : e().lines().lines())
                lines += Net_And_Tax(l);
            QCOMPARE(lines, shown);
        } else
            qFatal("unknown step %s", qPrintable(op));
    }

    void checkBoxes(const QString& after) {
        const OrderValues& o = e().order();
        const LineSums s = LineSums::of(e().lines().lines());
        const auto box = [](Money m) { return Box_Value(m).toString(2); };
        QVERIFY2(
            o.total.toString(2) == box(e().exactTotal()),
            qPrintable(after + u": total "_s + o.total.toString(2) + u" lines "_s + box(e().exactTotal())));
        QVERIFY2(o.discount.toString(2) == box(s.lineDiscount),
                 qPrintable(after + u": discount "_s + o.discount.toString(2) + u" lines "_s +
                            box(s.lineDiscount)));
        QCOMPARE(o.subtotal.toString(2), box(s.subtotal));
        QCOMPARE(o.tax.toString(2), box(s.tax));
    }

    void run(const QString& steps) {
        for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
            step(s.trimmed());
            if (QTest::currentTestFailed())
                return;
            checkBoxes(s.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
    }
};

}  // namespace

// The money path of the open sale across the operations a cashier combines every day: the
// boxes are what the lines add up to, in every order; a new sale starts from the same state; a
// box left unchanged changes nothing; a typed or rounded total is charged exactly; nothing is
// applied twice.
class MoneyPathTest : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void weighedLineKeepsItsLabelAmount();
    void newSaleStartsFromTheSameState();
    void limitHoldsTheExactRate();
    void returnedLinesKeepTheReceiptsPrices();
};

void MoneyPathTest::sequences_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("lines");
    // Member prices stay in the total whatever the discount box went through before.
    QTest::newRow("member price after Tab through the boxes")
        << u"scan A; tab; new; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1;
    QTest::newRow("member price after an amount")
        << u"scan A; scan B; amount 30; new; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1;
    QTest::newRow("member price after a promo code amount")
        << u"scan A; promo M30; new; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1;
    QTest::newRow("member price after a below-cost refusal")
        << u"rate 10; scan K; scan A; member"_s << u"80.00"_s << u"20.00"_s << u"20.00"_s << 1;
    QTest::newRow("a returned line at the member price")
        << u"scan A; tab; new; scan C; member; return"_s << u"-1.80"_s << u"-0.20"_s << u"10.00"_s << 1;
    // A held sale comes back with its discount, its rate and its promo code's rate.
    QTest::newRow("recall after an amount")
        << u"scan A; scan B; amount 30; hold"_s << u"270.00"_s << u"30.00"_s << u"10.00"_s << 2;
    QTest::newRow("recall after an odd amount")
        << u"scan A; scan B; scan P; amount 30; hold"_s << u"393.45"_s << u"30.00"_s << u"7.08"_s << 3;
    QTest::newRow("recall after a promo rate, then an item at that rate")
        << u"scan A; scan B; promo R95; hold; scan A"_s << u"380.00"_s << u"20.00"_s << u"5.00"_s << 2;
    QTest::newRow("recall, pay") << u"scan A; scan B; amount 30; hold; pay"_s << u"270.00"_s << u"30.00"_s
                                 << u"10.00"_s << 2;
    // A total typed or chosen by the rounding menu is the total charged.
    QTest::newRow("cut to yuan") << u"scan P; cut 0"_s << u"123.00"_s << u"0.45"_s << u"0.36"_s << 1;
    QTest::newRow("round to yuan") << u"scan P; round 0"_s << u"123.00"_s << u"0.45"_s << u"0.36"_s << 1;
    QTest::newRow("round to jiao, up")
        << u"scan P; round 1"_s << u"123.50"_s << u"-0.05"_s << u"-0.04"_s << 1;
    QTest::newRow("typed total with tax")
        << u"scan T; scan T; total 110"_s << u"110.00"_s << u"96.23"_s << u"48.11"_s << 1;
    QTest::newRow("typed 0 with tax") << u"scan T; total 0"_s << u"0.00"_s << u"100.00"_s << u"100.00"_s << 1;
    QTest::newRow("typed total, then Tab")
        << u"scan P; rate 5; total 100; tab"_s << u"100.00"_s << u"23.45"_s << u"19.00"_s << 1;
    QTest::newRow("typed total, then pay")
        << u"scan A; scan B; scan P; total 400; pay"_s << u"400.00"_s << u"23.45"_s << u"5.54"_s << 3;
    // A scan never adds to a gift; the gift is off the total, not part of the order discount.
    QTest::newRow("gift, then the same item")
        << u"scan A; gift; scan A"_s << u"100.00"_s << u"0.00"_s << u"0.00"_s << 2;
    QTest::newRow("gift, then the same item twice")
        << u"scan A; gift; scan A; scan A"_s << u"200.00"_s << u"0.00"_s << u"0.00"_s << 2;
    QTest::newRow("gift, then an amount")
        << u"scan A; scan A; gift; scan B; amount 20"_s << u"180.00"_s << u"20.00"_s << u"10.00"_s << 2;
    // More lines after an amount discount: the total follows the lines.
    QTest::newRow("amount, then a scan")
        << u"scan A; scan B; amount 30; scan A"_s << u"360.00"_s << u"40.00"_s << u"10.00"_s << 2;
    QTest::newRow("amount, then quantity +")
        << u"scan A; scan B; amount 30; plus"_s << u"450.00"_s << u"50.00"_s << u"10.00"_s << 2;
    QTest::newRow("weighed line at a rate, paid")
        << u"rate 5; label W 22.60; pay"_s << u"21.47"_s << u"1.13"_s << u"5.00"_s << 1;
    QTest::newRow("amount, then pay")
        << u"scan A; scan B; amount 30; scan A; pay"_s << u"360.00"_s << u"40.00"_s << u"10.00"_s << 2;
}

void MoneyPathTest::sequences() {
    QFETCH(QString, steps);
    Sequence s;
    s.run(steps);
    if (QTest::currentTestFailed())
        return;
    const OrderValues& o = s.e().order();
    QTEST(o.total.toString(2), "total");
    QTEST(o.discount.toString(2), "discount");
    QTEST(o.discountRate.toString(2), "rate");
    QTEST(s.e().lines().count(), "lines");
    QCOMPARE(s.f.prompts.messages, QStringList());
}

// A weighed line keeps the amount on its label through an order rate, however it is given.
void MoneyPathTest::weighedLineKeepsItsLabelAmount() {
    const QStringList orders = {u"label W 12.50; rate 10"_s, u"rate 10; label W 12.50"_s,
                                u"label W 12.50; amount 1.25; rate 10"_s, u"label W 12.50; total 11.25"_s};
    for (const QString& steps : orders) {
        Sequence s;
        s.run(steps);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(steps));
        const SaleLine& line = s.e().lines().at(0);
        QVERIFY2(line.ZONG_JIN_E == M("12.50"),
                 qPrintable(steps + u": "_s + line.ZONG_JIN_E.toPlainString()));
        QCOMPARE(line.SHU_LIANG, 4.16);
        QCOMPARE(s.e().order().total.toString(2), u"11.25"_s);
    }
}

// A new sale is the sale of a fresh window, whatever the sale before went through.
void MoneyPathTest::newSaleStartsFromTheSameState() {
    const QStringList before = {u"scan A; tab"_s,     u"scan A; scan B; amount 30"_s, u"scan A; promo M30"_s,
                                u"rate 10; scan K"_s, u"scan P; total 100"_s,         u"scan A; member"_s,
                                u"scan T; total 0"_s};
    const QString after = u"scan A; scan T; member; scan B"_s;
    Sequence fresh;
    fresh.run(after);
    for (const QString& steps : before) {
        Sequence s;
        s.run(steps);
        s.e().setLocked(true);
        s.e().startNewSale(false);
        QVERIFY(!s.e().locked());
        QVERIFY(!s.e().member());
        QVERIFY(!s.e().hasOpenLines());
        QCOMPARE(s.e().order(), Sequence().e().order());
        s.e().header().priceType = 0;
        s.run(after);
        QVERIFY2(s.e().lines().lines() == fresh.e().lines().lines(), qPrintable(steps));
        QVERIFY2(s.e().order() == fresh.e().order(), qPrintable(steps));
    }
}

// The employee's limit holds the rate the lines end up with, not only the rate the box shows.
void MoneyPathTest::limitHoldsTheExactRate() {
    Sequence s;
    s.f.settings.User_Discount_Limit = M("20");
    s.run(u"scan A; scan B"_s);
    s.run(u"amount 60.01"_s);
    QCOMPARE(s.f.prompts.messages, QStringList{u"打折比率不能超过20。"_s});
    QCOMPARE(s.e().order().total.toString(2), u"300.00"_s);
    s.run(u"amount 60"_s);
    QCOMPARE(s.e().order().total.toString(2), u"240.00"_s);
    s.run(u"total 239.99"_s);
    QCOMPARE(s.f.prompts.messages.size(), 2);
    QCOMPARE(s.e().order().total.toString(2), u"240.00"_s);
}

// Goods returned against a receipt are paid back at the receipt's prices: the order discount,
// a typed total, the member's prices and the payment's rest leave them as read.
void MoneyPathTest::returnedLinesKeepTheReceiptsPrices() {
    Sequence s;
    s.run(u"scan B; scan C"_s);
    s.f.set(1, [](SaleLine& l) {
        l.SHU_LIANG = -1;
        l.SHOU_JIA = 1.6;
        l.ZONG_JIN_E = M("-2");
        l.ZHE_KOU_JIN_E = M("-0.4");
        l.SHI_SHOU_JIN_E = -1.6;
        l.ZHE_KOU_LV = 20;
        l.originReceipt = 5;
    });
    const SaleLine returned = s.e().lines().at(1);
    s.run(u"rate 10; amount 30; member; total 150.01; round 0; pay"_s);
    QVERIFY(s.e().lines().at(1) == returned);
    QCOMPARE(s.e().order().total.toString(2), u"150.00"_s);
    QCOMPARE(s.e().order().discount.toString(2), u"48.40"_s);  // 200 - 150 - the 1.60 paid back
}

QTEST_GUILESS_MAIN(MoneyPathTest)
#include "money_path_test.moc"
