/*
 * Checks the arithmetic of editing a sale line: what leaving one input does to the others. A case
 * hands Leave the input left, the five values as they stand, the value that input was entered with
 * and the rules on list price, rounding and limit. The Exit that comes back holds optional texts
 * for the inputs and tells whether they were recomputed, accepted or refused. The texts are
 * compared as strings, so their decimals count too. The limit cases also parse them back for
 * Written_Rate, because the limit is held to a finer rate than the input shows.
 */
#include "checkout/dialogs/logic/LineEditorMath.h"

#include <QtTest>

using namespace LineEditorMath;

namespace {

Money m(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

Values values(const char* q, const char* p, const char* a, const char* r, const char* d) {
    return {m(q), m(p), m(a), m(r), m(d)};
}

// The defaults are a rate counted as percent off (type 0), rounding to 0.01 (mode 0) and a limit
// of 0, which means no limit. Type 1 counts the rate as percent paid, so its neutral rate is 100,
// not 0.
Rules rules(const char* list, int type = 0, int mode = 0, const char* limit = "0") {
    Rules r;
    r.listPrice = m(list);
    r.discountType = type;
    r.roundingMode = mode;
    r.discountLimit = m(limit);
    return r;
}

// A text that Leave did not set reads as "-", which tells an input left alone from one set to
// 0.00.
QString text(const std::optional<QString>& t) {
    return t.value_or(QStringLiteral("-"));
}

}  // namespace

class LineEditorMathTest : public QObject {
    Q_OBJECT
private slots:
    void rateByRoundingMode_data();
    void rateByRoundingMode();
    void limitRefusals_data();
    void limitRefusals();
    void limitOnTheRateTheLineTakes_data();
    void limitOnTheRateTheLineTakes();
    void quantityExit();
    void priceExit();
    void amountExit();
    void discountExit();
    void noListPrice();
    void tiesToEven();
};

// The rows start from 9.99 × 0.85 = 8.4915. Modes 0 to 2 round the price to 0.01, 0.1 and 1, and
// modes 3 to 5 cut it there, so a step of 0.1 gives 8.50 in mode 1 but 8.40 in mode 4.
void LineEditorMathTest::rateByRoundingMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("discount");
    QTest::newRow("round 0.01") << 0 << "1"
                                << "8.49"
                                << "8.49"
                                << "1.50";
    QTest::newRow("round 0.1") << 1 << "1"
                               << "8.50"
                               << "8.50"
                               << "1.49";
    QTest::newRow("round 1") << 2 << "1"
                             << "8.00"
                             << "8.00"
                             << "1.99";
    QTest::newRow("cut 0.01") << 3 << "1"
                              << "8.49"
                              << "8.49"
                              << "1.50";
    QTest::newRow("cut 0.1") << 4 << "1"
                             << "8.40"
                             << "8.40"
                             << "1.59";
    QTest::newRow("cut 1") << 5 << "1"
                           << "8.00"
                           << "8.00"
                           << "1.99";
    // Mode 0 works amount and discount out from the unrounded 8.4915 and rounds the price last.
    QTest::newRow("round 0.01, ten") << 0 << "10"
                                     << "8.49"
                                     << "84.92"
                                     << "14.99";
    // Mode 3 cuts the price first and builds on it: 10 × 8.49 = 84.90, and 99.90 − 84.90 leaves
    // 15.00. Mode 0 above rounds 84.915 and 14.985 each by itself, so its two figures add up to
    // 99.91.
    QTest::newRow("cut 0.01, ten") << 3 << "10"
                                   << "8.49"
                                   << "84.90"
                                   << "15.00";
}

// List price 9.99 at 15 % off.
void LineEditorMathTest::rateByRoundingMode() {
    QFETCH(int, mode);
    QFETCH(QString, quantity);
    Values v = values("1", "9.99", "9.99", "15", "0");
    // The amount handed in stays 9.99 even for a quantity of ten, so the expected 84.92 has to be
    // worked out from the quantity, price and rate.
    v.quantity = Money::parseOrZero(quantity);
    const Exit e = Leave(Input::DiscountRate, v, Money(), rules("9.99", 0, mode));
    QVERIFY(e.recomputed);
    QTEST(text(e.price), "price");
    QTEST(text(e.amount), "amount");
    QTEST(text(e.discount), "discount");
    QCOMPARE(text(e.rate), u"15.00");
    QCOMPARE(e.accepted, std::optional<bool>(true));
}

// The limit works in opposite directions: a rate of percent off is refused above it, a rate of
// percent paid below it, and a rate equal to it passes. After a refusal the input shows the
// neutral rate, 0.00 or 100.00, which is also what it was entered with here.
void LineEditorMathTest::limitRefusals_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("rateShown");
    QTest::newRow("percent off above the limit") << 0 << "10"
                                                 << "15"
                                                 << "打折比率不能超过10。"
                                                 << "0.00";
    QTest::newRow("percent paid below the limit") << 1 << "80"
                                                  << "70"
                                                  << "打折比率不能小于80。"
                                                  << "100.00";
    QTest::newRow("limit with decimals") << 0 << "12.5"
                                         << "13"
                                         << "打折比率不能超过12.5。"
                                         << "0.00";
    QTest::newRow("within the limit") << 0 << "10"
                                      << "10"
                                      << ""
                                      << "10.00";
    QTest::newRow("no limit") << 0 << "0"
                              << "90"
                              << ""
                              << "90.00";
}

void LineEditorMathTest::limitRefusals() {
    QFETCH(int, type);
    QFETCH(QString, limit);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    Rules r = rules("10", type, 0);
    r.discountLimit = Money::parseOrZero(limit);
    Values v = values("1", "10", "10", "0", "0");
    v.rate = Money::parseOrZero(rate);
    const Exit e = Leave(Input::DiscountRate, v, Money::fromUnits(type == 1 ? 100 : 0), r);
    QCOMPARE(e.refusal, message);
    QTEST(text(e.rate), "rateShown");
    QCOMPARE(*e.accepted, message.isEmpty());
    QCOMPARE(e.refocus, !message.isEmpty());
    // A refused rate gets the focus back without its text selected, unlike a refused price or
    // discount, where selectText is set as well.
    QVERIFY(!e.selectText);
    if (!message.isEmpty())
        QCOMPARE(text(e.discount), u"0.00");
}

void LineEditorMathTest::limitOnTheRateTheLineTakes_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("rate");     // the rate the line takes (Written_Rate) once accepted
    const int price = int(Input::Price), discount = int(Input::Discount), amount = int(Input::Amount);
    const QString over50 = QStringLiteral("打折比率不能超过50。");
    QTest::newRow("discount 62.12 of 123.45: 50.32 %") << 0 << "50"
                                                       << "123.45" << discount << "1"
                                                       << "62.12" << over50 << "";
    QTest::newRow("price 49.99 of 100.00: 50.01 %") << 0 << "50"
                                                    << "100" << price << "1"
                                                    << "49.99" << over50 << "";
    QTest::newRow("price 50.00 of 100.00: the limit") << 0 << "50"
                                                      << "100" << price << "1"
                                                      << "50"
                                                      << ""
                                                      << "50.0000";
    // 61.72 / 123.45 is 49.9959 %, just inside the limit. The same 61.72 typed as the amount in
    // the next row leaves 61.73 off, 50.0041 %, and is refused.
    QTest::newRow("discount 61.72 of 123.45: 49.996 %") << 0 << "50"
                                                        << "123.45" << discount << "1"
                                                        << "61.72"
                                                        << ""
                                                        << "49.9959";
    QTest::newRow("amount 61.72 of 123.45: 50.004 %") << 0 << "50"
                                                      << "123.45" << amount << "1"
                                                      << "61.72" << over50 << "";
    QTest::newRow("price 0: all of it off") << 0 << "50"
                                            << "100" << price << "1"
                                            << "0" << over50 << "";
    // 10.00 of 30.00 is 33.3333 %, which an input of two decimals shows as 33.33, equal to the
    // limit. It is refused because four decimals are compared.
    QTest::newRow("discount 10.00 of 3 x 10.00: 33.3333 %")
        << 0 << "33.33"
        << "10" << discount << "3"
        << "10" << QStringLiteral("打折比率不能超过33.33。") << "";
    // A price typed on a line of quantity 0 is what a quantity typed later sells it at.
    QTest::newRow("quantity 0: price 49.95 of 100.00") << 0 << "50"
                                                       << "100" << price << "0"
                                                       << "49.95" << over50 << "";
    // With quantity 0 the amount and the gross are both 0 and give no rate, so it has to come from
    // the prices: 40.00 off a list price of 100.00 is 40 %.
    QTest::newRow("quantity 0: price 60.00 of 100.00") << 0 << "50"
                                                       << "100" << price << "0"
                                                       << "60"
                                                       << ""
                                                       << "40.0000";
    // A weighed line: its amount is written to the cent, its price as typed.
    QTest::newRow("0.48 weighed: price 1.49 of 3.00, its amount 0.72 half off") << 0 << "50"
                                                                                << "3" << price << "0.48"
                                                                                << "1.49" << over50 << "";
    // Here price and amount agree: 1.50 is half of 3.00, and 0.48 × 1.50 = 0.72 is half of 1.44.
    // In the row above, 0.48 × 1.49 = 0.7152 is also written as 0.72, but the price is 50.33 %
    // off, and that decides.
    QTest::newRow("0.48 weighed: price 1.50 of 3.00") << 0 << "50"
                                                      << "3" << price << "0.48"
                                                      << "1.5"
                                                      << ""
                                                      << "50.0000";
    QTest::newRow("0.48 weighed: amount 0.72 of 1.44") << 0 << "50"
                                                       << "3" << amount << "0.48"
                                                       << "0.72"
                                                       << ""
                                                       << "50.0000";
    QTest::newRow("0.48 weighed, rates paid: price 1.49 of 3.00")
        << 1 << "50"
        << "3" << price << "0.48"
        << "1.49" << QStringLiteral("打折比率不能小于50。") << "";
    QTest::newRow("rates paid: price 49.99 of 100.00")
        << 1 << "50"
        << "100" << price << "1"
        << "49.99" << QStringLiteral("打折比率不能小于50。") << "";
    QTest::newRow("rates paid: price 50.01 of 100.00") << 1 << "50"
                                                       << "100" << price << "1"
                                                       << "50.01"
                                                       << ""
                                                       << "50.0100";
}

// The price, discount and amount exits hold the limit to the rate the line will take, to the
// fourth decimal: not a fraction of a percent over it gets through.
void LineEditorMathTest::limitOnTheRateTheLineTakes() {
    QFETCH(int, type);
    QFETCH(QString, limit);
    QFETCH(QString, list);
    QFETCH(int, input);
    QFETCH(QString, quantity);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Rules r = rules("0", type, 0);
    r.listPrice = Money::parseOrZero(list);
    r.discountLimit = Money::parseOrZero(limit);
    const Money q = Money::parseOrZero(quantity);
    const Money gross = Multiply(q, r.listPrice);
    // The line starts at its list price, with the neutral rate and no discount. The switch then
    // overwrites one input with the typed value and keeps the old one in entered, since a price
    // equal to its entered value, for one, counts as no change.
    Values v{q, r.listPrice, gross, Money::fromUnits(type == 1 ? 100 : 0), Money()};
    Money entered;
    switch (Input(input)) {
        case Input::Price:
            entered = v.price;
            v.price = Money::parseOrZero(typed);
            break;
        case Input::Discount:
            entered = v.discount;
            v.discount = Money::parseOrZero(typed);
            break;
        default:
            entered = v.amount;
            v.amount = Money::parseOrZero(typed);
            break;
    }
    // The callback answers yes to the question an amount exit asks: keep the quantity and take the
    // price from the amount. For 0.72 on 0.48 that gives 1.50.
    const Exit e = Leave(Input(input), v, entered, r, [] { return true; });
    QCOMPARE(e.refusal, message);
    QCOMPARE(*e.accepted, message.isEmpty());
    // A refused row has no rate to compare, and its texts can be unset, as the amount is after a
    // refused discount, so they must not be dereferenced below.
    if (!message.isEmpty())
        return;
    // The inputs as OK reads them.
    const Values written{e.quantity ? Money::parseOrZero(*e.quantity) : q, Money::parseOrZero(*e.price),
                         Money::parseOrZero(*e.amount), Money::parseOrZero(*e.rate),
                         Money::parseOrZero(*e.discount)};
    // The rate comes from the texts parsed back, with the rounding they went through. A quantity
    // left unset stands as typed; the other four texts must be set once a row is accepted.
    QTEST(Written_Rate(written, r).toFixedString(), "rate");
}

void LineEditorMathTest::quantityExit() {
    const Rules r = rules("2.5");
    // The amount 2 and the discount 0.5 are still those of quantity 1. The exit keeps the price: 3
    // × 2 = 6.00 against a gross of 3 × 2.5 = 7.50, so 1.50 is off, which is 20 %.
    const Values v = values("3", "2", "2", "0", "0.5");
    const Exit e = Leave(Input::Quantity, v, m("1"), r);
    QCOMPARE(text(e.amount), u"6.00");
    QCOMPARE(text(e.discount), u"1.50");
    QCOMPARE(text(e.rate), u"20.00");
    QCOMPARE(text(e.quantity), u"-");  // left as typed

    // The value the input was entered with changes nothing, and accepts the inputs.
    const Exit same = Leave(Input::Quantity, v, m("3"), r);
    // An unchanged quantity accepts the inputs without touching them; an unchanged price, in
    // priceExit, leaves accepted unset.
    QVERIFY(!same.recomputed);
    QCOMPARE(text(same.amount), u"-");
    QCOMPARE(same.accepted, std::optional<bool>(true));
}

void LineEditorMathTest::priceExit() {
    // Typing the list price back recomputes: no discount left.
    const Exit back = Leave(Input::Price, values("2", "9.99", "16", "20", "3.98"), m("8"), rules("9.99"));
    QCOMPARE(text(back.amount), u"19.98");
    QCOMPARE(text(back.discount), u"0.00");
    QCOMPARE(text(back.rate), u"0.00");
    // A price shows the rate it takes, to the input's two decimals.
    const Exit lower = Leave(Input::Price, values("1", "6.66", "9.99", "0", "0"), m("9.99"), rules("9.99"));
    QCOMPARE(text(lower.discount), u"3.33");
    QCOMPARE(text(lower.rate), u"33.33");
    // Over the limit: the message, and the price input again with its text selected.
    const Exit refused =
        Leave(Input::Price, values("1", "5", "10", "0", "0"), m("10"), rules("10", 0, 0, "10"));
    QCOMPARE(refused.refusal, u"打折比率不能超过10。");
    QVERIFY(refused.refocus && refused.selectText);
    QCOMPARE(refused.accepted, std::optional<bool>(false));
    const Exit unchanged = Leave(Input::Price, values("1", "5", "10", "0", "0"), m("5"), rules("10"));
    QVERIFY(!unchanged.recomputed);
    QVERIFY(!unchanged.accepted);
}

void LineEditorMathTest::amountExit() {
    const Rules r = rules("2.5");
    int asked = 0;
    // Yes keeps the quantity: 9 / 3 = 3.00, above the list price. The gross is 7.50, so the
    // discount is 7.50 − 9 = −1.50 and the rate −20.00; neither stops at 0.
    const Exit yes = Leave(Input::Amount, values("3", "2", "9", "20", "1.5"), m("6"), r, [&] {
        ++asked;
        return true;
    });
    QCOMPARE(asked, 1);
    QCOMPARE(text(yes.price), u"3.00");
    QCOMPARE(text(yes.quantity), u"3.000");
    QCOMPARE(text(yes.discount), u"-1.50");
    QCOMPARE(text(yes.rate), u"-20.00");

    // No: the quantity from the list price, sold at the list price: no discount left (the
    // line's old discount kept would make its gross the old discount plus the new amount).
    const Exit no = Leave(Input::Amount, values("3", "2", "9", "20", "1.5"), m("6"), r, [] { return false; });
    // The amount 9 at the list price of 2.50 makes 3.6, written with three decimals.
    QCOMPARE(text(no.quantity), u"3.600");
    QCOMPARE(text(no.price), u"2.50");
    QCOMPARE(text(no.discount), u"0.00");
    QCOMPARE(text(no.rate), u"0.00");

    // Price and quantity both 0: quantity 1 and price = amount, without a question.
    const Exit both = Leave(Input::Amount, values("0", "0", "5", "0", "0"), m("0"), rules("0"), [&] {
        ++asked;
        return true;
    });
    // Still 1 from the first exit: the callback above counts as well, so a question asked there
    // would make it 2.
    QCOMPARE(asked, 1);
    QCOMPARE(text(both.quantity), u"1.000");
    QCOMPARE(text(both.price), u"5.00");

    // An amount of 0 without a list price gives the neutral rate (100 for rates paid).
    const Exit zero =
        Leave(Input::Amount, values("2", "3", "0", "80", "0"), m("6"), rules("0", 1), [] { return true; });
    QCOMPARE(text(zero.rate), u"100.00");
}

void LineEditorMathTest::discountExit() {
    // The discount is for the whole line, not for one unit: 2 × 10 − 4 = 16.00, then 16 / 2 =
    // 8.00, and 4 of 20 is 20 %.
    const Exit e = Leave(Input::Discount, values("2", "10", "20", "0", "4"), m("0"), rules("10"));
    QCOMPARE(text(e.amount), u"16.00");
    QCOMPARE(text(e.price), u"8.00");
    QCOMPARE(text(e.rate), u"20.00");
    QCOMPARE(text(e.discount), u"4.00");
    // The limit first: the amount and price keep their texts.
    const Exit refused =
        Leave(Input::Discount, values("2", "10", "20", "0", "4"), m("0"), rules("10", 0, 0, "10"));
    QCOMPARE(refused.refusal, u"打折比率不能超过10。");
    QCOMPARE(text(refused.amount), u"-");
    QCOMPARE(text(refused.rate), u"0.00");
    QCOMPARE(text(refused.discount), u"0.00");
    QCOMPARE(refused.accepted, std::optional<bool>(false));
    QVERIFY(refused.refocus && refused.selectText);
}

void LineEditorMathTest::noListPrice() {
    for (Input input : {Input::Discount, Input::DiscountRate}) {
        // Without a list price there is nothing to take a discount from, so both inputs end at the
        // neutral rate and leave the amount alone. For the rate input the entered 30 equals the
        // present value, so the reset must come even when nothing was changed.
        const Exit e = Leave(input, values("1", "5", "5", "30", "2"), m("30"), rules("0", 1));
        QCOMPARE(text(e.discount), u"0.00");
        QCOMPARE(text(e.rate), u"100.00");
        QCOMPARE(text(e.amount), u"-");
    }
}

void LineEditorMathTest::tiesToEven() {
    QCOMPARE(Multiply(m("0.0001"), m("0.5")), m("0"));
    QCOMPARE(Multiply(m("0.0003"), m("0.5")), m("0.0002"));
    // The sign makes no difference: adding half a step and rounding down would give -0.0001 here.
    QCOMPARE(Multiply(m("-0.0003"), m("0.5")), m("-0.0002"));
    // These two are no ties and go to the nearest fourth decimal, 10 / 3 down and 2 / 3 up, so a
    // division that merely cut would fail the second.
    QCOMPARE(Divide(m("10"), m("3")), m("3.3333"));
    QCOMPARE(Divide(m("2"), m("3")), m("0.6667"));
}

QTEST_GUILESS_MAIN(LineEditorMathTest)
#include "line_editor_math_test.moc"
