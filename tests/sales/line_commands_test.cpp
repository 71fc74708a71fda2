/*
 * Runs line commands, member changes and re-pricing against a sale engine built fresh by
 * EngineFixture for each slot or data row, and compares the line fields that result. A line is
 * added, usually adjusted through the fixture's set, and put through runLineCommand, repriceLines
 * or the order boxes; what is checked is the stored line, not a screen. The figures hang together:
 * gross less discount is net, and profit is net less cost and commission. Refusals matter as much
 * as results, so several tests check that a refused command leaves the line as it was.
 */
#include "EngineFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The line commands of the sales grid on the sale engine: quantity, participation, tax, gift,
// return and sale marks, the paid-sale lock and the rights; the request that opens the line
// editor; the member's card on the lines and re-pricing by price type.
class LineCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs these slots by name: x_data fills the table and x then runs once per row, so
    // renaming one of a pair means renaming the other. A slot without a partner runs once.
    void commands_data();
    void commands();
    void taxFreeLineThroughEveryRecompute();
    void lockedEmptyAndRights();
    void editRequest();
    void memberCardOnEveryLine();
    void memberExemption();
    void reprice_data();
    void reprice();
    void repriceKeepsAPriceOfItsOwn_data();
    void repriceKeepsAPriceOfItsOwn();
    void giftStaysAGift_data();
    void giftStaysAGift();
    void steppedLineTakesTheOrderRatesPrice_data();
    void steppedLineTakesTheOrderRatesPrice();
};

namespace {

// A line of 2 x list 10 at cost 6, item commission 0.5, tax 5 %, taking part in everything.
SaleLine sample(EngineFixture& f) {
    // The commission is keyed by item id, and 1 is the id of the first item the fixture adds. It
    // is an amount per unit, so two units carry 0.5 x 2 = 1.
    f.facts.commissions.insert(u"1"_s, M("0.5"));
    f.facts.rates.insert(u"VAT"_s, M("5"));
    f.add("10", 2, true, "6");
    f.set(0, [&](SaleLine& l) {
        l.Tax_Name1 = u"VAT"_s;
        l.Tax_Rate1 = M("5");
        // The tax fields were written by hand, so the dependent figures have to be derived again.
        // For this line that gives tax 20 x 5 % = 1 and profit 20 - 12 - 1 = 7.
        f.engine->recompute().costToTaxes(l);
    });
    return f.line(0);
}

}  // namespace

// Each row gives the commands to run in order, the quantity and rate the line has before them, and
// the ten values it must have afterwards. Stock starts at 100 whatever the starting quantity is,
// so the ninth value shows just what the commands themselves moved.
void LineCommandsTest::commands_data() {
    QTest::addColumn<QList<LineCommand>>("commands");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("rate");  // ZHE_KOU_LV of the line before
    QTest::addColumn<QStringList>("expected");
    // expected: SHU_LIANG, SHOU_JIA, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, TI_CHENG_JIN_E,
    // LI_RUN_JIN_E, Tax_Value1, KU_CUN_SHU_LIANG, BEI_ZHU
    using C = LineCommand;
    // Quantity 3 gives gross 30, commission 0.5 x 3 = 1.5, profit 30 - 18 - 1.5 = 10.5 and tax
    // 1.5. The one extra unit takes the stock from 100 to 99.
    QTest::newRow("数量　+") << QList<C>{C::QuantityAdd} << 2.0 << u"0"_s
                             << QStringList{u"3"_s,   u"10"_s,   u"30"_s,  u"0"_s,  u"30"_s,
                                            u"1.5"_s, u"10.5"_s, u"1.5"_s, u"99"_s, u""_s};
    // Reaching 0 keeps the line and its price of 10; the amounts fall to 0 and the unit goes back
    // to stock.
    QTest::newRow("数量　- to 0") << QList<C>{C::QuantityReduce} << 1.0 << u"0"_s
                                  << QStringList{u"0"_s, u"10"_s, u"0"_s, u"0"_s,   u"0"_s,
                                                 u"0"_s, u"0"_s,  u"0"_s, u"101"_s, u""_s};
    // Zero is no lower limit: the next step makes the line negative, with cost and commission
    // changing sign too, so the profit is -10 + 6 + 0.5 = -3.5.
    QTest::newRow("数量　- below 0") << QList<C>{C::QuantityReduce} << 0.0 << u"0"_s
                                     << QStringList{u"-1"_s,   u"10"_s,   u"-10"_s,  u"0"_s,   u"-10"_s,
                                                    u"-0.5"_s, u"-3.5"_s, u"-0.5"_s, u"101"_s, u""_s};
    // A gift keeps its gross of 20 and shows all of it as discount. It earns no commission but
    // still costs 2 x 6, hence the profit of -12.
    QTest::newRow("设为赠品") << QList<C>{C::SetGift} << 2.0 << u"0"_s
                              << QStringList{u"2"_s, u"0"_s,   u"20"_s, u"20"_s,  u"0"_s,
                                             u"0"_s, u"-12"_s, u"0"_s,  u"100"_s, u"赠品"_s};
    // The line's rate of 10 outlives the gift: cancelling brings the price back to 9, not to the
    // list price, and the commission returns with it.
    QTest::newRow("取消赠品") << QList<C>{C::SetGift, C::CancelGift} << 2.0 << u"10"_s
                              << QStringList{u"2"_s, u"9"_s, u"20"_s,  u"2"_s,   u"18"_s,
                                             u"1"_s, u"5"_s, u"0.9"_s, u"100"_s, u""_s};
    // The quantity changes sign and the stock moves by the goods coming back, 100 + 3 = 103. The
    // sold quantity had not been taken off the 100 before.
    QTest::newRow("商品退货") << QList<C>{C::ReturnItem} << 3.0 << u"0"_s
                              << QStringList{u"-3"_s,   u"10"_s,    u"-30"_s,  u"0"_s,   u"-30"_s,
                                             u"-1.5"_s, u"-10.5"_s, u"-1.5"_s, u"103"_s, u""_s};
    // A fractional quantity is turned round whole, not stepped by units: 2.5 becomes -2.5 and the
    // stock gains exactly 2.5.
    QTest::newRow("商品退货, weighed")
        << QList<C>{C::ReturnItem} << 2.5 << u"0"_s
        << QStringList{u"-2.5"_s,  u"10"_s,    u"-25"_s,   u"0"_s,     u"-25"_s,
                       u"-1.25"_s, u"-8.75"_s, u"-1.25"_s, u"102.5"_s, u""_s};
    // The second return changes nothing. If the command merely flipped the sign, the line would be
    // a sale of 2 again and the stock would be back at 100.
    QTest::newRow("商品退货 twice") << QList<C>{C::ReturnItem, C::ReturnItem} << 2.0 << u"0"_s
                                    << QStringList{u"-2"_s, u"10"_s, u"-20"_s, u"0"_s,   u"-20"_s,
                                                   u"-1"_s, u"-7"_s, u"-1"_s,  u"102"_s, u""_s};
    // The return works the commission out again from the quantity, so it is -1 although the gift
    // had 0. With nothing paid back, the profit is 0 + 12 + 1 = 13.
    QTest::newRow("商品退货 of a gift") << QList<C>{C::SetGift, C::ReturnItem} << 2.0 << u"0"_s
                                        << QStringList{u"-2"_s, u"0"_s,  u"-20"_s, u"-20"_s, u"0"_s,
                                                       u"-1"_s, u"13"_s, u"0"_s,   u"102"_s, u"赠品"_s};
    // Selling again undoes the return in full: the stock goes 100, 103, 100, and the rate of 10
    // still gives price 9 and profit 27 - 18 - 1.5 = 7.5.
    QTest::newRow("商品销售 of a return") << QList<C>{C::ReturnItem, C::SalesItem} << 3.0 << u"10"_s
                                          << QStringList{u"3"_s,   u"9"_s,   u"30"_s,   u"3"_s,   u"27"_s,
                                                         u"1.5"_s, u"7.5"_s, u"1.35"_s, u"100"_s, u""_s};
    QTest::newRow("商品销售, weighed") << QList<C>{C::ReturnItem, C::SalesItem} << 0.4 << u"0"_s
                                       << QStringList{u"0.4"_s, u"10"_s,  u"4"_s,   u"0"_s,   u"4"_s,
                                                      u"0.2"_s, u"1.4"_s, u"0.2"_s, u"100"_s, u""_s};
    // The line is sold at its list price again, so the discount is 0 and the tax is taken on 20
    // instead of 18.
    QTest::newRow("取消打折") << QList<C>{C::NoDiscount} << 2.0 << u"10"_s
                              << QStringList{u"2"_s, u"10"_s, u"20"_s, u"0"_s,   u"20"_s,
                                             u"1"_s, u"7"_s,  u"1"_s,  u"100"_s, u""_s};
    // The earlier rate has to survive the first command, otherwise taking part again could not
    // bring the price back to 9.
    QTest::newRow("取消打折, 参与打折")
        << QList<C>{C::NoDiscount, C::DoDiscount} << 2.0 << u"10"_s
        << QStringList{u"2"_s, u"9"_s, u"20"_s, u"2"_s, u"18"_s, u"1"_s, u"5"_s, u"0.9"_s, u"100"_s, u""_s};
    // The exemption shows in the note and in the tax amount alone; price, commission and profit
    // are those of the taxed line.
    QTest::newRow("商品免税") << QList<C>{C::NoTax} << 2.0 << u"0"_s
                              << QStringList{u"2"_s, u"10"_s, u"20"_s, u"0"_s,   u"20"_s,
                                             u"1"_s, u"7"_s,  u"0"_s,  u"100"_s, u"免税"_s};
    QTest::newRow("取消免税") << QList<C>{C::NoTax, C::DoTax} << 2.0 << u"0"_s
                              << QStringList{u"2"_s, u"10"_s, u"20"_s, u"0"_s,   u"20"_s,
                                             u"1"_s, u"7"_s,  u"1"_s,  u"100"_s, u""_s};
    // A gift pays no tax either way and keeps its note: it stays a gift.
    QTest::newRow("取消免税 of a gift") << QList<C>{C::SetGift, C::DoTax} << 2.0 << u"0"_s
                                        << QStringList{u"2"_s, u"0"_s,   u"20"_s, u"20"_s,  u"0"_s,
                                                       u"0"_s, u"-12"_s, u"0"_s,  u"100"_s, u"赠品"_s};
}

// Brings the sample line to the row's quantity and rate, runs the commands one after another on
// the same line, then compares nine figures and the note.
void LineCommandsTest::commands() {
    QFETCH(QList<LineCommand>, commands);
    QFETCH(double, quantity);
    QFETCH(QString, rate);
    QFETCH(QStringList, expected);
    EngineFixture f;
    sample(f);
    f.set(0, [&](SaleLine& l) {
        l.SHU_LIANG = quantity;
        l.ZHE_KOU_LV = Money::parseOrZero(rate).toDouble();
        const LineRecompute rc = f.engine->recompute();
        // The order matters, as each step builds on the ones before: the price from the rate, the
        // gross from the quantity, the net from the price, and last the cost, commission, profit
        // and tax. With quantity 2 and rate 10 that is 9, 20, 18 and then 5 profit.
        rc.priceByRate(l);
        rc.gross(l);
        rc.netFromPrice(l);
        rc.costToTaxes(l);
    });
    for (LineCommand c : commands)
        QVERIFY(f.engine->runLineCommand(c));
    const SaleLine& l = f.line(0);
    // The fields that are doubles go through Money first, so all nine are compared as decimal
    // amounts and not as binary fractions. The order must match the expected list.
    const QList<Money> actual = {Money::fromDouble(l.SHU_LIANG),
                                 Money::fromDouble(l.SHOU_JIA),
                                 l.ZONG_JIN_E,
                                 l.ZHE_KOU_JIN_E,
                                 Money::fromDouble(l.SHI_SHOU_JIN_E),
                                 l.TI_CHENG_JIN_E,
                                 l.LI_RUN_JIN_E,
                                 l.Tax_Value1,
                                 l.KU_CUN_SHU_LIANG};
    // The loop runs over the nine amounts, not over the expected list, whose tenth entry is the
    // note and is checked as text below.
    for (int i = 0; i < actual.size(); ++i)
        QCOMPARE(actual[i], Money::parseOrZero(expected[i]));
    QCOMPARE(l.BEI_ZHU, expected.last());
    // The rate itself stays at 5 in every row, exempt lines and gifts included; commands change
    // only the tax amount.
    QCOMPARE(l.Tax_Rate1, M("5"));
}

// The note 免税 is what keeps a line free of tax, so it must last through commands that work the
// line out again, and so must the zero tax.
void LineCommandsTest::taxFreeLineThroughEveryRecompute() {
    EngineFixture f;
    sample(f);
    QVERIFY(f.engine->runLineCommand(LineCommand::NoTax));
    using C = LineCommand;
    // The list runs on one line, so the steps add up: the quantity goes 2, 3, 2, -2, and the two
    // discount commands then act on a return.
    for (C c : {C::QuantityAdd, C::QuantityReduce, C::ReturnItem, C::NoDiscount, C::DoDiscount}) {
        QVERIFY(f.engine->runLineCommand(c));
        QCOMPARE(f.line(0).Tax_Value1, Money());
        QCOMPARE(f.line(0).BEI_ZHU, u"免税");
    }
    f.engine->leaveRateBox(u"20"_s, f.prompts);
    QCOMPARE(f.line(0).Tax_Value1, Money());
    // The amount is negative because the line is still a return with a gross of -20.
    f.engine->leaveDiscountBox(u"-2"_s, f.prompts);
    QCOMPARE(f.line(0).Tax_Value1, Money());
    // 商品销售 empties the note first: the taxes come back.
    QVERIFY(f.engine->runLineCommand(C::SalesItem));
    QCOMPARE(f.line(0).BEI_ZHU, QString());
    QVERIFY(!f.line(0).Tax_Value1.isZero());
}

// Fixes the order of the three checks: the paid-sale lock comes first, then the right, then
// whether there is a line at all.
void LineCommandsTest::lockedEmptyAndRights() {
    EngineFixture f;
    QStringList asked;
    bool granted = false;
    // The lambda holds both variables by reference, so setting granted further down changes the
    // answer without installing a new check.
    f.engine->setRightCheck([&](const QString& right) {
        asked << right;
        return granted;
    });
    // An empty sale: the right is still checked first, then nothing.
    QVERIFY(!f.engine->runLineCommand(LineCommand::QuantityAdd));
    QCOMPARE(asked, QStringList{u"Q_XIU_GAI_SHU_LIANG"_s});
    sample(f);
    const SaleLine before = f.line(0);
    using C = LineCommand;
    const QList<std::pair<C, QString>> rights = {{C::QuantityAdd, u"Q_XIU_GAI_SHU_LIANG"_s},
                                                 {C::QuantityReduce, u"Q_XIU_GAI_SHU_LIANG"_s},
                                                 {C::NoTax, u"Q_SHANG_PIN_MIAN_SHUI"_s},
                                                 {C::SetGift, u"Q_SHE_WEI_ZENG_PIN"_s},
                                                 {C::ReturnItem, u"Q_TUI_HUO_HUAN_HUO"_s}};
    for (const auto& [command, right] : rights) {
        asked.clear();
        QVERIFY(!f.engine->runLineCommand(command));
        // Exactly one question per command, with the right that belongs to it. Comparing the whole
        // list also catches a right asked twice.
        QCOMPARE(asked, QStringList{right});
        // The whole line is compared, so a refusal may not leave a half-made change such as a new
        // note or stock figure.
        QCOMPARE(f.line(0), before);
    }
    asked.clear();
    QVERIFY(f.engine->runLineCommand(C::NoDiscount));  // no right needed
    QVERIFY(asked.isEmpty());
    // A paid sale: nothing, and no right asked.
    granted = true;
    f.engine->setLocked(true);
    QSignalSpy changed(f.engine.get(), &SaleEngine::changed);
    // Goes through the engine's own command table, so a command added there later is held to the
    // lock as well. With granted now true, a refusal here can come only from the lock.
    for (const LineCommandInfo& info : Line_Commands())
        QVERIFY(!f.engine->runLineCommand(info.command));
    QVERIFY(asked.isEmpty());
    QCOMPARE(changed.count(), 0);
}

// Checks what the line editor is handed for two focus choices, and which right each kind of edit
// asks for.
void LineCommandsTest::editRequest() {
    EngineFixture f;
    sample(f);
    f.set(0, [](SaleLine& l) {
        l.XIAO_SHOU_YUAN = u"007"_s;
        // Just the rate is written, so the line still has price 10. The request must pass on that
        // stored price and not work one out from the rate.
        l.ZHE_KOU_LV = 12.345678;
    });
    const QStringList salesmen = {u"001"_s, u"007"_s, QString()};
    const LineEditRequest r =
        Line_Edit_Request(f.line(0), 0, EditFocus::Quantity, LineCommandProfile::sales(), salesmen);
    QCOMPARE(r.targetName, u"memdataset_sales");
    QCOMPARE(r.caption, u"编辑商品");
    QCOMPARE(r.quantity.toString(2), u"2.00");
    QCOMPARE(r.price, M("10"));
    QCOMPARE(r.amount, M("20"));
    // The rate is rounded to four decimals on its way into the request: 12.345678 becomes 12.3457.
    QCOMPARE(r.discountRate, M("12.3457"));
    QCOMPARE(r.listPrice, M("10"));
    QCOMPARE(r.salesmen, salesmen);
    QCOMPARE(r.salesman, u"007");
    const LineEditRequest s =
        Line_Edit_Request(f.line(0), 0, EditFocus::Salesman, LineCommandProfile::sales(), salesmen);
    QCOMPARE(s.focus, EditFocus::Salesman);
    QVERIFY(s.caption.isEmpty());  // the editor keeps its own caption
    // Typing an amount falls under the price right, while the discount has a right of its own. An
    // empty string means there is nothing to ask for.
    QCOMPARE(Edit_Command_Right(EditFocus::Amount), u"Q_XIU_GAI_JIA_GE");
    QCOMPARE(Edit_Command_Right(EditFocus::Discount), u"Q_XIU_GAI_ZHE_KOU");
    QVERIFY(Edit_Command_Right(EditFocus::Salesman).isEmpty());
}

// Attaching a member writes the card to the lines already in the sale, and detaching takes it off
// again together with the order discount.
void LineCommandsTest::memberCardOnEveryLine() {
    EngineFixture f;
    f.settings.Points_Ratio = 10;
    f.add("100");
    f.add("50");
    SaleMember m;
    // The blanks around the number are deliberate input: the lines must carry it trimmed, as C001.
    m.cardNumber = u" C001 "_s;
    m.pointsFactor = 0.5;
    f.engine->header().cardNumber = m.cardNumber;
    QSignalSpy changed(f.engine.get(), &SaleEngine::changed);
    f.engine->attachMember(m);
    // One signal for the whole change, not one per line.
    QCOMPARE(changed.count(), 1);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(f.line(i).HUI_YUAN_KA_HAO, u"C001");
    // The member's points factor counts from the next recompute of a line.
    QVERIFY(f.engine->runLineCommand(LineCommand::QuantityAdd));
    // The command acts on the current line, here the last one added. Two units at 50 make 100, and
    // the factor 0.5 gives 50 points.
    QCOMPARE(f.line(1).JI_FEN, M("50"));
    // Set by hand so that detachMember has a discount to clear; without it the check for zero
    // below would prove nothing.
    f.engine->order().discount = M("7");
    f.engine->detachMember();
    f.engine->header().cardNumber.clear();
    QVERIFY(!f.engine->member());
    for (int i = 0; i < 2; ++i)
        QCOMPARE(f.line(i).HUI_YUAN_KA_HAO, QString());
    QCOMPARE(f.engine->order().discount, Money());
}

// The exemption covers all lines or none, and hangs on a single question about the right.
void LineCommandsTest::memberExemption() {
    EngineFixture f;
    sample(f);
    f.add("20");
    f.engine->attachMember(SaleMember{u"C1"_s, 0, false, {}});
    bool granted = false;
    int asked = 0;
    f.engine->setRightCheck([&](const QString&) {
        ++asked;
        return granted;
    });
    QVERIFY(!f.engine->exemptMemberLines());
    QCOMPARE(asked, 1);  // asked once, not once per line
    // After the refusal the first line still has its tax of 20 x 5 % = 1.
    QCOMPARE(f.line(0).Tax_Value1, M("1"));
    granted = true;
    QVERIFY(f.engine->exemptMemberLines());
    QVERIFY(f.engine->member()->taxExempt);
    // The second line was added without a tax, so its note is what proves that the exemption
    // reached it.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(f.line(i).BEI_ZHU, u"免税");
        QCOMPARE(f.line(i).Tax_Value1, Money());
    }
}

// Type decides how a rate is read: price 8 against list 10 is 20 in type 0 (the part taken off)
// and 80 in type 1 (the part charged).
void LineCommandsTest::reprice_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<bool>("takesDiscount");
    QTest::addColumn<QString>("member");  // the item's member price
    QTest::addColumn<int>("taxMode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("tax2");
    QTest::addColumn<QString>("rateBox");
    QTest::newRow("member price") << 0 << 1 << true << u"8"_s << 0 << u"8"_s << u"20"_s << u"0.8"_s
                                  << u"20.00"_s;
    QTest::newRow("member price, type 1")
        << 1 << 1 << true << u"8"_s << 0 << u"8"_s << u"80"_s << u"0.8"_s << u"80.00"_s;
    QTest::newRow("no member price") << 0 << 1 << true << u"0"_s << 0 << u"10"_s << u"0"_s << u"1"_s
                                     << u"0.00"_s;
    // The member price applies even to a line that takes no discount, but the order's rate leaves
    // that line out and stays 0.00.
    QTest::newRow("takes no discount")
        << 0 << 1 << false << u"8"_s << 0 << u"8"_s << u"20"_s << u"0.8"_s << u"0.00"_s;
    QTest::newRow("back to retail") << 0 << 0 << true << u"8"_s << 0 << u"10"_s << u"0"_s << u"1"_s
                                    << u"0.00"_s;
    // Mode 1 takes the second tax on the price plus the first tax: (8 + 0.8) x 10 % = 0.88,
    // against 8 x 10 % = 0.8 in mode 0.
    QTest::newRow("compound taxes") << 0 << 1 << true << u"8"_s << 1 << u"8"_s << u"20"_s << u"0.88"_s
                                    << u"20.00"_s;
}

void LineCommandsTest::reprice() {
    QFETCH(int, type);
    QFETCH(int, priceType);
    QFETCH(bool, takesDiscount);
    QFETCH(QString, member);
    QFETCH(int, taxMode);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, tax2);
    QFETCH(QString, rateBox);
    EngineFixture f(type);
    // The item names its taxes without giving percentages; the rates are found under these names.
    f.facts.rates.insert(u"A"_s, M("10"));
    f.facts.rates.insert(u"B"_s, M("10"));
    f.add("10", 1, takesDiscount);
    f.add("5");
    f.set(1, [](SaleLine& l) { l.ID1 = u"-1"_s; });  // a gift card stays as it is
    const SaleLine card = f.line(1);
    f.engine->lines().setCurrent(0);
    ItemRow item;
    item.ID = 1;
    item.LING_SHOU_JIA = M("10");
    item.HUI_YUAN_JIA = Money::parseOrZero(member);
    item.SHUI_LV1 = u"A"_s;
    item.SHUI_LV2 = u"B"_s;
    f.engine->header().priceType = priceType;
    // The lookup answers for id 1 alone and gives an empty list for other ids.
    f.engine->repriceLines([&](qint64 id) { return id == 1 ? QVector<ItemRow>{item} : QVector<ItemRow>{}; },
                           taxMode, true);
    const SaleLine& l = f.line(0);
    QCOMPARE(Money::fromDouble(l.SHOU_JIA), Money::parseOrZero(price));
    QCOMPARE(Money::fromDouble(l.ZHE_KOU_LV), Money::parseOrZero(rate));
    QCOMPARE(l.Tax_Name1, u"A");
    QCOMPARE(l.Tax_Value2, Money::parseOrZero(tax2));
    // Comparing the whole line shows that nothing on the gift card was touched, not even a tax or
    // the price type.
    QCOMPARE(f.line(1), card);
    QCOMPARE(f.engine->order().discountRate.toString(2), rateBox);
}

// A price counts as the cashier's own when it differs from the price of the line's type. A member
// price of 0 means the item has none, and the list price of 10 then stands in for it.
void LineCommandsTest::repriceKeepsAPriceOfItsOwn_data() {
    QTest::addColumn<int>("lineType");    // the price type the line was priced by
    QTest::addColumn<QString>("price");   // its price: its type's, or one the cashier gave it
    QTest::addColumn<int>("priceType");   // the type it is priced again for
    QTest::addColumn<QString>("member");  // the item's member and wholesale prices (list 10)
    QTest::addColumn<QString>("wholesale");
    QTest::addColumn<QString>("repriced");
    QTest::addColumn<bool>("takesDiscount");
    QTest::newRow("given below the member price") << 0 << u"7"_s << 1 << u"8"_s << u"0"_s << u"7"_s << true;
    QTest::newRow("given above the member price") << 0 << u"9"_s << 1 << u"8"_s << u"0"_s << u"8"_s << true;
    QTest::newRow("given, no member price") << 0 << u"9"_s << 1 << u"0"_s << u"0"_s << u"9"_s << true;
    QTest::newRow("given above the list price, member prices")
        << 0 << u"11"_s << 1 << u"0"_s << u"0"_s << u"10"_s << true;
    // Under type 1 the item's price is 8, so 7 was given by the cashier and is kept, being below
    // the retail price of 10.
    QTest::newRow("given, back to retail") << 1 << u"7"_s << 0 << u"8"_s << u"0"_s << u"7"_s << true;
    QTest::newRow("given, a lower wholesale price") << 0 << u"7"_s << 2 << u"8"_s << u"6"_s << u"6"_s << true;
    // The same 8 is this time exactly the price of the line's type, so it is not the cashier's and
    // gives way to 10.
    QTest::newRow("member price, back to retail") << 1 << u"8"_s << 0 << u"8"_s << u"0"_s << u"10"_s << true;
    QTest::newRow("retail, a member price above it")
        << 0 << u"10"_s << 1 << u"12"_s << u"0"_s << u"10"_s << true;
    // Unlike a member price, a wholesale price is taken even above the list price, so 10 becomes
    // 12.
    QTest::newRow("retail, wholesale above it") << 0 << u"10"_s << 2 << u"8"_s << u"12"_s << u"12"_s << true;
    // A line taking no discount is sold at its list price at retail; under another type it keeps
    // a lower price of its own.
    QTest::newRow("given, no discount, back to retail")
        << 1 << u"7"_s << 0 << u"8"_s << u"0"_s << u"10"_s << false;
    QTest::newRow("given, no discount, member prices")
        << 2 << u"7"_s << 1 << u"8"_s << u"0"_s << u"7"_s << false;
}

// A line at a price the cashier gave it keeps that price through re-pricing unless the new
// type's price is lower; a member price is taken only where it is lower.
void LineCommandsTest::repriceKeepsAPriceOfItsOwn() {
    QFETCH(int, lineType);
    QFETCH(QString, price);
    QFETCH(int, priceType);
    QFETCH(QString, member);
    QFETCH(QString, wholesale);
    QFETCH(QString, repriced);
    QFETCH(bool, takesDiscount);
    EngineFixture f;
    f.add("10", 1, takesDiscount);
    f.engine->header().priceType = lineType;
    f.set(0, [&](SaleLine& l) {
        l.SHOU_JIA = Money::parseOrZero(price).toDouble();
        // Keeps the rate in step with the price set by hand: 7 against list 10 is 30, and 11 is
        // -10.
        l.ZHE_KOU_LV = (10 - l.SHOU_JIA) * 10;
        // The line remembers the type it was priced by. Re-pricing needs this old type, next to
        // the new one in the header, to tell a given price from an ordinary one.
        l.JIA_GE_LEI_XING = lineType;
    });
    ItemRow item;
    item.ID = 1;
    item.LING_SHOU_JIA = M("10");
    item.HUI_YUAN_JIA = Money::parseOrZero(member);
    item.PI_FA_JIA = Money::parseOrZero(wholesale);
    f.engine->header().priceType = priceType;
    f.engine->repriceLines([&](qint64) { return QVector<ItemRow>{item}; }, 0, true);
    QCOMPARE(Money::fromDouble(f.line(0).SHOU_JIA), Money::parseOrZero(repriced));
    QCOMPARE(Money::fromDouble(f.line(0).SHI_SHOU_JIN_E), Money::parseOrZero(repriced));
    // The new type is stored even where the price was kept, so the next re-pricing compares
    // against the right one.
    QCOMPARE(f.line(0).JIA_GE_LEI_XING, priceType);
}

void LineCommandsTest::giftStaysAGift_data() {
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("taken");  // the command is carried out (the checks pass)
    QTest::newRow("re-priced at member prices") << 1 << u"reprice"_s << true;
    QTest::newRow("re-priced at retail prices") << 0 << u"reprice"_s << true;
    QTest::newRow("取消打折 at member prices") << 1 << u"no discount"_s << true;
    // The refused case goes through the same checks as the others, because a refusal must leave
    // the gift intact as well.
    QTest::newRow("取消打折 at retail prices: refused") << 0 << u"no discount"_s << false;
    QTest::newRow("参与打折") << 0 << u"discount"_s << true;
    QTest::newRow("商品免税") << 0 << u"no tax"_s << true;
    QTest::newRow("取消免税") << 0 << u"tax"_s << true;
    QTest::newRow("the member's exemption") << 0 << u"exemption"_s << true;
}

// A gift (price 0, note 赠品) stays one through every command that prices a line again or
// changes its note: re-pricing by price type, the participation and the tax commands.
void LineCommandsTest::giftStaysAGift() {
    QFETCH(int, priceType);
    QFETCH(QString, step);
    QFETCH(bool, taken);
    EngineFixture f;
    f.facts.rates.insert(u"A"_s, M("10"));
    f.add("200");
    f.set(0, [](SaleLine& l) { l.Tax_Name1 = u"A"_s; });
    QVERIFY(f.engine->runLineCommand(LineCommand::SetGift));
    f.engine->header().priceType = priceType;
    ItemRow item;
    item.ID = 1;
    item.LING_SHOU_JIA = M("200");
    // A lower member price gives re-pricing something to pick up; a gift treated as an ordinary
    // line would end at 150.
    item.HUI_YUAN_JIA = M("150");
    item.SHUI_LV1 = u"A"_s;
    // repriceLines gives no result that is used here, so its rows count as carried out.
    bool done = true;
    if (step == u"reprice")
        f.engine->repriceLines([&](qint64) { return QVector<ItemRow>{item}; }, 0, true);
    else if (step == u"no discount")
        done = f.engine->runLineCommand(LineCommand::NoDiscount);
    else if (step == u"discount")
        done = f.engine->runLineCommand(LineCommand::DoDiscount);
    else if (step == u"no tax")
        done = f.engine->runLineCommand(LineCommand::NoTax);
    else if (step == u"tax")
        done = f.engine->runLineCommand(LineCommand::DoTax);
    else
        done = f.engine->exemptMemberLines();
    QCOMPARE(done, taken);
    const SaleLine& l = f.line(0);
    QCOMPARE(l.SHOU_JIA, 0.0);
    QCOMPARE(l.SHI_SHOU_JIN_E, 0.0);
    // The whole list price stays booked as discount, so gross less discount is still 0.
    QCOMPARE(l.ZHE_KOU_JIN_E, M("200"));
    QCOMPARE(l.Tax_Value1, Money());
    // The tax commands write or clear notes on ordinary lines. Here 赠品 must remain, as it is the
    // mark of a gift.
    QCOMPARE(l.BEI_ZHU, Gift_Note);
    QCOMPARE(f.engine->order().total, Money());
    // Whatever came before, an order rate leaves it free.
    f.engine->leaveRateBox(u"10"_s, f.prompts);
    QCOMPARE(f.line(0).SHOU_JIA, 0.0);
}

void LineCommandsTest::steppedLineTakesTheOrderRatesPrice_data() {
    QTest::addColumn<QString>("amount");  // the line's own gross for 0.88 (empty: list x quantity)
    QTest::addColumn<bool>("orderRate");  // the order rate 50 applied before the step
    QTest::addColumn<QString>("price");   // the price after 数量　+
    // 0.88 x 123.45 is 108.636: an amount typed below it leaves the order rate's price at the net
    // over the quantity, 61.65 against the rate's 61.725.
    QTest::newRow("amount of its own, order rate") << u"108.57"_s << true << u"61.725"_s;
    QTest::newRow("list x quantity, order rate") << QString() << true << u"61.725"_s;
    QTest::newRow("amount of its own, no order rate") << u"108.57"_s << false << u"123.45"_s;
}

// One step of the quantity, 0.88 to 1.88, must price the line from its list price and rate, not
// from a price derived out of an amount typed earlier.
void LineCommandsTest::steppedLineTakesTheOrderRatesPrice() {
    QFETCH(QString, amount);
    QFETCH(bool, orderRate);
    QFETCH(QString, price);
    EngineFixture f(0, 6);  // prices kept to 1/10000
    f.add("123.45", 0.88);
    if (!amount.isEmpty()) {
        f.set(0, [&](SaleLine& l) {
            l.ZONG_JIN_E = Money::parseOrZero(amount);
            // The gross was changed by hand, so the net has to follow before an order rate is
            // applied on top of it.
            f.engine->recompute().netFromGross(l);
        });
    }
    if (orderRate)
        f.engine->applyOrderRate(M("50"));
    QVERIFY(f.engine->runLineCommand(LineCommand::QuantityAdd));
    const SaleLine& l = f.line(0);
    QCOMPARE(Money::fromDouble(l.SHU_LIANG), M("1.88"));
    QCOMPARE(Money::fromDouble(l.SHOU_JIA), Money::parseOrZero(price));
    // The step drops the typed amount: the gross is 1.88 x 123.45 = 232.086 in all three rows.
    QCOMPARE(l.ZONG_JIN_E, M("232.086"));
    // The net is price times quantity: 1.88 x 61.725 = 116.043 with the order rate, and 232.086
    // without it.
    QCOMPARE(Money::fromDouble(l.SHI_SHOU_JIN_E),
             Money::fromDouble(1.88 * Money::parseOrZero(price).toDouble()));
    QCOMPARE(l.ZONG_JIN_E - l.ZHE_KOU_JIN_E, Money::fromDouble(l.SHI_SHOU_JIN_E));
}

// The tests need no window, so a core application is enough. The moc include after it is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(LineCommandsTest)
#include "line_commands_test.moc"
