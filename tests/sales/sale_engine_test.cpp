/*
 * Checks the pricing of a sale from the bottom up: first the line record and its field table, then
 * the recompute of one line, the line checks, the splitting of scale labels and the order totals,
 * and at last the engine that joins them. The lower tests fill a line by hand and call one step,
 * so a failure there points at a single rule. The engine tests enter items and read back the lines
 * and order boxes that entry, checks and totals leave behind. Item facts come from an in-memory
 * fake, and each test builds its own objects, so no state passes from one test to another.
 * Expected figures are written out as numbers instead of being computed with the code under test.
 */
#include "sales/engine/ItemLine.h"
#include "sales/engine/LineChecks.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleEngine.h"
#include "sales/engine/SaleTotals.h"
#include "sales/engine/ScaleLabel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Amounts are given as decimal text, so an expected value such as 12.3457 is the written figure
// and not the nearest double.
Money M(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

// Fixed item facts: commission and points per item id, tax rates by name.
struct FakeFacts : ItemFacts {
    // QHash::value gives a default Money for an id that is not in the table. A test that fills
    // nothing therefore runs with no commission and no item points.
    QHash<QString, Money> commissions, itemPoints;
    QHash<QString, Money> rates;
    QSet<QString> disabled;
    Money commission(const QString& id) override { return commissions.value(id); }
    Money points(const QString& id) override { return itemPoints.value(id); }
    // The name is trimmed before the lookup. An unknown tax gives nullopt, and a disabled one does
    // so only when enabledOnly is set, so a caller that passes false still gets the rate of a
    // disabled tax.
    std::optional<Money> taxRate(const QString& name, bool enabledOnly) override {
        if (!rates.contains(name.trimmed()) || (enabledOnly && disabled.contains(name.trimmed())))
            return std::nullopt;
        return rates.value(name.trimmed());
    }
};

// The cost defaults to 0, so a price of 0 or more cannot fall below it and the below-cost check
// stays quiet unless a test passes a cost.
ItemRow item(qint64 id, const char* retail, const char* cost = "0") {
    ItemRow i;
    i.ID = id;
    // The barcode is 690 followed by the id. Item 3 becomes 6903, which is the text a refusal
    // message is later expected to start with.
    i.TIAO_MA = QStringLiteral("690%1").arg(id);
    i.PIN_MING = QStringLiteral("商品%1").arg(id);
    i.LING_SHOU_JIA = M(retail);
    i.JIN_JIA = M(cost);
    // Every item starts with 10 in stock. The stock figures expected on the lines, such as 9 and
    // 8, are this 10 less the quantities sold.
    i.KU_CUN_SHU_LIANG = Money::fromUnits(10);
    return i;
}

}  // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, so a renamed test needs its
// _data slot renamed with it.
class SaleEngineTest : public QObject {
    Q_OBJECT
private slots:
    void recordHasFiftyFieldsInOrder();
    void recordConvertsOnSetValue();
    void workedLine();
    void rateByDiscountType_data();
    void rateByDiscountType();
    void points_data();
    void points();
    void taxes_data();
    void taxes();
    void lineChecks_data();
    void lineChecks();
    void scaleLabels_data();
    void scaleLabels();
    void totalsOfTheOpenSale();
    void totalsSubtractTheOwnDiscountOfOtherLines();
    void itemEntryPrices_data();
    void itemEntryPrices();
    void weighedItemEntry_data();
    void weighedItemEntry();
    void secondScanAddsToTheLine();
    void secondScanWithoutAccumulatingAddsALine();
    void secondScanPricesByTheOrderRate();
    void secondScanTakesThePriceTypesPrice_data();
    void secondScanTakesThePriceTypesPrice();
    void memberExemptionOnlyWhenCarried();
    void giftCardLine();
    void refusedLinesAndTheOrderBoxes();
    void fieldRewritesReachEveryLine_data();
    void fieldRewritesReachEveryLine();
    void longTextsAreCutOnPost();
    void shippingExitTotalsAsTheRecompute();
};

// Field positions are a contract, because lines are also read and written by index. A field
// inserted in the middle moves those after it, and the fixed positions checked here catch that.
void SaleEngineTest::recordHasFiftyFieldsInOrder() {
    QCOMPARE(SaleLineFields::name(0), u"ID");
    QCOMPARE(SaleLineFields::name(10), u"KU_CUN_SHU_LIANG");
    QCOMPARE(SaleLineFields::name(11), u"ID1");
    QCOMPARE(SaleLineFields::name(26), u"Tax_Name1");
    QCOMPARE(SaleLineFields::name(49), u"JIN_JIA");
    // The last field is 49. An index one past the end gives an empty name instead of reading
    // outside the table.
    QCOMPARE(SaleLineFields::name(50), QString());
    // The lookup ignores case: the lower-case spelling still finds the field at 34.
    QCOMPARE(SaleLineFields::indexOf(QStringLiteral("tax_value3")), 34);
    QCOMPARE(SaleLineFields::kind(5), FieldKind::Float);
    QCOMPARE(SaleLineFields::kind(10), FieldKind::Currency);
    QCOMPARE(SaleLineFields::kind(43), FieldKind::Integer);
    QCOMPARE(SaleLineFields::kind(46), FieldKind::DateTime);
    // Counting the fields shown as money catches one that gains or loses the format by accident.
    // The cost price is checked by itself because it is a money value that is shown without it.
    int shown = 0;
    for (int f = 0; f < SaleLineFields::Count; ++f)
        shown += SaleLineFields::showsMoneyFormat(f) ? 1 : 0;
    QCOMPARE(shown, 19);
    QVERIFY(!SaleLineFields::showsMoneyFormat(SaleLineFields::indexOf(QStringLiteral("JIN_JIA"))));
}

void SaleEngineTest::recordConvertsOnSetValue() {
    SaleLine line;
    QVERIFY(line.setValue(QStringLiteral("ZONG_JIN_E"), 12.34567));
    QCOMPARE(line.ZONG_JIN_E, M("12.3457"));  // a money field keeps four decimals
    QVERIFY(line.setValue(QStringLiteral("SHU_LIANG"), 1.23456789));
    QCOMPARE(line.SHU_LIANG, 1.23456789);  // a double keeps its precision
    QVERIFY(line.setValue(QStringLiteral("JIN_JIA"), QStringLiteral("7.5")));
    QCOMPARE(line.JIN_JIA, M("7.5"));
    // Text that is not a number is reported by a false return, so callers that take typed or
    // stored values have to look at the result.
    QVERIFY(!line.setValue(QStringLiteral("JIN_JIA"), QStringLiteral("abc")));
    QVERIFY(line.setValue(QStringLiteral("CAN_YU_DA_ZHE"), 1));
    QVERIFY(line.CAN_YU_DA_ZHE);
    // The item id is a text field, so the integer 57 is stored as "57". This is also why the fake
    // facts are keyed by strings.
    QVERIFY(line.setValue(QStringLiteral("ID1"), 57));
    QCOMPARE(line.ID1, u"57");
    QCOMPARE(line.value(QStringLiteral("ID1")).toString(), u"57");
    // Fields that were not set above go through this loop too, so setValue must accept the default
    // value of every field, and value must give back something that converts without loss.
    SaleLine copy;
    for (int f = 0; f < SaleLineFields::Count; ++f)
        QVERIFY(copy.setValue(f, line.value(f)));
    QCOMPARE(copy, line);  // field i from field i, as the return window copies lines
}

// The worked line of the recompute: list 20, rate 10, quantity 2, cost 12, commission 0.5,
// ratio 10, one tax of 5 %.
void SaleEngineTest::workedLine() {
    FakeFacts facts;
    facts.commissions[QStringLiteral("7")] = M("0.5");
    PricingRules rules;
    rules.pointsRatio = 10;
    const LineRecompute rc(rules, facts);
    SaleLine l;
    l.ID1 = QStringLiteral("7");
    l.YUAN_JIA = 20;
    l.ZHE_KOU_LV = 10;
    l.SHU_LIANG = 2;
    l.CHENG_BEN_JIA = M("12");
    l.Tax_Rate1 = M("5");
    // The order matters, since later steps read what earlier ones wrote. Price: 20 less 10 % = 18.
    // Gross: 20 x 2 = 40. Net: 18 x 2 = 36, which leaves a discount of 4. Cost: 12 x 2 = 24,
    // commission 0.5 x 2 = 1, profit 36 - 24 - 1 = 11, points 36 / 10 = 3.6 and tax 5 % of 36 =
    // 1.8.
    rc.priceByRate(l);
    rc.gross(l);
    rc.netFromPrice(l);
    rc.costToTaxes(l);
    QCOMPARE(l.SHOU_JIA, 18.0);
    QCOMPARE(l.ZONG_JIN_E, M("40"));
    QCOMPARE(l.SHI_SHOU_JIN_E, 36.0);
    QCOMPARE(l.ZHE_KOU_JIN_E, M("4"));
    QCOMPARE(l.CHENG_BEN_JIN_E, M("24"));
    QCOMPARE(l.TI_CHENG_JIN_E, M("1"));
    QCOMPARE(l.LI_RUN_JIN_E, M("11"));
    QCOMPARE(l.JI_FEN, M("3.6"));
    QCOMPARE(l.Tax_Value1, M("1.8"));
    QCOMPARE(l.Tax_Value2, Money());
    QCOMPARE(l.Tax_Value3, Money());
}

// The list price is 20 in every row. With type 0 the rate is the percentage taken off, so 10 gives
// 20 x 0.90 = 18. With type 1 it is the percentage paid, so 90 gives the same 18. The neutral rate
// is therefore 0 for one type and 100 for the other.
void SaleEngineTest::rateByDiscountType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("takesPart");
    QTest::addColumn<double>("price");
    QTest::newRow("type 0, 10 off") << 0 << 10.0 << true << 18.0;
    QTest::newRow("type 1, 90 paid") << 1 << 90.0 << true << 18.0;
    QTest::newRow("type 1, neutral 100") << 1 << 100.0 << true << 20.0;
    QTest::newRow("no part: list price") << 0 << 10.0 << false << 20.0;
    QTest::newRow("type 0, 15 % of 12.50") << 0 << 15.0 << true << 17.0;
}

void SaleEngineTest::rateByDiscountType() {
    QFETCH(int, type);
    QFETCH(double, rate);
    QFETCH(bool, takesPart);
    QFETCH(double, price);
    FakeFacts facts;
    PricingRules rules;
    rules.discountType = type;
    const LineRecompute rc(rules, facts);
    SaleLine l;
    l.YUAN_JIA = 20;
    l.ZHE_KOU_LV = rate;
    l.CAN_YU_DA_ZHE = takesPart;
    // The rate is used only when the line takes part in discounts. Otherwise the selling price is
    // set to the list price and the rate on the line has no effect.
    rc.priceByParticipation(l);
    QCOMPARE(l.SHOU_JIA, price);
}

// Three rules compete, the most specific first. A member factor above 0 multiplies the net amount
// (3 x 25 = 75), else the item's own points do (2 x 25 = 50), else the net is divided by the ratio
// (25 / 10 = 2.5). The rules replace each other and are not combined: factor 3 with item points 2
// gives 75, not 150.
void SaleEngineTest::points_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("itemPoints");
    QTest::addColumn<double>("memberFactor");
    QTest::addColumn<double>("net");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ratio 10, net 25") << 10.0 << "0" << 0.0 << 25.0 << "2.5";
    QTest::newRow("ratio 3, four decimals") << 3.0 << "0" << 0.0 << 10.0 << "3.3333";
    // A ratio of 0 turns points off. It has to be caught before the division.
    QTest::newRow("ratio 0: no points") << 0.0 << "0" << 0.0 << 25.0 << "0";
    QTest::newRow("item points 2") << 10.0 << "2" << 0.0 << 25.0 << "50";
    QTest::newRow("member factor 3") << 10.0 << "2" << 3.0 << 25.0 << "75";
    QTest::newRow("member factor 0 keeps the item rule") << 10.0 << "2" << 0.0 << 10.0 << "20";
    QTest::newRow("member 0.5 over item points") << 1.0 << "2" << 0.5 << 10.0 << "5";
}

void SaleEngineTest::points() {
    QFETCH(double, ratio);
    QFETCH(QString, itemPoints);
    QFETCH(double, memberFactor);
    QFETCH(double, net);
    QFETCH(QString, expected);
    FakeFacts facts;
    facts.itemPoints[QStringLiteral("7")] = Money::parseOrZero(itemPoints);
    PricingRules rules;
    rules.pointsRatio = ratio;
    // The first value is true in every row, so the rows with factor 0 show that a zero factor
    // falls through to the item's rule instead of giving zero points.
    const LineRecompute rc(rules, facts, MemberPoints{true, memberFactor});
    SaleLine l;
    l.ID1 = QStringLiteral("7");
    l.SHI_SHOU_JIN_E = net;
    rc.points(l);
    QCOMPARE(l.JI_FEN, Money::parseOrZero(expected));
}

// Both rows tax a net amount of 100 at 10 % and 5 %. Simple mode takes each rate from the net: 10
// and 5. Compound mode takes the second rate from the net plus the first tax: 5 % of 110 = 5.5.
// The third rate is left unset and gives 0 in both.
void SaleEngineTest::taxes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("v1");
    QTest::addColumn<QString>("v2");
    QTest::addColumn<QString>("v3");
    QTest::newRow("simple") << 0 << "10"
                            << "5"
                            << "0";
    QTest::newRow("compound") << 1 << "10"
                              << "5.5"
                              << "0";
}

void SaleEngineTest::taxes() {
    QFETCH(int, mode);
    FakeFacts facts;
    PricingRules rules;
    rules.taxMode = mode;
    const LineRecompute rc(rules, facts);
    SaleLine l;
    l.SHI_SHOU_JIN_E = 100;
    l.Tax_Rate1 = M("10");
    l.Tax_Rate2 = M("5");
    rc.taxes(l);
    // The amounts are compared as text, so the expected values must be written the way
    // toPlainString prints them, without trailing zeros: "10", not "10.0000".
    QTEST(l.Tax_Value1.toPlainString(), "v1");
    QTEST(l.Tax_Value2.toPlainString(), "v2");
    QTEST(l.Tax_Value3.toPlainString(), "v3");
}

// Each line has a list price of 10 and a cost of 9, and an empty message means that it passes. The
// rows about price allow negative stock, so that only the price rules can refuse them.
void SaleEngineTest::lineChecks_data() {
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<bool>("heldOrderOpen");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("takesPart");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("message");
    QTest::newRow("fine") << false << false << "1" << 10.0 << true << 0 << "";
    QTest::newRow("negative stock") << false << false << "-1" << 10.0 << true << 0
                                    << "当前商品库存为负数，不能销售!";
    QTest::newRow("negative stock allowed") << true << false << "-1" << 10.0 << true << 0 << "";
    QTest::newRow("held-order window open") << false << true << "-1" << 10.0 << true << 0 << "";
    QTest::newRow("below cost") << true << false << "1" << 8.0 << true << 0
                                << "690123商品售价低于进价，不能销售!";
    // The comparison with cost is strict: 9 against 9 passes, while 8 is refused. A price of 0 in
    // the next row is let through although it is below cost, because a gift is sold at 0.
    QTest::newRow("equal to cost passes") << true << false << "1" << 9.0 << true << 0 << "";
    QTest::newRow("gift at 0 passes") << true << false << "1" << 0.0 << true << 0 << "";
    QTest::newRow("no part, discounted")
        << true << false << "1" << 9.5 << false << 0 << "此商品未参与打折，不能打折!";
    // 9.5 differs from the list price of 10, which is refused at retail for an item that takes no
    // part in discounts. Under the member price type the same difference is allowed.
    QTest::newRow("no part, member price type") << true << false << "1" << 9.5 << false << 1 << "";
}

void SaleEngineTest::lineChecks() {
    QFETCH(bool, allowNegative);
    QFETCH(bool, heldOrderOpen);
    QFETCH(QString, stock);
    QFETCH(double, price);
    QFETCH(bool, takesPart);
    QFETCH(int, priceType);
    QFETCH(QString, message);
    SaleLine l;
    l.TIAO_MA = QStringLiteral("690123");
    l.KU_CUN_SHU_LIANG = Money::parseOrZero(stock);
    l.YUAN_JIA = 10;
    l.SHOU_JIA = price;
    l.JIN_JIA = M("9");
    l.CAN_YU_DA_ZHE = takesPart;
    LineCheckRules rules;
    rules.allowNegativeStock = allowNegative;
    // Skipping the check and allowing negative stock are separate switches, and either one alone
    // lets a line with stock -1 pass.
    rules.stockCheckSkipped = heldOrderOpen;
    rules.priceType = priceType;
    QCOMPARE(Check_Sale_Line(l, rules).message, message);
}

// A label is read as flag, item code, value and a trailing digit. 8800078012505 splits into 88,
// 00078, 01250 and 5, and with 3 integer and 2 decimal digits 01250 reads as 12.50. The mode
// decides whether that is returned as amount or weight; the other one stays 0.
void SaleEngineTest::scaleLabels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("weightMode");
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<int>("decimalDigits");
    QTest::addColumn<int>("valueDigits");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("weight");
    QTest::newRow("money") << "8800078012505" << false << 3 << 2 << 5 << true << "00078"
                           << "12.5"
                           << "0";
    QTest::newRow("weight") << "8800078012505" << true << 3 << 2 << 5 << true << "00078"
                            << "0"
                            << "12.5";
    QTest::newRow("weight, 3 decimals") << "88000780013757" << true << 3 << 3 << 6 << true << "00078"
                                        << "0"
                                        << "1.375";
    // Flag 2, code 5, value 5 and trailing digit 1 make 13 characters, so a text of 12 is not
    // taken as a label and nothing is split from it.
    QTest::newRow("twelve characters") << "880007801250" << false << 3 << 2 << 5 << false << ""
                                       << "0"
                                       << "0";
    QTest::newRow("another flag") << "2100078012507" << false << 3 << 2 << 5 << false << ""
                                  << "0"
                                  << "0";
    // A value of zero is still a label, with its code and with both amounts at 0. What quantity
    // such a label sells is decided at item entry.
    QTest::newRow("value 0") << "8800078000007" << false << 3 << 2 << 5 << true << "00078"
                             << "0"
                             << "0";
    // The cut follows the integer and decimal digits, not the value digits. 3 + 3 takes six
    // characters, 012505, so the trailing digit becomes part of the value and gives 12.505.
    QTest::newRow("value from trailing digit") << "8800078012505" << false << 3 << 3 << 5 << true << "00078"
                                               << "12.505"
                                               << "0";
}

void SaleEngineTest::scaleLabels() {
    QFETCH(QString, text);
    QFETCH(bool, weightMode);
    QFETCH(int, integerDigits);
    QFETCH(int, decimalDigits);
    QFETCH(int, valueDigits);
    ScaleLayout layout;
    layout.enabled = true;
    layout.moneyMode = !weightMode;
    layout.weightMode = weightMode;
    layout.integerDigits = integerDigits;
    layout.decimalDigits = decimalDigits;
    layout.valueDigits = valueDigits;
    const ScaleLabel label = Split_Scale_Label(layout, text);
    QTEST(label.isLabel, "isLabel");
    QTEST(label.itemCode, "code");
    QTEST(label.amount.toPlainString(), "amount");
    QTEST(label.weight.toPlainString(), "weight");

    // With the layout switched off, the same text must be treated as an ordinary code, whatever it
    // looks like.
    layout.enabled = false;
    QVERIFY(!Split_Scale_Label(layout, text).isLabel);
}

// Gross 100 taking part with discount 10, gross 50 taking none; taxes 6.5; shipping 5.
void SaleEngineTest::totalsOfTheOpenSale() {
    SaleLine a;
    a.SHU_LIANG = 1;
    a.ZONG_JIN_E = M("100");
    a.ZHE_KOU_JIN_E = M("10");
    a.CAN_YU_DA_ZHE = true;
    a.Tax_Value1 = M("5");
    a.CAN_YU_JI_FEN = true;
    a.JI_FEN = M("9");
    SaleLine b;
    b.SHU_LIANG = 2;
    b.ZONG_JIN_E = M("50");
    b.Tax_Value2 = M("1.5");
    b.JI_FEN = M("5");  // takes no part in points: left out
    OrderValues order;
    order.shipping = M("5");
    // Quantity 1 + 2 = 3 and subtotal 100 + 50 = 150. The tax rate is the tax as a percentage of
    // the subtotal, cut to two decimals: 6.5 / 150 = 4.33 %. The total is 150 - 10 + 6.5 + 5 =
    // 151.5, with the shipping read from the order box.
    Recompute_Totals({a, b}, order);
    QCOMPARE(order.quantity, M("3"));
    QCOMPARE(order.subtotal, M("150"));
    QCOMPARE(order.discount, M("10"));
    QCOMPARE(order.tax, M("6.5"));
    QCOMPARE(order.taxRate, M("4.33"));
    QCOMPARE(order.points, M("9"));
    QCOMPARE(order.total, M("151.5"));

    // A gift's discount is off the total, not part of the order discount.
    SaleLine gift = a;
    gift.ZHE_KOU_JIN_E = M("100");
    // The note is what marks a line as a gift. The copy still has the discount flag of line a, yet
    // its 100 stays out of the order discount.
    gift.BEI_ZHU = Gift_Note;
    // The gift adds 100 gross, takes the same 100 off and keeps its tax of 5, so the total grows
    // by 5 only: 250 - 10 - 100 + 11.5 + 5 = 156.5.
    Recompute_Totals({a, b, gift}, order);
    QCOMPARE(order.discount, M("10"));
    QCOMPARE(order.total, M("156.5"));

    const OrderValues before = order;
    Recompute_Totals({}, order);  // an empty sale leaves the boxes to the data-change handler
    QCOMPARE(order.total, before.total);
}

// A line that takes no part in discounts but carries its own discount (a member price):
// the total takes it off too.
void SaleEngineTest::totalsSubtractTheOwnDiscountOfOtherLines() {
    SaleLine a;
    a.SHU_LIANG = 1;
    a.ZONG_JIN_E = M("20");
    a.ZHE_KOU_JIN_E = M("5");
    OrderValues order;
    Recompute_Totals({a}, order);
    // The discount box shows 0 while the total is 20 - 5 = 15. The total therefore cannot be
    // rebuilt from the order boxes alone; it needs the lines.
    QCOMPARE(order.discount, Money());
    QCOMPARE(order.total, M("15"));
}

// The list price is 20 in every row. At retail the order rate sets the price. At member price the
// rate is worked out from the price instead: 15 of 20 is 25 off for type 0 and 75 paid for type 1,
// and the order rate is ignored.
void SaleEngineTest::itemEntryPrices_data() {
    QTest::addColumn<int>("discountType");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("orderRate");
    QTest::addColumn<QString>("memberPrice");
    QTest::addColumn<bool>("takesPart");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::newRow("retail, rate 10, type 0") << 0 << 0 << "10"
                                             << "15" << true << 10.0 << 18.0;
    QTest::newRow("retail, rate 10, type 1") << 1 << 0 << "10"
                                             << "15" << true << 10.0 << 2.0;
    QTest::newRow("retail, takes no part") << 0 << 0 << "10"
                                           << "15" << false << 10.0 << 20.0;
    QTest::newRow("member price") << 0 << 1 << "10"
                                  << "15" << true << 25.0 << 15.0;
    QTest::newRow("member price, type 1") << 1 << 1 << "100"
                                          << "15" << true << 75.0 << 15.0;
    // The line records the rate the member price would give, but an item that takes no part in
    // discounts is entered at its list price of 20.
    QTest::newRow("member price, no part") << 0 << 1 << "10"
                                           << "15" << false << 25.0 << 20.0;
    // A member price of 0 counts as not set. The item is sold at 20 with rate 0, and the order
    // rate of 10 is not applied in its place.
    QTest::newRow("member price 0: retail") << 0 << 1 << "10"
                                            << "0" << true << 0.0 << 20.0;
}

void SaleEngineTest::itemEntryPrices() {
    QFETCH(int, discountType);
    QFETCH(int, priceType);
    QFETCH(QString, orderRate);
    QFETCH(QString, memberPrice);
    QFETCH(bool, takesPart);
    StationSettings settings;
    settings.Discount_Type = discountType;
    // The engine asks the facts while items are entered, so they must outlive it. Declaring them
    // before the engine ensures this, and every engine test keeps that order.
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    // Price type and order rate are read at entry, so both are set before the item is entered.
    engine.header().priceType = priceType;
    engine.order().discountRate = Money::parseOrZero(orderRate);
    ItemRow i = item(7, "20", "1");
    i.HUI_YUAN_JIA = Money::parseOrZero(memberPrice);
    i.CAN_YU_DA_ZHE = takesPart;
    QVERIFY(engine.enterItem(i, {}));
    const SaleLine& l = engine.lines().at(0);
    QTEST(l.ZHE_KOU_LV, "rate");
    QTEST(l.SHOU_JIA, "price");
    // The line keeps the price type of the sale even where it fell back to the list price.
    QCOMPARE(l.JIA_GE_LEI_XING, priceType);
    QCOMPARE(l.ZONG_JIN_E, M("20"));
    QCOMPARE(l.SHI_SHOU_JIN_E, l.SHOU_JIA);
    QCOMPARE(l.YE_WU_LEI_XING, u"0");
}

// A money label gives the amount, and the quantity is worked back from it and cut, not rounded, to
// two decimals: 12.50 / 3 = 4.1666 gives 4.16. The gross stays at the 12.50 on the label and is
// not recomputed as 4.16 x 3 = 12.48. A weight label works forward: 12.5 x 3 = 37.5.
void SaleEngineTest::weighedItemEntry_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("weightMode");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("gross");
    QTest::newRow("12.50 at 3.00") << "8800078012505" << false << "3" << 4.16 << "12.5";
    QTest::newRow("12.50 at 5.00") << "8800078012505" << false << "5" << 2.5 << "12.5";
    QTest::newRow("10.00 at 3.00") << "8800078010007" << false << "3" << 3.33 << "10";
    QTest::newRow("weight 12.5") << "8800078012505" << true << "3" << 12.5 << "37.5";
    QTest::newRow("value 0: one unit") << "8800078000007" << false << "3" << 1.0 << "3";
    // There is no price to divide by, so the quantity is 0 while the amount on the label is still
    // charged.
    QTest::newRow("retail price 0") << "8800078012505" << false << "0" << 0.0 << "12.5";
}

void SaleEngineTest::weighedItemEntry() {
    QFETCH(QString, label);
    QFETCH(bool, weightMode);
    QFETCH(QString, retail);
    StationSettings settings;
    settings.Scale_Enabled = true;
    settings.Scale_Money_Code_Mode = !weightMode;
    settings.Scale_Weight_Code_Mode = weightMode;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    ItemRow i = item(78, "0");
    i.LING_SHOU_JIA = Money::parseOrZero(retail);
    // The test sets no digit counts, so the defaults of the station settings have to read 01250 as
    // 12.50. The engine gets the item row and the split label side by side; the item is not looked
    // up from the label's code here.
    QVERIFY(engine.enterItem(i, Split_Scale_Label(ScaleLayout::fromSettings(settings), label)));
    const SaleLine& l = engine.lines().at(0);
    QTEST(l.SHU_LIANG, "quantity");
    QTEST(l.ZONG_JIN_E.toPlainString(), "gross");
    // The 0.02 between 12.50 and 4.16 x 3 must not turn up as a discount. Net and gross are both
    // the label's amount.
    QCOMPARE(l.ZHE_KOU_JIN_E, Money());
    QCOMPARE(Money::fromDouble(l.SHI_SHOU_JIN_E), l.ZONG_JIN_E);
}

void SaleEngineTest::secondScanAddsToTheLine() {
    StationSettings settings;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    // The spy counts signals, so an entry that announced the line and the totals separately would
    // fail the count at the end.
    QSignalSpy changed(&engine, &SaleEngine::changed);
    ItemRow i = item(7, "20", "12");
    i.TI_CHENG = M("0.5");  // read with the item's row
    QVERIFY(engine.enterItem(i, {}));
    QVERIFY(engine.enterItem(item(8, "5"), {}));
    QVERIFY(engine.enterItem(i, {}));  // the current line holds item 8: the first line of item 7 grows
    QCOMPARE(engine.lines().count(), 2);
    QCOMPARE(engine.lines().current(), 0);
    const SaleLine& l = engine.lines().at(0);
    QCOMPARE(l.SHU_LIANG, 2.0);
    QCOMPARE(l.ZONG_JIN_E, M("40"));
    QCOMPARE(l.CHENG_BEN_JIN_E, M("24"));
    // The fake holds no commission in this test, so the 1 can only come from the 0.5 in the item
    // row, times 2.
    QCOMPARE(l.TI_CHENG_JIN_E, M("1"));
    QCOMPARE(l.KU_CUN_SHU_LIANG, M("8"));
    QCOMPARE(engine.order().quantity, M("3"));
    QCOMPARE(engine.order().total, M("45"));
    QCOMPARE(changed.count(), 3);  // one change per entry
}

void SaleEngineTest::secondScanWithoutAccumulatingAddsALine() {
    StationSettings settings;
    settings.Accumulate_Quantity = false;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    const ItemRow i = item(7, "20");
    QVERIFY(engine.enterItem(i, {}));
    QVERIFY(engine.enterItem(i, {}));
    QCOMPARE(engine.lines().count(), 2);
    // The item row says 10 on both scans. The engine itself takes off what earlier lines of the
    // same item have sold: 10 - 1 = 9, then 10 - 1 - 1 = 8.
    QCOMPARE(engine.lines().at(0).KU_CUN_SHU_LIANG, M("9"));
    QCOMPARE(engine.lines().at(1).KU_CUN_SHU_LIANG, M("8"));  // stock less both lines
}

void SaleEngineTest::secondScanPricesByTheOrderRate() {
    StationSettings settings;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    const ItemRow i = item(7, "20");
    QVERIFY(engine.enterItem(i, {}));
    // The second scan reprices the whole line, not just the added unit. The first unit was entered
    // at 20, yet both end at 18, which gives 36 net and 4 discount.
    engine.order().discountRate = M("10");
    QVERIFY(engine.enterItem(i, {}));
    const SaleLine& l = engine.lines().at(0);
    QCOMPARE(l.ZHE_KOU_LV, 10.0);
    QCOMPARE(l.SHOU_JIA, 18.0);
    QCOMPARE(l.ZHE_KOU_JIN_E, M("4"));
    QCOMPARE(l.SHI_SHOU_JIN_E, 36.0);
}

// A line rung at retail, scanned again once the sale is at member prices (a recalled member's
// sale joined it), is sold at the member price with the rate that price gives: its type, price
// and rate agree, so an order discount prices it from the member price.
void SaleEngineTest::secondScanTakesThePriceTypesPrice_data() {
    QTest::addColumn<int>("discountType");
    QTest::addColumn<bool>("takesPart");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::newRow("type 0") << 0 << true << 25.0 << 15.0;
    QTest::newRow("type 1") << 1 << true << 75.0 << 15.0;
    // On this path the flag does not hold the price at list: the second scan gives 15, whereas a
    // first entry at member price leaves such an item at 20.
    QTest::newRow("takes no part in discounts") << 0 << false << 25.0 << 15.0;
}

void SaleEngineTest::secondScanTakesThePriceTypesPrice() {
    QFETCH(int, discountType);
    QFETCH(bool, takesPart);
    StationSettings settings;
    settings.Discount_Type = discountType;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    ItemRow i = item(7, "20");
    i.HUI_YUAN_JIA = M("15");
    i.CAN_YU_DA_ZHE = takesPart;
    QVERIFY(engine.enterItem(i, {}));
    QCOMPARE(engine.lines().at(0).SHOU_JIA, 20.0);
    // The switch comes between the scans, so the first unit was priced at retail and the merged
    // line has to move over as a whole: gross 20 x 2 = 40, net 15 x 2 = 30, discount 10.
    engine.header().priceType = 1;
    QVERIFY(engine.enterItem(i, {}));
    const SaleLine& l = engine.lines().at(0);
    QCOMPARE(l.JIA_GE_LEI_XING, 1);
    QTEST(l.SHOU_JIA, "price");
    QTEST(l.ZHE_KOU_LV, "rate");
    QCOMPARE(l.ZONG_JIN_E, M("40"));
    QCOMPARE(l.ZHE_KOU_JIN_E, M("10"));
    QCOMPARE(l.SHI_SHOU_JIN_E, 30.0);
    // The total is 30 in the row that takes no part in discounts as well, because the totals take
    // off a line's own discount even when it is not counted in the order discount.
    QCOMPARE(engine.order().total, M("30"));
}

void SaleEngineTest::memberExemptionOnlyWhenCarried() {
    StationSettings settings;
    FakeFacts facts;
    facts.rates[QStringLiteral("增值税")] = M("13");
    SaleEngine engine(settings, facts);
    ItemRow i = item(7, "100");
    i.SHUI_LV1 = QStringLiteral("增值税");
    engine.header().cardNumber = QStringLiteral("M001");
    // The member has a card but the exemption flag is false, so 13 % of 100 is charged. Having a
    // member on the sale is not enough to drop the tax.
    engine.setMember(SaleMember{QStringLiteral("M001"), 0, false, {}});
    QVERIFY(engine.enterItem(i, {}));
    QCOMPARE(engine.lines().at(0).Tax_Value1, M("13"));
    QCOMPARE(engine.lines().at(0).BEI_ZHU, QString());

    engine.setMember(SaleMember{QStringLiteral("M001"), 0, true, {}});
    QVERIFY(engine.enterItem(item(8, "50"), {}));
    // Scanning item 7 again recomputes its existing line under the exempt member. The tax of 13
    // goes to 0 and the note is written on the line.
    QVERIFY(engine.enterItem(i, {}));
    const SaleLine& l = engine.lines().at(0);
    QCOMPARE(l.Tax_Rate1, M("13"));  // the rate stays, the amount goes
    QCOMPARE(l.Tax_Value1, Money());
    QCOMPARE(l.BEI_ZHU, u"免税");

    facts.disabled.insert(QStringLiteral("增值税"));  // item entry takes enabled taxes only
    engine.setMember(std::nullopt);
    QVERIFY(engine.enterItem(item(9, "10"), {}));
    i.ID = 9;
    i.SHUI_LV1 = QStringLiteral("增值税");
    QVERIFY(engine.enterItem(i, {}));
    // The repeated scan of item 7 added no line, so the lines are items 7, 8 and 9 and index 2 is
    // the one with id 9.
    QCOMPARE(engine.lines().at(2).Tax_Rate1, Money());
}

void SaleEngineTest::giftCardLine() {
    StationSettings settings;
    settings.Discount_Type = 1;
    settings.Points_Ratio = 10;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    engine.header().salesman = QStringLiteral(" 01 ");
    // With type 1 a rate of 50 would halve the price. The line gets the neutral rate of 100
    // instead and stays at 200.
    engine.order().discountRate = M("50");  // a gift card is never priced by the order rate
    QVERIFY(engine.enterGiftCard(GiftCardRow{QStringLiteral("GC-1"), M("200")}));
    const SaleLine& l = engine.lines().at(0);
    // A gift card has no item row behind it, only a number and a value. The line gets the fixed id
    // -1 and takes the card number as its name.
    QCOMPARE(l.ID1, u"-1");
    QCOMPARE(l.PIN_MING, u"GC-1");
    QCOMPARE(l.SHU_LIANG, 1.0);
    QCOMPARE(l.ZHE_KOU_LV, 100.0);
    QCOMPARE(l.SHOU_JIA, 200.0);
    QCOMPARE(l.SHI_SHOU_JIN_E, 200.0);
    // There is no cost and no commission to take off, so the whole net amount is profit. Points
    // still follow the ratio: 200 / 10 = 20.
    QCOMPARE(l.LI_RUN_JIN_E, M("200"));
    QCOMPARE(l.JI_FEN, M("20"));
    // The salesman is entered with blanks around it and is stored trimmed.
    QCOMPARE(l.XIAO_SHOU_YUAN, u"01");
    QVERIFY(l.CAN_YU_DA_ZHE && l.CAN_YU_JI_FEN && !l.CAN_YU_TI_CHENG);
}

void SaleEngineTest::refusedLinesAndTheOrderBoxes() {
    StationSettings settings;
    settings.Allow_Negative_Stock = false;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    QSignalSpy refused(&engine, &SaleEngine::lineRefused);

    ItemRow scarce = item(1, "10");
    // The check looks at the stock left after the sale: 0 - 1 = -1 is refused, although the item
    // itself is not negative yet.
    scarce.KU_CUN_SHU_LIANG = Money();
    QVERIFY(!engine.enterItem(scarce, {}));
    QCOMPARE(engine.lines().count(), 0);
    QCOMPARE(refused.count(), 1);
    bool heldOrderOpen = true;
    // The engine calls this function when it checks a line and does not keep an earlier answer, so
    // changing the captured flag is enough to switch the stock check.
    engine.setStockCheckSkipped([&] { return heldOrderOpen; });
    QVERIFY(engine.enterItem(scarce, {}));
    engine.deleteLine(0);
    // The held-order window closed again: the checks below are the sales window's own.
    heldOrderOpen = false;

    // Below cost: the line is refused and the order discount goes back to neutral on all lines.
    QVERIFY(engine.enterItem(item(2, "100", "50"), {}));
    // 100 less 20 % is 80, still above the cost of 50, so the existing line accepts the rate. The
    // order box is set separately below, because the next entry reads its rate from there.
    engine.applyOrderRate(M("20"));
    QCOMPARE(engine.lines().at(0).SHOU_JIA, 80.0);
    engine.order().discountRate = M("20");
    QVERIFY(!engine.enterItem(item(3, "10", "9"), {}));  // 8 is below its cost of 9
    QCOMPARE(refused.count(), 2);
    // The spy stores signal arguments as QVariant, so the LineCheck has to be unpacked before its
    // message can be read.
    QCOMPARE(refused.last().first().value<LineCheck>().message, u"6903商品售价低于进价，不能销售!");
    QCOMPARE(engine.lines().count(), 1);
    // The refusal of one item also undoes the discount on the others: the line priced at 80 is
    // back at 100, and the box returns to 0, the neutral rate of type 0.
    QCOMPARE(engine.lines().at(0).SHOU_JIA, 100.0);
    QCOMPARE(engine.order().discountRate, Money());
    QCOMPARE(engine.order().total, M("100"));

    // A discount on a line that takes none: the discount boxes return to the last recompute.
    ItemRow fixed = item(4, "10");
    fixed.CAN_YU_DA_ZHE = false;
    QVERIFY(engine.enterItem(fixed, {}));
    QCOMPARE(engine.lines().at(1).SHOU_JIA, 10.0);
    // These two values stand for a discount just typed into the boxes. The refusal below has to
    // replace both, so they differ from what the last recompute gave.
    engine.order().discountRate = M("30");
    engine.order().discount = M("99");
    // The edit works on the line first and the checks follow. 9 differs from the list price of 10
    // on an item without discounts, so updateLine returns false and the line shows 10 again.
    QVERIFY(!engine.updateLine(1, [](SaleLine& l, const LineRecompute&) { l.SHOU_JIA = 9; }));
    QCOMPARE(engine.lines().at(1).SHOU_JIA, 10.0);
    QCOMPARE(refused.last().first().value<LineCheck>().result, LineCheck::Result::NoDiscount);
    QCOMPARE(engine.order().discountRate, Money());
    QCOMPARE(engine.order().discount, Money());
}

// The member's card, the salesman and the like are written into every line, also into a line
// the checks would refuse now (taken in while the held-order window was open): the text is no
// price, so nothing is refused, no message is shown and the order discount stays.
void SaleEngineTest::fieldRewritesReachEveryLine_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("stock");
    QTest::addColumn<bool>("takesPart");
    // The first three rows hold lines that the checks would refuse if they ran: one has stock -1,
    // two are sold at 40 against a list price of 50 while taking no part in discounts. The last
    // row is the ordinary case.
    QTest::newRow("card, line of an item out of stock") << "HUI_YUAN_KA_HAO"
                                                        << "M001" << -1 << true;
    QTest::newRow("card, no-discount line at the order's price") << "HUI_YUAN_KA_HAO"
                                                                 << "M001" << 5 << false;
    QTest::newRow("salesman, no-discount line at the order's price") << "XIAO_SHOU_YUAN"
                                                                     << "S1" << 5 << false;
    QTest::newRow("card, a line the checks pass") << "HUI_YUAN_KA_HAO"
                                                  << "M001" << 5 << true;
}

void SaleEngineTest::fieldRewritesReachEveryLine() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, stock);
    QFETCH(bool, takesPart);
    StationSettings settings;
    settings.Allow_Negative_Stock = false;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    QVERIFY(engine.enterItem(item(1, "100"), {}));
    engine.applyOrderRate(M("20"));
    engine.order().discountRate = M("20");
    // Taken in from a held sale: the checks of the sales window do not hold it.
    bool heldOrderOpen = true;
    engine.setStockCheckSkipped([&] { return heldOrderOpen; });
    ItemRow other = item(2, "50");
    other.KU_CUN_SHU_LIANG = Money::fromUnits(stock + 1);
    other.CAN_YU_DA_ZHE = takesPart;
    // Copying an existing line gives a complete record. The fields set below must agree with each
    // other, as nothing is entered here: 50 less 20 % = 40, gross 50, discount 10, net 40.
    SaleLine held = engine.lines().at(0);
    held.ID1 = QStringLiteral("2");
    held.TIAO_MA = other.TIAO_MA;
    held.YUAN_JIA = 50;
    held.SHOU_JIA = 40;
    held.ZHE_KOU_LV = 20;
    held.CAN_YU_DA_ZHE = takesPart;
    held.KU_CUN_SHU_LIANG = Money::fromUnits(stock);
    held.ZONG_JIN_E = M("50");
    held.ZHE_KOU_JIN_E = M("10");
    held.SHI_SHOU_JIN_E = 40;
    QVERIFY(engine.appendLines({held}).isEmpty());
    heldOrderOpen = false;
    QSignalSpy refused(&engine, &SaleEngine::lineRefused);
    // Lines and total are saved after the held line has joined, so the comparison below shows only
    // what the rewrite changed.
    const QVector<SaleLine> before = engine.lines().lines();
    const Money total = engine.order().total;

    engine.rewriteField(SaleLineFields::indexOf(field), value);
    QCOMPARE(refused.count(), 0);
    for (int row = 0; row < before.size(); ++row) {
        // The expected line is the old one with a single field set. Comparing the whole record
        // also catches a rewrite that reprices the line or touches its stock.
        SaleLine expected = before[row];
        QVERIFY(expected.setValue(field, value));
        QCOMPARE(engine.lines().at(row), expected);
    }
    QCOMPARE(engine.order().discountRate, M("20"));
    QCOMPARE(engine.order().total, total);
}

void SaleEngineTest::longTextsAreCutOnPost() {
    StationSettings settings;
    FakeFacts facts;
    SaleEngine engine(settings, facts);
    ItemRow i = item(1, "1");
    i.PIN_MING = QString(100, QChar(0x725B));  // 100 x 牛: 300 bytes
    QVERIFY(engine.enterItem(i, {}));
    // The limit counts UTF-8 bytes, not characters: 85 x 3 = 255 bytes, and one more character
    // would need 258. The cut falls between characters, so none is split.
    QCOMPARE(engine.lines().at(0).PIN_MING.size(), 85);
}

// Leaving the shipping box: subtotal - discount + tax + shipping, the taxes included.
void SaleEngineTest::shippingExitTotalsAsTheRecompute() {
    StationSettings settings;
    FakeFacts facts;
    facts.rates[QStringLiteral("增值税")] = M("10");
    SaleEngine engine(settings, facts);
    ItemRow i = item(1, "100");
    i.SHUI_LV1 = QStringLiteral("增值税");
    QVERIFY(engine.enterItem(i, {}));
    QCOMPARE(engine.order().total, M("110"));
    // Shipping is rounded to two decimals before it is added: 5.555 becomes 5.56, and 110 + 5.56 =
    // 115.56. Adding the raw value would leave the box and the total apart.
    engine.setShipping(M("5.555"));
    QCOMPARE(engine.order().shipping, M("5.56"));
    QCOMPARE(engine.order().total, M("115.56"));
    QVERIFY(engine.enterItem(item(2, "10"), {}));
    QCOMPARE(engine.order().total, M("125.56"));  // the recompute keeps the shipping
}

// The guiless main creates only a core application, so the tests run without a display. The moc
// include after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(SaleEngineTest)
#include "sale_engine_test.moc"
