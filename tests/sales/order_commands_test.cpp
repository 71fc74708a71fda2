/*
 * Drives a sale engine through the boxes and commands that price a whole order, then checks that
 * the lines, the order values and the prompts agree. A test builds its own EngineFixture, adds
 * lines, hands typed text to a leave...Box call or a command, and reads the result back from
 * f.line, engine->order() and f.prompts. Discount type 0 reads a rate as the percent taken off,
 * type 1 as the percent still paid, so several tables run the same sale under both. Expected
 * figures are written as decimal text and parsed to Money, and prices kept as double are mostly
 * converted before they are compared, so a binary remainder cannot decide a test.
 */
#include "EngineFixture.h"
#include "core/base/NumberHelpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The items of the fixture's lines by their ids (1: 100.00, 2: 200.00), and 3 at 50.00.
ItemRow item(int id) {
    // Ids other than 1 and 2 fall through to 50.00. The barcode is 690 followed by the id, so id 2
    // gives 6902. The item takes part in discounts, so an item scanned into a discounted order is
    // priced at the order's rate.
    ItemRow i;
    i.ID = id;
    i.TIAO_MA = u"690"_s + QString::number(id);
    i.LING_SHOU_JIA = Money::fromUnits(id == 1 ? 100 : id == 2 ? 200 : 50);
    i.CAN_YU_DA_ZHE = true;
    i.KU_CUN_SHU_LIANG = Money::fromUnits(100);
    return i;
}

}  // namespace

// The order commands of the sale engine: the whole-order discount by amount and by rate, the
// employee's limit, the total override with its cut, round and restore commands, typed points
// and promo codes.
class OrderCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its table by name: amountPath_data fills the rows and amountPath
    // then runs once for each of them. A renamed slot needs its _data slot renamed with it, or
    // QFETCH finds no columns.
    void amountPath_data();
    void amountPath();
    void ratePathRoundsPrices_data();
    void ratePathRoundsPrices();
    void limitRefusesAndBoxesGoBack_data();
    void limitRefusesAndBoxesGoBack();
    void limitHoldsOnAnEmptySale_data();
    void limitHoldsOnAnEmptySale();
    void unreadableRateUnderTypeOne();
    void unreadableBoxChangesNothing_data();
    void unreadableBoxChangesNothing();
    void applicationIsAllOrNothing();
    void giftAndTaxFreeLines();
    void noLineTakesPart();
    void totalOverride_data();
    void totalOverride();
    void unchangedTotalChangesNothing();
    void overrideWithTaxesGivesTheWantedTotal();
    void cutAndRound_data();
    void cutAndRound();
    void restoreTotal();
    void typedPoints_data();
    void typedPoints();
    void orderBoxBeyondTheColumns_data();
    void orderBoxBeyondTheColumns();
    void promoCode_data();
    void promoCode();
    void promoCodeMarks();
    void oneChangeSignalPerCommand();
    void neverDearerThanItsOwnPrice_data();
    void neverDearerThanItsOwnPrice();
};

// An amount is turned into a rate of two decimals and the rate is applied to the lines. The lines
// here come to 300, so 30 off is 10 percent, giving 10, 12 and 8 on lines of 100, 120 and 80.
void OrderCommandsTest::amountPath_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("discounts");
    QTest::addColumn<QString>("total");
    QTest::newRow("30 off 300") << 0 << u"30"_s << u"10.00"_s << QStringList{u"10"_s, u"12"_s, u"8"_s}
                                << u"270.00"_s;
    // 10 of 300 is 3.333 percent, kept as 3.33. That gives 3.33, 3.996 and 2.664, together 9.99,
    // and the missing 0.01 goes to the line of 120, which ends at 4.006. Without that step the
    // total would be 290.01.
    QTest::newRow("10 off 300: the largest line takes the cent the rate leaves")
        << 0 << u"10"_s << u"3.33"_s << QStringList{u"3.33"_s, u"4.006"_s, u"2.664"_s} << u"290.00"_s;
    // The amounts on the lines are the same as under type 0. The rate box differs, showing the 90
    // percent still paid instead of the 10 taken off.
    QTest::newRow("30 off 300, type 1")
        << 1 << u"30"_s << u"90.00"_s << QStringList{u"10"_s, u"12"_s, u"8"_s} << u"270.00"_s;
    // The typed amount counts as 1.00: a rate of 0.33 gives 0.33, 0.396 and 0.264, which make
    // 0.99, and the line of 120 takes the last cent.
    QTest::newRow("a third of a cent rounds once")
        << 0 << u"1.00005"_s << u"0.33"_s << QStringList{u"0.33"_s, u"0.406"_s, u"0.264"_s} << u"299.00"_s;
    // The currency sign, the full-width digits and the unit after them are all accepted, and the
    // text reads as 30. The results are those of the first row.
    QTest::newRow("a form shops copy")
        << 0 << u"¥３０元"_s << u"10.00"_s << QStringList{u"10"_s, u"12"_s, u"8"_s} << u"270.00"_s;
}

// The order of the three lines matters, since the expected discounts are matched to them by index,
// and the largest line has to be the second one.
void OrderCommandsTest::amountPath() {
    QFETCH(int, type);
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QStringList, discounts);
    QFETCH(QString, total);
    EngineFixture f(type);
    f.add("100");
    f.add("120");
    f.add("80");
    // The base of 300 has to be in the order before an amount is typed, because the amount means
    // nothing except as a share of it.
    f.engine->recomputeTotals();
    QCOMPARE(f.engine->leaveDiscountBox(amount, f.prompts), SaleEngine::BoxExit::Done);
    // The rate is compared as the box shows it, with two decimals. The line discounts below are
    // compared as Money, where a third decimal such as 4.006 still counts.
    QCOMPARE(f.engine->order().discountRate.toString(2), rate);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.line(i).ZHE_KOU_JIN_E, Money::parseOrZero(discounts[i]));
    QCOMPARE(f.engine->order().total.toString(2), total);
    QVERIFY(f.prompts.messages.isEmpty());
}

// 12.50 less 15 percent is 10.625, a price that tells the modes apart. Modes 0, 1 and 2 round to
// fen, jiao and yuan, modes 3, 4 and 5 cut at the same places, and mode 9 leaves the price as it
// is.
void OrderCommandsTest::ratePathRoundsPrices_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("price");
    // addRow takes a printf format, so the doubled sign prints one percent sign and the mode
    // number keeps the row names distinct. The price is a C string, which Qt Test stores as the
    // QString the column declares.
    for (const auto& [mode, price] : std::initializer_list<std::pair<int, const char*>>{
             {0, "10.63"}, {1, "10.6"}, {2, "11"}, {3, "10.62"}, {4, "10.6"}, {5, "10"}, {9, "10.625"}})
        QTest::addRow("15%% off 12.50, mode %d", mode) << 0 << mode << u"12.50"_s << u"15"_s << price;
    // 1.34 x 75% is 1.005 exactly; as a double it lies just below the half.
    QTest::newRow("half at the third decimal rounds up") << 0 << 0 << u"1.34"_s << u"25"_s << u"1.01"_s;
    // 1.15 x 100% is exactly 1.15; as a double it lies just below, and a cut must not move it.
    QTest::newRow("cut keeps an exact price") << 1 << 3 << u"1.15"_s << u"100"_s << u"1.15"_s;
    // 2.30 as a double also lies just below its decimal value, so a cut made on the raw double
    // could lose a whole jiao and give 2.2.
    QTest::newRow("cut to jiao keeps an exact price") << 1 << 4 << u"2.30"_s << u"100"_s << u"2.3"_s;
    // 9.99 at 90 percent is 8.991, and the cut drops everything after the point. Rounding would
    // have given 9.
    QTest::newRow("cut to yuan") << 1 << 5 << u"9.99"_s << u"90"_s << u"8"_s;
    // 5 less 10 percent is 4.50, exactly half a yuan, which goes up to 5. The line therefore ends
    // at its list price although a rate was given.
    QTest::newRow("round to yuan, half") << 0 << 2 << u"5"_s << u"10"_s << u"5"_s;
}

void OrderCommandsTest::ratePathRoundsPrices() {
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, list);
    QFETCH(QString, rate);
    QFETCH(QString, price);
    EngineFixture f(type, mode);
    // The quantity of 2 shows that the unit price is rounded before it is multiplied. In mode 0
    // the line comes to 2 x 10.63 = 21.26, not to 21.25, and its discount is 25.00 - 21.26 = 3.74.
    // The byte array made from the list price lives until the end of this statement, which is as
    // long as the pointer is needed.
    f.add(list.toLatin1().constData(), 2);
    QCOMPARE(f.engine->leaveRateBox(rate, f.prompts), SaleEngine::BoxExit::Done);
    QCOMPARE(Money::fromDouble(f.line(0).SHOU_JIA), Money::parseOrZero(price));
    QCOMPARE(Money::fromDouble(f.line(0).SHI_SHOU_JIN_E), Money::parseOrZero(price) * 2);
    // The discount is the gap between list and final amount, so it includes what the rounding
    // added or took away and is not simply the rate times the list price.
    QCOMPARE(f.line(0).ZHE_KOU_JIN_E, Money::parseOrZero(list) * 2 - Money::parseOrZero(price) * 2);
}

// Under type 0 the limit is the highest rate allowed, under type 1 the lowest. A limit of 0 means
// none is set, and the bounds are then 100 for type 0 and 0 for type 1. An empty message marks a
// row that has to pass.
void OrderCommandsTest::limitRefusesAndBoxesGoBack_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("at the limit passes") << 0 << u"20"_s << false << u"20"_s << u""_s;
    QTest::newRow("above the limit") << 0 << u"20"_s << false << u"20.01"_s << u"打折比率不能超过20。"_s;
    // The limit is a rate, so an amount is checked by the share it makes of the sale: 61 of 300 is
    // 20.33 percent, above 20.
    QTest::newRow("an amount above the limit")
        << 0 << u"20"_s << true << u"61"_s << u"打折比率不能超过20。"_s;
    // The message writes the limit without trailing zeros, 85.5 and not 85.50.
    QTest::newRow("limit written plain") << 0 << u"85.5"_s << false << u"90"_s << u"打折比率不能超过85.5。"_s;
    QTest::newRow("type 1 below the limit")
        << 1 << u"100"_s << false << u"99.99"_s << u"打折比率不能小于100。"_s;
    // A limit of 100 under type 1 leaves no room for a discount, yet the neutral rate must still
    // be accepted, or the box could not be left at all.
    QTest::newRow("type 1, the neutral rate passes") << 1 << u"100"_s << false << u"100"_s << u""_s;
    QTest::newRow("no limit, above 100") << 0 << u"0"_s << false << u"120"_s << u"打折比率不能超过100。"_s;
    // 400 of 300 would be 133.33 percent. The message is the one for a rate, even though an amount
    // was typed.
    QTest::newRow("no limit, amount above the base")
        << 0 << u"0"_s << true << u"400"_s << u"打折比率不能超过100。"_s;
    QTest::newRow("no limit, type 1 below 0") << 1 << u"0"_s << false << u"-5"_s << u"打折比率不能小于0。"_s;
    QTest::newRow("no limit, 100 off") << 0 << u"0"_s << false << u"100"_s << u""_s;
}

void OrderCommandsTest::limitRefusesAndBoxesGoBack() {
    QFETCH(int, type);
    QFETCH(QString, limit);
    QFETCH(bool, byAmount);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    EngineFixture f(type);
    // The limit is in place before the starting rate is given, so that rate has to pass it too: 5
    // stays under 20 and 85.5, and 100 meets a type 1 limit of 100.
    f.settings.User_Discount_Limit = Money::parseOrZero(limit);
    f.add("100");
    f.add("200");
    // A rate the lines carry already; the boxes show it.
    QCOMPARE(f.engine->leaveRateBox(type == 0 ? QStringLiteral("5") : QStringLiteral("100"), f.prompts),
             SaleEngine::BoxExit::Done);
    // Copies are taken of the line and the order values, so what the next command does in the
    // engine cannot alter what it is compared with.
    const SaleLine before = f.line(1);
    const OrderValues boxes = f.engine->order();
    // The sale is payable at this point. Without this check the one after the refusal would prove
    // nothing.
    QVERIFY(f.engine->hasOpenLines());

    const auto exit =
        byAmount ? f.engine->leaveDiscountBox(typed, f.prompts) : f.engine->leaveRateBox(typed, f.prompts);
    if (message.isEmpty()) {
        QCOMPARE(exit, SaleEngine::BoxExit::Done);
        QVERIFY(f.prompts.messages.isEmpty());
        return;
    }
    QCOMPARE(exit, SaleEngine::BoxExit::Refused);
    // The whole list is compared, which also shows that the starting rate gave no message and that
    // a refusal speaks once.
    QCOMPARE(f.prompts.messages, QStringList{message});
    QCOMPARE(f.line(1), before);
    QCOMPARE(f.engine->order().discountRate, boxes.discountRate);
    QCOMPARE(f.engine->order().discount, boxes.discount);
    QCOMPARE(f.engine->order().total, boxes.total);
    QVERIFY(!f.engine->hasOpenLines());  // not payable until the lines change
    // This command stands for any change to a line. It touches no discount, yet it is enough to
    // make the sale payable again after a refusal.
    f.engine->runLineCommand(LineCommand::DoPoint);
    QVERIFY(f.engine->hasOpenLines());
}

// The limit of 50 is set in the test body. Type 0 refuses a rate above it, type 1 a rate below it,
// and the limit itself passes.
void OrderCommandsTest::limitHoldsOnAnEmptySale_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("type 0, over") << 0 << u"50.2"_s << u"打折比率不能超过50。"_s;
    QTest::newRow("type 0, at the limit") << 0 << u"50"_s << QString();
    QTest::newRow("type 1, under") << 1 << u"49.8"_s << u"打折比率不能小于50。"_s;
}

// A rate left in the box before the first item is the rate the next items are entered at: the
// limit refuses it then, and the box goes back to the neutral rate.
void OrderCommandsTest::limitHoldsOnAnEmptySale() {
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    EngineFixture f(type);
    f.settings.User_Discount_Limit = Money::fromUnits(50);
    // No line has been added, so there is no price to check against. The refusal can come only
    // from the rate itself.
    const auto exit = f.engine->leaveRateBox(typed, f.prompts);
    if (message.isEmpty()) {
        QCOMPARE(exit, SaleEngine::BoxExit::Done);
        // An accepted rate stays in the box although it changes no line yet.
        QCOMPARE(f.engine->order().discountRate, Money::parseOrZero(typed));
        QVERIFY(f.prompts.messages.isEmpty());
        return;
    }
    QCOMPARE(exit, SaleEngine::BoxExit::Refused);
    QCOMPARE(f.prompts.messages, QStringList{message});
    // The neutral rate depends on the type, 0 for type 0 and 100 for type 1, so it is taken from
    // the engine's rules. It is a double there and is converted for the comparison.
    QCOMPARE(f.engine->order().discountRate, Money::fromDouble(f.engine->rules().neutralRate()));
    QCOMPARE(f.engine->order().discount, Money());
}

void OrderCommandsTest::unreadableRateUnderTypeOne() {
    EngineFixture f(1);
    f.add("100");
    f.engine->leaveRateBox(QStringLiteral("90"), f.prompts);
    QCOMPARE(f.line(0).SHOU_JIA, 90.0);
    // A blank, Chinese numerals and a letter O in place of the zero all fail to read as a number.
    // Taken as 0 they would sell the line for nothing under type 1, where the rate is the percent
    // paid, so the 90 given before has to stay.
    for (const char* text : {"", "九十", "9O"}) {
        f.engine->leaveRateBox(QString::fromUtf8(text), f.prompts);
        QCOMPARE(f.engine->order().discountRate, M("90"));
        QCOMPARE(f.line(0).SHOU_JIA, 90.0);
    }
    // Typed on purpose, 0 still prices at 0.
    f.settings.Allow_Below_Cost = true;
    f.engine->leaveRateBox(QStringLiteral("0"), f.prompts);
    QCOMPARE(f.line(0).SHOU_JIA, 0.0);
    // Under type 0 a blank rate counts as 0: no discount.
    EngineFixture g(0);
    // The same blank text works the other way here. The price goes from 90 back to 100, because a
    // type 0 rate of 0 is the neutral one.
    g.add("100");
    g.engine->leaveRateBox(QStringLiteral("10"), g.prompts);
    g.engine->leaveRateBox(QString(), g.prompts);
    QCOMPARE(g.line(0).SHOU_JIA, 100.0);
}

// A text in a discount box that reads as no number (pasted) is told and changes nothing: the
// discount given before stays, under either discount type.
void OrderCommandsTest::unreadableBoxChangesNothing_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("rateBox");
    QTest::addColumn<QString>("text");
    QTest::newRow("amount, letters") << 0 << false << u"abc"_s;
    QTest::newRow("amount, Chinese") << 0 << false << u"三十"_s;
    QTest::newRow("rate, letters, type 0") << 0 << true << u"abc"_s;
    QTest::newRow("rate, a letter O for 0, type 1") << 1 << true << u"9O"_s;
}

void OrderCommandsTest::unreadableBoxChangesNothing() {
    QFETCH(int, type);
    QFETCH(bool, rateBox);
    QFETCH(QString, text);
    EngineFixture f(type);
    f.add("100");
    f.add("200");
    // A discount has to be in force first, or keeping it could not be told from clearing it. 30 of
    // 300 is 10 percent, so the second line is at 180 under both types.
    QCOMPARE(f.engine->leaveDiscountBox(u"30"_s, f.prompts), SaleEngine::BoxExit::Done);
    const QString rate = f.engine->order().discountRate.toString(2);
    const QString total = f.engine->order().total.toString(2);
    const double price = f.line(1).SHOU_JIA;
    const SaleEngine::BoxExit exit =
        rateBox ? f.engine->leaveRateBox(text, f.prompts) : f.engine->leaveDiscountBox(text, f.prompts);
    QCOMPARE(exit, SaleEngine::BoxExit::Refused);
    // The message names the box that was left, the rate box or the amount box. Being the only
    // entry in the list, it also shows that the first discount was accepted silently.
    QCOMPARE(f.prompts.messages, QStringList{Bad_Number_Text(rateBox ? u"折扣率"_s : u"折扣"_s)});
    QCOMPARE(f.engine->order().discountRate.toString(2), rate);
    QCOMPARE(f.engine->order().total.toString(2), total);
    QCOMPARE(f.line(1).SHOU_JIA, price);
}

// The fourth argument of add is the item's cost. At 10 percent off the price of 90 is above all
// three costs; at 20 percent off the price of 80 is below the 85 of the second line alone.
void OrderCommandsTest::applicationIsAllOrNothing() {
    EngineFixture f;
    f.add("100", 1, true, "50");
    f.add("100", 1, true, "85");  // 20 % off falls below its cost
    f.add("100", 1, true, "10");
    f.engine->leaveRateBox(QStringLiteral("10"), f.prompts);
    QCOMPARE(f.line(2).SHOU_JIA, 90.0);
    // The spies are attached after the first rate, so their counts start with the command that is
    // refused.
    QSignalSpy refused(f.engine.get(), &SaleEngine::lineRefused);
    QSignalSpy changed(f.engine.get(), &SaleEngine::changed);
    f.engine->leaveRateBox(QStringLiteral("20"), f.prompts);
    // One line fails, and that one signal carries its check. The barcode 6902 in the message is
    // that of the second line.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().value<LineCheck>().message, u"6902商品售价低于进价，不能销售!");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.line(i).SHOU_JIA, 90.0);
    // The first and third lines could have gone to 80 on their own. They stay at 90, and the boxes
    // still show the earlier 10 percent and its 30 off.
    QCOMPARE(f.engine->order().discountRate, M("10"));
    QCOMPARE(f.engine->order().discount, M("30"));
    // A refused command still reports one change, so a listener gets to redraw the box that went
    // back to its old value.
    QCOMPARE(changed.count(), 1);
    // The amount path too.
    f.engine->leaveDiscountBox(QStringLiteral("60"), f.prompts);
    // 60 of 300 is the same 20 percent, so the same line refuses it and the total stays at 270.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(f.line(0).SHOU_JIA, 90.0);
    QCOMPARE(f.engine->order().total, M("270"));
}

// Checks how a discount treats three kinds of line: a taxed one, one freed of its tax and a gift.
// The expected tax comes from the first line alone.
void OrderCommandsTest::giftAndTaxFreeLines() {
    EngineFixture f;
    f.facts.rates.insert(QStringLiteral("增值税"), M("10"));
    f.add("100");
    f.add("50");
    f.add("40");
    for (int row : {0, 1})
        f.set(row, [](SaleLine& l) {
            l.Tax_Name1 = QStringLiteral("增值税");
            l.Tax_Rate1 = M("10");
        });
    // Line commands act on the current line, so the row has to be selected before each of them.
    f.engine->lines().setCurrent(1);
    QVERIFY(f.engine->runLineCommand(LineCommand::NoTax));
    f.engine->lines().setCurrent(2);
    QVERIFY(f.engine->runLineCommand(LineCommand::SetGift));
    f.engine->leaveDiscountBox(QStringLiteral("15"), f.prompts);
    // The base is 150: the gift counts nowhere and keeps its price.
    QCOMPARE(f.engine->order().discountRate, M("10"));
    QCOMPARE(f.line(2).SHOU_JIA, 0.0);
    QCOMPARE(f.line(2).BEI_ZHU, u"赠品");
    QCOMPARE(f.line(0).Tax_Value1, M("9"));
    QCOMPARE(f.line(1).SHOU_JIA, 45.0);
    // A line freed of tax keeps its rate of 10 and has an amount of 0. Tax worked out again from
    // the rate alone would bring it back as 4.50 on a price of 45.
    QCOMPARE(f.line(1).Tax_Rate1, M("10"));
    QCOMPARE(f.line(1).Tax_Value1, Money());
    // A second discount prices the lines anew. Only the first line is taxed, 10 percent of 80, so
    // the order's tax is 8, and the gift stays at 0.
    f.engine->leaveRateBox(QStringLiteral("20"), f.prompts);
    QCOMPARE(f.line(1).Tax_Value1, Money());
    QCOMPARE(f.line(2).SHOU_JIA, 0.0);
    QCOMPARE(f.engine->order().tax, M("8"));
}

// The single line is kept out of discounts by the third argument of add. Both boxes have to give
// the same message and go back to 0.
void OrderCommandsTest::noLineTakesPart() {
    EngineFixture f;
    f.add("100", 1, false);
    // The shipping is written straight into the order values, and the recompute that follows
    // brings it into the total of 105.
    f.engine->order().shipping = M("5");
    f.engine->recomputeTotals();
    for (bool byAmount : {true, false}) {
        // Cleared on each pass, since the check below compares the whole list and would otherwise
        // see the message of the pass before.
        f.prompts.messages.clear();
        byAmount ? f.engine->leaveDiscountBox(QStringLiteral("5"), f.prompts)
                 : f.engine->leaveRateBox(QStringLiteral("10"), f.prompts);
        QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("无可参与打折的商品，不能打折！")});
        QCOMPARE(f.engine->order().discountRate, Money());
        QCOMPARE(f.engine->order().discount, Money());
        QCOMPARE(f.engine->order().total, M("105"));
        QCOMPARE(f.line(0).SHOU_JIA, 100.0);
    }
    // Leaving the boxes as they were says nothing.
    f.prompts.messages.clear();
    f.engine->leaveDiscountBox(QStringLiteral("0.00"), f.prompts);
    f.engine->leaveRateBox(QStringLiteral("0"), f.prompts);
    QCOMPARE(f.prompts.messages, QStringList());
}

// A typed total is turned back into an order rate. Shipping is taken off first, as it is not
// discounted, and what remains is split into net and tax, which change together.
void OrderCommandsTest::totalOverride_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shipping");
    QTest::addColumn<QString>("taxRate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("total");
    QTest::newRow("95 of 100") << 0 << u"0"_s << u"0"_s << u"95"_s << u"5.00"_s << u"95"_s << u"95.00"_s;
    QTest::newRow("95 of 100, type 1")
        << 1 << u"0"_s << u"0"_s << u"95"_s << u"95.00"_s << u"95"_s << u"95.00"_s;
    // 100 + 10 shipping + 6 tax, 110 wanted: net and tax together make 100.
    QTest::newRow("with shipping and tax")
        << 0 << u"10"_s << u"6"_s << u"110"_s << u"5.66"_s << u"94.3396"_s << u"110.00"_s;
    // A total above the sale is allowed and becomes a negative rate under type 0, so the line's
    // price goes up to 102.
    QTest::newRow("higher than the sale")
        << 0 << u"0"_s << u"0"_s << u"102"_s << u"-2.00"_s << u"102"_s << u"102.00"_s;
    // A typed 0 is a real total and gives the goods away. It differs from a blank box, which
    // leaves the sale alone.
    QTest::newRow("0 typed on purpose")
        << 0 << u"0"_s << u"0"_s << u"0"_s << u"100.00"_s << u"0"_s << u"0.00"_s;
}

void OrderCommandsTest::totalOverride() {
    QFETCH(int, type);
    QFETCH(QString, shipping);
    QFETCH(QString, taxRate);
    QFETCH(QString, typed);
    QFETCH(QString, rate);
    QFETCH(QString, price);
    QFETCH(QString, total);
    EngineFixture f(type);
    f.facts.rates.insert(QStringLiteral("T"), Money::parseOrZero(taxRate));
    f.add("100");
    // The tax amount may be set to the same figure as the rate because the line's net is exactly
    // 100: 6 percent of it is 6.
    f.set(0, [&](SaleLine& l) {
        l.Tax_Name1 = QStringLiteral("T");
        l.Tax_Rate1 = Money::parseOrZero(taxRate);
        l.Tax_Value1 = Money::parseOrZero(taxRate);
    });
    f.engine->setShipping(Money::parseOrZero(shipping));
    f.engine->recomputeTotals();
    f.engine->leaveTotalBox(typed, f.prompts);
    QCOMPARE(f.engine->order().discountRate.toString(2), rate);
    // In the row with shipping and tax, 110 - 10 leaves 100, and 100 / 1.06 is 94.3396. The price
    // keeps four decimals so that its tax of 5.6604 brings the sum back to 100, and the rate of
    // 5.6604 percent shows as 5.66.
    QCOMPARE(Money::fromDouble(f.line(0).SHOU_JIA), Money::parseOrZero(price));
    QCOMPARE(f.engine->order().total.toString(2), total);
    QVERIFY(f.prompts.messages.isEmpty());
}

void OrderCommandsTest::unchangedTotalChangesNothing() {
    EngineFixture f;
    // A weighed line: gross 10.0049 and tax 0.0049 show as 10.00 and 0.00, the total as 10.01.
    f.add("8.1", 1.2351852);
    f.set(0, [](SaleLine& l) {
        l.ZONG_JIN_E = M("10.0049");
        l.SHI_SHOU_JIN_E = 10.0049;
        l.Tax_Value1 = M("0.0049");
    });
    f.engine->recomputeTotals();
    const SaleLine before = f.line(0);
    // The exact sum is 10.0049 + 0.0049 = 10.0098, shown as 10.01, while the two shown parts add
    // up to 10.00. An override worked out from the shown parts would see a gap of a cent and
    // reprice the line.
    QCOMPARE(f.engine->order().subtotal, M("10"));
    QCOMPARE(f.engine->order().total, M("10.01"));
    // The first three texts are the shown total written in different ways, the last two are blank
    // and unreadable. The line is compared as a whole, so not even a hidden decimal may move.
    for (const char* text : {"10.01", "10.010", " 10.01 ", "", "abc"}) {
        f.engine->leaveTotalBox(QString::fromLatin1(text), f.prompts);
        QCOMPARE(f.line(0), before);
        QCOMPARE(f.engine->order().discount, Money());
        QCOMPARE(f.engine->order().total, M("10.01"));
    }
    // Cutting or rounding to fen changes nothing either.
    f.engine->cutTotal(QStringLiteral("10.01"), 2, f.prompts);
    f.engine->roundTotal(QStringLiteral("10.01"), 2, f.prompts);
    QCOMPARE(f.line(0), before);
}

// With an order rate already given, the override keeps the wanted total although the lines'
// taxes shrink with their net amounts.
void OrderCommandsTest::overrideWithTaxesGivesTheWantedTotal() {
    EngineFixture f;
    f.facts.rates.insert(u"VAT"_s, M("10"));
    for (const char* list : {"10", "20"}) {
        // add returns the row of the new line, which is then given the tax rate but no amount. The
        // rate command below works out the tax.
        const int row = f.add(list);
        f.set(row, [](SaleLine& l) {
            l.Tax_Name1 = u"VAT"_s;
            l.Tax_Rate1 = M("10");
        });
    }
    // 10 percent off 30 leaves 27 net and 2.70 tax, hence the total of 29.70.
    f.engine->leaveRateBox(u"10"_s, f.prompts);
    QCOMPARE(f.engine->order().total, M("29.7"));
    // Cutting to 29 needs a net of 29 / 1.1 = 26.3636 with 2.6364 tax. Taking the 0.70 off the net
    // alone would leave 26.30 and 2.63 tax, a total of 28.93.
    f.engine->cutTotal(u"29.70"_s, 0, f.prompts);
    QCOMPARE(f.engine->order().total, M("29"));
    QCOMPARE(f.engine->order().discountRate, M("12.12"));  // net and tax 29 of 33
    QCOMPARE(f.engine->order().discount, M("3.64"));       // 30 - 26.3636
    QCOMPARE(f.engine->order().tax, M("2.64"));
    // The shown total is rounded to the cent and could hide a remainder. The exact total has to be
    // 29 as well.
    QCOMPARE(f.engine->exactTotal(), M("29"));
    QVERIFY(f.prompts.messages.isEmpty());
}

// A cut goes towards zero and a half is rounded away from it, so -12.35 becomes -12.30 when cut to
// jiao and -12.40 when rounded. The discount is the old total less the new one and is negative
// when the total rises.
void OrderCommandsTest::cutAndRound_data() {
    QTest::addColumn<bool>("returned");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::newRow("123.45 cut to yuan") << false << true << 0 << u"123.00"_s << u"0.45"_s;
    QTest::newRow("123.45 cut to jiao") << false << true << 1 << u"123.40"_s << u"0.05"_s;
    QTest::newRow("123.45 rounded to yuan") << false << false << 0 << u"123.00"_s << u"0.45"_s;
    QTest::newRow("123.45 rounded to jiao") << false << false << 1 << u"123.50"_s << u"-0.05"_s;
    QTest::newRow("-12.35 cut to jiao") << true << true << 1 << u"-12.30"_s << u"-0.05"_s;
    QTest::newRow("-12.35 rounded to jiao") << true << false << 1 << u"-12.40"_s << u"0.05"_s;
    QTest::newRow("-12.35 cut to yuan") << true << true << 0 << u"-12.00"_s << u"-0.35"_s;
    QTest::newRow("-12.35 rounded to yuan") << true << false << 0 << u"-12.00"_s << u"-0.35"_s;
}

void OrderCommandsTest::cutAndRound() {
    QFETCH(bool, returned);
    QFETCH(bool, cut);
    QFETCH(int, decimals);
    QFETCH(QString, total);
    QFETCH(QString, discount);
    EngineFixture f;
    // One line takes part with a round base, the other keeps the odd amount.
    f.add(returned ? "10" : "100", returned ? -1 : 1);
    // The third argument keeps this line out of discounts. The whole difference therefore has to
    // land on the first line, where it can be read off as a single figure.
    f.add(returned ? "2.35" : "23.45", returned ? -1 : 1, false);
    f.engine->recomputeTotals();
    // The commands take the text as the total box shows it, so the test passes the same text and
    // checks it first.
    const QString shown = f.engine->order().total.toString(2);
    QCOMPARE(shown, returned ? u"-12.35" : u"123.45");
    // The count of decimals is the place to stop at: 0 for yuan, 1 for jiao.
    cut ? f.engine->cutTotal(shown, decimals, f.prompts) : f.engine->roundTotal(shown, decimals, f.prompts);
    QCOMPARE(f.engine->order().total.toString(2), total);
    QCOMPARE(f.line(0).ZHE_KOU_JIN_E, Money::parseOrZero(discount));
    QCOMPARE(f.line(1).ZHE_KOU_JIN_E, Money());
    QVERIFY(f.prompts.messages.isEmpty());
}

// Restoring takes the order discount off and works the total out again. It does not bring back an
// earlier figure, so the tax rises with the net.
void OrderCommandsTest::restoreTotal() {
    EngineFixture f;
    f.facts.rates.insert(QStringLiteral("T"), M("6"));
    f.add("100");
    f.add("50");
    for (int row : {0, 1})
        f.set(row, [](SaleLine& l) {
            l.Tax_Name1 = QStringLiteral("T");
            l.Tax_Rate1 = M("6");
        });
    f.engine->setShipping(M("10"));
    f.engine->leaveRateBox(QStringLiteral("10"), f.prompts);
    QCOMPARE(f.engine->order().total, M("153.1"));  // 135 + 8.10 tax + 10
    // The text passed in is the current total of 153.10. It is not the wanted one, which follows
    // from the lines once they are back at 100 and 50.
    f.engine->restoreTotal(f.engine->order().total.toString(2), f.prompts);
    QCOMPARE(f.engine->order().discountRate, Money());
    QCOMPARE(f.line(0).SHOU_JIA, 100.0);
    QCOMPARE(f.engine->order().discount, Money());
    // Subtotal, shipping and tax as they are after the discount went: 150 + 10 + 9.
    QCOMPARE(f.engine->order().total, M("169"));
    // Nothing to restore on a total of 0.
    f.engine->restoreTotal(QStringLiteral("0.00"), f.prompts);
    // The order still stands at 169 here, so it is the text of 0.00 that stops the command.
    QCOMPARE(f.engine->order().total, M("169"));
}

// A typed number is shared equally among the lines that take part: 15 over two lines is 7.5 each,
// not 6 and 9 as their earlier 4 and 6 would suggest. The line out of the scheme keeps its 2 and
// is not counted in the box.
void OrderCommandsTest::typedPoints_data() {
    QTest::addColumn<QStringList>("points");  // of three lines; "-" takes no part
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("box");
    QTest::newRow("15 shared by two") << QStringList{u"4"_s, u"6"_s, u"-"_s} << u"15"_s
                                      << QStringList{u"7.5"_s, u"7.5"_s, u"2"_s} << u"15.00"_s;
    // 10 is what the two lines already hold. The shares stay 4 and 6 and are not levelled to 5
    // each.
    QTest::newRow("as they are") << QStringList{u"4"_s, u"6"_s, u"-"_s} << u"10"_s
                                 << QStringList{u"4"_s, u"6"_s, u"2"_s} << u"10.00"_s;
    QTest::newRow("0 changes nothing")
        << QStringList{u"4"_s, u"6"_s, u"-"_s} << u"0"_s << QStringList{u"4"_s, u"6"_s, u"2"_s} << u"10.00"_s;
    // Three shares of 3.3333 make 9.9999, which the box still shows as 10.00.
    QTest::newRow("10 by three") << QStringList{u"1"_s, u"1"_s, u"1"_s} << u"10"_s
                                 << QStringList{u"3.3333"_s, u"3.3333"_s, u"3.3333"_s} << u"10.00"_s;
    // With no line to carry them the typed 8 points are dropped, and the box shows 0.00 although
    // each line holds 2.
    QTest::newRow("none takes part") << QStringList{u"-"_s, u"-"_s, u"-"_s} << u"8"_s
                                     << QStringList{u"2"_s, u"2"_s, u"2"_s} << u"0.00"_s;
}

void OrderCommandsTest::typedPoints() {
    QFETCH(QStringList, points);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(QString, box);
    EngineFixture f;
    for (int i = 0; i < 3; ++i) {
        f.add("10");
        // The dash is only a mark in the table. Such a line gets a fixed 2 points, so any change
        // to it would show.
        f.set(i, [&](SaleLine& l) {
            l.CAN_YU_JI_FEN = points[i] != u"-";
            l.JI_FEN = l.CAN_YU_JI_FEN ? Money::parseOrZero(points[i]) : M("2");
        });
    }
    f.engine->leavePointsBox(typed, f.prompts);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.line(i).JI_FEN, Money::parseOrZero(expected[i]));
    QCOMPARE(f.engine->order().points.toString(2), box);
}

// Many rows sit close to the bound of eleven digits before the point. What counts is not just the
// typed number but also the sums it goes into, with the member's own figures or with the rest of
// the sale.
void OrderCommandsTest::orderBoxBeyondTheColumns_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("memberPoints");  // the member's points; "-" for no member
    QTest::addColumn<QString>("message");
    const QString total = u"请输入正确的合计。"_s;
    const QString points = u"请输入正确的积分。"_s;
    QTest::newRow("total 14 digits") << u"total"_s << u"99999999999999"_s << u"-"_s << total;
    QTest::newRow("total 15 digits") << u"total"_s << u"123456789012345"_s << u"-"_s << total;
    QTest::newRow("total pasted 0.005 beyond") << u"total"_s << u"99999999999999.995"_s << u"-"_s << total;
    // The stored columns hold eleven digits before the point to the cent (the driver's doubles).
    QTest::newRow("total 12 digits") << u"total"_s << u"100000000000"_s << u"-"_s << total;
    // The number alone has eleven digits and would fit. Added to the member's purchases of 100 it
    // makes 100000000090, which has twelve.
    QTest::newRow("total beyond the member's purchases")
        << u"total"_s << u"99999999990"_s << u"100"_s << total;
    // Shipping joins a sale of 30, so the total would be 100000000020, one digit too long.
    QTest::newRow("shipping beyond the total")
        << u"shipping"_s << u"99999999990"_s << u"-"_s << u"请输入正确的运费。"_s;
    QTest::newRow("points 15 digits") << u"points"_s << u"123456789012345"_s << u"-"_s << points;
    QTest::newRow("points 14 digits") << u"points"_s << u"99999999999999"_s << u"0"_s << points;
    QTest::newRow("points 12 digits") << u"points"_s << u"100000000000"_s << u"-"_s << points;
    // 99999999990 + 10 is 100000000000, the first number with twelve digits. The next row types
    // one less and ends at 99999999999, the last that fits.
    QTest::newRow("points beyond the member's") << u"points"_s << u"99999999990"_s << u"10"_s << points;
    QTest::newRow("points the member can hold") << u"points"_s << u"99999999989"_s << u"10"_s << QString();
    QTest::newRow("total the sale can take") << u"total"_s << u"9999999999"_s << u"-"_s << QString();
}

// A number that would give the sale a value its stored columns or the payment cannot hold is
// refused where it is typed, and the sale stays as it was.
void OrderCommandsTest::orderBoxBeyondTheColumns() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, memberPoints);
    QFETCH(QString, message);
    EngineFixture f;
    f.add("10");
    f.add("20");
    if (memberPoints != u"-") {
        // The member's row is given as values keyed by column name. Its points come from the
        // table, its purchases are fixed at 100, and these are the figures a typed number is added
        // to.
        SaleMember m;
        m.cardNumber = u"VIP001"_s;
        m.row = {{u"KA_HAO"_s, u"VIP001"_s},
                 {u"JI_FEN"_s, QVariant::fromValue(M(qPrintable(memberPoints)))},
                 {u"XIAO_FEI_JIN_E"_s, QVariant::fromValue(M("100"))}};
        f.engine->setMember(m);
    }
    f.engine->recomputeTotals();
    // Both the lines and the order are copied before the command, since a refusal has to leave
    // every one of their compared values as it was.
    const QVector<SaleLine> before = f.engine->lines().lines();
    const OrderValues order = f.engine->order();
    SaleEngine::BoxExit exit = SaleEngine::BoxExit::Done;
    if (box == u"total")
        exit = f.engine->leaveTotalBox(typed, f.prompts);
    else if (box == u"shipping")
        exit = f.engine->leaveShippingBox(typed, f.prompts);
    else
        exit = f.engine->leavePointsBox(typed, f.prompts);
    if (message.isEmpty()) {
        QCOMPARE(f.prompts.messages, QStringList());
        QCOMPARE(exit, SaleEngine::BoxExit::Done);
        // An accepted number is spread over the lines, so each of them has to fit its columns as
        // well as the order value.
        for (const SaleLine& l : f.engine->lines().lines())
            QVERIFY(l.fitsStoredColumns());
        // The rows that pass are for the total and the points. A passing row for shipping would
        // need its own comparison here.
        QCOMPARE(box == u"total" ? f.engine->order().total : f.engine->order().points, M(qPrintable(typed)));
        return;
    }
    QCOMPARE(f.prompts.messages, QStringList{message});
    QCOMPARE(exit, SaleEngine::BoxExit::Refused);
    QCOMPARE(f.engine->lines().lines(), before);
    QCOMPARE(f.engine->order(), order);
}

// The amount is granted once for each full condition reached: a sale of 250 with a condition of
// 100 and an amount of 10 gives 2 x 10 = 20. With a condition of 0 it is granted once, whatever
// the sale.
void OrderCommandsTest::promoCode_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("sale");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("total");
    // One cent below the condition refuses the code, and the condition itself is enough in the
    // next row. The refusal comes before any question is asked.
    QTest::newRow("below the condition") << 0 << 1 << u"100"_s << u"10"_s << u"0"_s << u"99.99"_s << u""_s
                                         << u"当前销售金额未达到优惠码条件，不能优惠。"_s << u"99.99"_s;
    QTest::newRow("at the condition") << 0 << 1 << u"100"_s << u"10"_s << u"0"_s << u"100"_s
                                      << u"对当前商品应用 10　元优惠？"_s << u""_s << u"90.00"_s;
    QTest::newRow("twice the condition") << 0 << 1 << u"100"_s << u"10"_s << u"0"_s << u"250"_s
                                         << u"对当前商品应用 20　元优惠？"_s << u""_s << u"230.00"_s;
    QTest::newRow("no condition") << 0 << 1 << u"0"_s << u"5"_s << u"0"_s << u"250"_s
                                  << u"对当前商品应用 5　元优惠？"_s << u""_s << u"245.00"_s;
    // The code's rate is applied as an order rate and follows the discount type: a sale of 200 at
    // 90 ends at 180 under type 1 and at 20 under type 0.
    QTest::newRow("rate 90, type 1") << 1 << 1 << u"0"_s << u"0"_s << u"90"_s << u"200"_s
                                     << u"对当前商品应用 90 折优惠？"_s << u""_s << u"180.00"_s;
    QTest::newRow("rate 90, type 0") << 0 << 1 << u"0"_s << u"0"_s << u"90"_s << u"200"_s
                                     << u"对当前商品应用 90 折优惠？"_s << u""_s << u"20.00"_s;
    QTest::newRow("not found") << 0 << 0 << u"0"_s << u"5"_s << u"0"_s << u"100"_s << u""_s
                               << u"无效的优惠码。"_s << u"100.00"_s;
    // Exactly one row has to match. Two matches are refused with the same message as none.
    QTest::newRow("found twice") << 0 << 2 << u"0"_s << u"5"_s << u"0"_s << u"100"_s << u""_s
                                 << u"无效的优惠码。"_s << u"100.00"_s;
}

void OrderCommandsTest::promoCode() {
    QFETCH(int, type);
    QFETCH(int, found);
    QFETCH(QString, condition);
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(QString, sale);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, total);
    EngineFixture f(type);
    f.add(sale.toLatin1().constData());
    f.engine->recomputeTotals();
    // The fields go in the order code, condition, amount, rate.
    const PromoCodeRow code{QStringLiteral("VIP"), Money::parseOrZero(condition), Money::parseOrZero(amount),
                            Money::parseOrZero(rate)};
    // The yes is queued for each row of the table. Where the code is refused no question comes and
    // the answer is left unused.
    f.prompts.questionAnswers = {true};
    // The text is typed with spaces and in small letters while the row holds capitals. The vector
    // is built with as many copies of the row as the lookup is meant to have found, none included.
    f.engine->applyPromoCode(QStringLiteral(" vip "), QVector<PromoCodeRow>(found, code), f.prompts);
    QCOMPARE(f.prompts.questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(f.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.engine->order().total.toString(2), total);
    // The line is marked with the typed text without its spaces, vip, and not with the row's own
    // spelling. A refused code leaves no mark.
    QCOMPARE(f.line(0).YOU_HUI_MA, question.isEmpty() ? QString() : QStringLiteral("vip"));
}

void OrderCommandsTest::promoCodeMarks() {
    EngineFixture f;
    f.add("100");
    f.add("50");
    f.add("30");
    f.engine->lines().setCurrent(1);
    f.engine->runLineCommand(LineCommand::NoTax);
    f.engine->lines().setCurrent(2);
    f.engine->runLineCommand(LineCommand::SetGift);
    // This code has both an amount and a rate and no condition, so it asks two questions, one for
    // each.
    const PromoCodeRow both{QStringLiteral("P1"), Money(), M("15"), M("20")};

    // No to both: nothing changes.
    f.prompts.questionAnswers = {false, false};
    f.engine->applyPromoCode(QStringLiteral("P1"), {both}, f.prompts);
    QCOMPARE(f.prompts.questions.size(), 2);
    QCOMPARE(f.line(0).YOU_HUI_MA, QString());
    QCOMPARE(f.line(0).SHOU_JIA, 100.0);

    // Refused by the limit: the lines are not marked.
    f.settings.User_Discount_Limit = M("5");
    // Both offers are accepted and both break the limit of 5: 15 of a base of 150 is 10 percent,
    // as the gift counts for nothing, and the rate is 20. That makes two messages and no mark.
    f.prompts.questionAnswers = {true, true};
    f.engine->applyPromoCode(QStringLiteral("P1"), {both}, f.prompts);
    QCOMPARE(f.prompts.messages,
             (QStringList{QStringLiteral("打折比率不能超过5。"), QStringLiteral("打折比率不能超过5。")}));
    QCOMPARE(f.line(0).YOU_HUI_MA, QString());

    // Applied: the rate replaces the amount; every line carries the code, the gift and the
    // tax-free line keep their notes.
    f.settings.User_Discount_Limit = Money();
    f.prompts.questionAnswers = {true, true};
    f.engine->applyPromoCode(QStringLiteral("P1"), {both}, f.prompts);
    // 80 is 20 percent off the list price of 100. The amount of 15 applied just before is not
    // added to it.
    QCOMPARE(f.line(0).SHOU_JIA, 80.0);
    QCOMPARE(f.line(2).SHOU_JIA, 0.0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f.line(i).YOU_HUI_MA, u"P1");
    // The code is written into the note where that was empty. The notes of the other two lines say
    // why they are priced or taxed differently and are not overwritten.
    QCOMPARE(f.line(0).BEI_ZHU, u"P1");
    QCOMPARE(f.line(1).BEI_ZHU, u"免税");
    QCOMPARE(f.line(2).BEI_ZHU, u"赠品");
}

void OrderCommandsTest::oneChangeSignalPerCommand() {
    EngineFixture f;
    f.add("100");
    f.add("60");
    // Attached after the lines are added, so that adding them is not counted. The counts below run
    // on from one command to the next.
    QSignalSpy changed(f.engine.get(), &SaleEngine::changed);
    f.engine->leaveRateBox(QStringLiteral("10"), f.prompts);
    QCOMPARE(changed.count(), 1);
    // The sale stands at 144 after the rate, so 140 is a real change. Typing the shown total would
    // leave the lines alone and test nothing.
    f.engine->leaveTotalBox(QStringLiteral("140"), f.prompts);
    QCOMPARE(changed.count(), 2);
    f.engine->leavePointsBox(QStringLiteral("3"), f.prompts);
    QCOMPARE(changed.count(), 3);
    f.engine->runLineCommand(LineCommand::QuantityAdd);
    QCOMPARE(changed.count(), 4);
}

// The first line has its own price of 80, so an order rate counts for it only once it gives less
// than that. At 5 percent it stays at 80 and its own 20 joins the 10 off the second line; at 25
// percent both follow the rate, to 75 and 150.
void OrderCommandsTest::neverDearerThanItsOwnPrice_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("quantity");       // of line 1: -1 when it is returned
    QTest::addColumn<QStringList>("commands");  // "rate R", "amount D", "total T", "neutral"
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QString>("rateBox");
    QTest::addColumn<QString>("discount");
    const QString neutral0 = u"0.00"_s;
    // Line 1: list 100.00 at its own (member) price 80.00; line 2: list 200.00.
    QTest::newRow("rate 5") << 0 << 1.0 << QStringList{u"rate 5"_s} << QStringList{u"80"_s, u"190"_s}
                            << u"5.00"_s << u"30.00"_s;
    QTest::newRow("rate 5, type 1") << 1 << 1.0 << QStringList{u"rate 95"_s} << QStringList{u"80"_s, u"190"_s}
                                    << u"95.00"_s << u"30.00"_s;
    QTest::newRow("rate 20 gives its own price")
        << 0 << 1.0 << QStringList{u"rate 20"_s} << QStringList{u"80"_s, u"160"_s} << u"20.00"_s
        << u"60.00"_s;
    QTest::newRow("rate 25") << 0 << 1.0 << QStringList{u"rate 25"_s} << QStringList{u"75"_s, u"150"_s}
                             << u"25.00"_s << u"75.00"_s;
    // The second rate starts from the line's own price and not from the 75 the first one left, so
    // the line returns to 80.
    QTest::newRow("rate 25, then 5") << 0 << 1.0 << QStringList{u"rate 25"_s, u"rate 5"_s}
                                     << QStringList{u"80"_s, u"190"_s} << u"5.00"_s << u"30.00"_s;
    QTest::newRow("rate 25, then the neutral rate")
        << 0 << 1.0 << QStringList{u"rate 25"_s, u"neutral"_s} << QStringList{u"80"_s, u"200"_s} << neutral0
        << u"20.00"_s;
    QTest::newRow("rate 25, then 5, type 1") << 1 << 1.0 << QStringList{u"rate 75"_s, u"rate 95"_s}
                                             << QStringList{u"80"_s, u"190"_s} << u"95.00"_s << u"30.00"_s;
    // The first line's own 20 counts towards the 30, and the remaining 10 falls on the line of
    // 200. The rate box shows that line's share, 10 / 200 = 5 percent.
    QTest::newRow("amount 30: the other line takes the rest")
        << 0 << 1.0 << QStringList{u"amount 30"_s} << QStringList{u"80"_s, u"190"_s} << u"5.00"_s
        << u"30.00"_s;
    QTest::newRow("amount 31: to the cent") << 0 << 1.0 << QStringList{u"amount 31"_s}
                                            << QStringList{u"80"_s, u"189"_s} << u"5.50"_s << u"31.00"_s;
    // The amount asked for is below the 20 the first line gives by itself. No line is made dearer
    // to meet it, so the box ends at 20 and the rate is neutral.
    QTest::newRow("amount 10, below its own discount")
        << 0 << 1.0 << QStringList{u"amount 10"_s} << QStringList{u"80"_s, u"200"_s} << neutral0
        << u"20.00"_s;
    QTest::newRow("amount 30, type 1") << 1 << 1.0 << QStringList{u"amount 30"_s}
                                       << QStringList{u"80"_s, u"190"_s} << u"95.00"_s << u"30.00"_s;
    // 90 of 300 is 30 percent, which takes the first line to 70, below its own price, so both
    // lines follow the rate.
    QTest::newRow("amount 90 takes both below") << 0 << 1.0 << QStringList{u"amount 90"_s}
                                                << QStringList{u"70"_s, u"140"_s} << u"30.00"_s << u"90.00"_s;
    QTest::newRow("typed total") << 0 << 1.0 << QStringList{u"total 260"_s} << QStringList{u"80"_s, u"180"_s}
                                 << u"10.00"_s << u"40.00"_s;
    // 270 is above the current 260 but below the 280 of the lines' own prices. It is therefore a
    // smaller discount and not a surcharge: 80 + 190.
    QTest::newRow("typed total, then one above the sale's")
        << 0 << 1.0 << QStringList{u"total 260"_s, u"total 270"_s} << QStringList{u"80"_s, u"190"_s}
        << u"5.00"_s << u"30.00"_s;
    // A returned line at its own price is not paid back above it; a discount lowers it.
    QTest::newRow("rate 5, line 1 returned") << 0 << -1.0 << QStringList{u"rate 5"_s}
                                             << QStringList{u"80"_s, u"190"_s} << u"5.00"_s << u"-10.00"_s;
    QTest::newRow("rate 25, line 1 returned") << 0 << -1.0 << QStringList{u"rate 25"_s}
                                              << QStringList{u"75"_s, u"150"_s} << u"25.00"_s << u"25.00"_s;
    // Line 2 scanned again at the order's rate; a third item scanned while it is in the box.
    QTest::newRow("typed total, line 2 scanned again, then the neutral rate")
        << 0 << 1.0 << QStringList{u"total 259.99"_s, u"scan 2"_s, u"neutral"_s}
        << QStringList{u"80"_s, u"200"_s} << neutral0 << u"20.00"_s;
    QTest::newRow("typed total, line 2 scanned again, then the neutral rate, type 1")
        << 1 << 1.0 << QStringList{u"total 259.99"_s, u"scan 2"_s, u"neutral"_s}
        << QStringList{u"80"_s, u"200"_s} << u"100.00"_s << u"20.00"_s;
    QTest::newRow("rate 25, an item scanned, then the neutral rate")
        << 0 << 1.0 << QStringList{u"rate 25"_s, u"scan 3"_s, u"neutral"_s}
        << QStringList{u"80"_s, u"200"_s, u"50"_s} << neutral0 << u"20.00"_s;
    // The scanned item joins the later rate like the others, 50 less 5 percent being 47.5. The
    // discount is 20 + 10 + 2.5 = 32.5.
    QTest::newRow("rate 25, an item scanned, then rate 5")
        << 0 << 1.0 << QStringList{u"rate 25"_s, u"scan 3"_s, u"rate 5"_s}
        << QStringList{u"80"_s, u"190"_s, u"47.5"_s} << u"5.00"_s << u"32.50"_s;
    // 恢复原始金额 takes the order discount off: every line at its own price, whose discount no
    // other line takes up (a returned line paid back its own price below the list price).
    QTest::newRow("rate 25, then restored") << 0 << 1.0 << QStringList{u"rate 25"_s, u"restore"_s}
                                            << QStringList{u"80"_s, u"200"_s} << neutral0 << u"20.00"_s;
    QTest::newRow("rate 25, line 1 returned, then restored")
        << 0 << -1.0 << QStringList{u"rate 25"_s, u"restore"_s} << QStringList{u"80"_s, u"200"_s} << neutral0
        << u"-20.00"_s;
    // A surcharge is priced from the list prices, as asked.
    QTest::newRow("typed total above the sale's")
        << 0 << 1.0 << QStringList{u"total 290"_s} << QStringList{u"96.67"_s, u"193.33"_s} << u"3.33"_s
        << u"10.00"_s;
}

// An order discount never prices a line above the price it carries of its own (a member price):
// that line keeps it, the others take the rest of an amount or total, and taking the discount
// back gives every line its own price again.
void OrderCommandsTest::neverDearerThanItsOwnPrice() {
    QFETCH(int, type);
    QFETCH(double, quantity);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, prices);
    QFETCH(QString, rateBox);
    QFETCH(QString, discount);
    EngineFixture f(type);
    f.add("100", quantity);
    f.add("200");
    // The first line's fields are set together so that they agree: price 80, rate 80 or 20 by
    // type, and discount and amount multiplied by the quantity. With a quantity of -1 both amounts
    // turn negative.
    f.set(0, [type, quantity](SaleLine& l) {
        l.SHOU_JIA = 80;
        l.ZHE_KOU_LV = type == 1 ? 80 : 20;
        l.JIA_GE_LEI_XING = 1;
        l.ZHE_KOU_JIN_E = Money::fromDouble(20 * quantity);
        l.SHI_SHOU_JIN_E = 80 * quantity;
    });
    // The boxes have to know the 280 of the lines' own prices before a typed amount or total is
    // measured against it.
    f.engine->recomputeTotals();
    for (const QString& command : commands) {
        // The word before the space picks the command and the rest is its value, which is empty
        // for restore and neutral. A word that matches no branch ends in the last one and resets
        // the order discount, so a misspelt command would not be noticed here.
        const QString value = command.section(u' ', 1);
        if (command.startsWith(u"rate"))
            f.engine->leaveRateBox(value, f.prompts);
        else if (command.startsWith(u"amount"))
            f.engine->leaveDiscountBox(value, f.prompts);
        else if (command.startsWith(u"total"))
            f.engine->leaveTotalBox(value, f.prompts);
        else if (command == u"restore")
            f.engine->restoreTotal(f.engine->order().total.toString(2), f.prompts);
        else if (command.startsWith(u"scan"))
            QVERIFY(f.engine->enterItem(item(value.toInt()), {}));
        else
            f.engine->resetOrderDiscount();
    }
    QStringList shown;
    // The rows are read from the engine and not assumed to be two, because a scan can add one.
    // Scanning id 2 has to join the second line, since the expected list then still holds two
    // prices.
    for (int row = 0; row < f.engine->lines().count(); ++row)
        shown << Money::fromDouble(f.line(row).SHOU_JIA).toPlainString();
    QCOMPARE(shown, prices);
    QCOMPARE(f.engine->order().discountRate.toString(2), rateBox);
    QCOMPARE(f.engine->order().discount.toString(2), discount);
    // The lines add up to the boxes.
    const LineSums sums = LineSums::of(f.engine->lines().lines());
    // The sums are taken afresh from the lines, so a box that went its own way would show. The
    // total below is subtotal less discount alone, as this test sets no shipping and no tax.
    QCOMPARE(Box_Value(sums.lineDiscount).toString(2), discount);
    QCOMPARE(f.engine->order().total, Box_Value(sums.subtotal - sums.lineDiscount));
    QCOMPARE(f.prompts.messages, QStringList());
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in
// the same unit.
QTEST_GUILESS_MAIN(OrderCommandsTest)
#include "order_commands_test.moc"
