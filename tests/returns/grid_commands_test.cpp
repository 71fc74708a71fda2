/*
 * Builds single sale lines with known amounts, runs commands on them through a LineGrid or the
 * engine's own sales table, and compares the quantity, price, commission, stock, tax and net left
 * on the line. Each case makes its own fixture, in which the grid is built on the fixture's engine
 * and so works with its settings, its header and its right check. Settings are changed before the
 * step that depends on them, since a line is checked when it is appended, when a command stores it
 * and when it is handed to the sale. The later cases start from amounts that price times quantity
 * does not give, and require the commands to keep them or come back to them.
 */
#include "returns/logic/LineGrid.h"
#include "sales/EngineFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = SaleLineDocument::Kind;

// The line commands on the return, exchange and held-order grids: one engine, the grids'
// differences as their profiles; the grids' checks, totals and hand-over to the sale.
class GridCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test fills the table from a slot ending in _data and then runs the slot of the same name
    // once for each row. A slot without such a partner runs once. Each run builds its own
    // GridFixture, so a row can't depend on the one before it.
    void commands_data();
    void commands();
    void taxExemptionKeptThroughRecompute();
    void rights();
    void totals_data();
    void totals();
    void checks_data();
    void checks();
    void returnedLineNeverRefusedForStock();
    void handOverKeepsRefusedLines();
    void weighedLineKeepsItsAmount_data();
    void weighedLineKeepsItsAmount();
    void labelReadFromAReceiptStepsBack_data();
    void labelReadFromAReceiptStepsBack();
    void receiptLinePaysBackWhatItWasPaid_data();
    void receiptLinePaysBackWhatItWasPaid();
    void giftBelowCost_data();
    void giftBelowCost();
};

namespace {

struct GridFixture : EngineFixture {
    // Built on the engine of the base struct. As a member of the derived struct it is destroyed
    // before that engine.
    std::unique_ptr<LineGrid> grid;
    QStringList refusedRights;

    // The commission fact of 0.5 for item 1 is per item: the sample's two items earn 1, or -1 when
    // returned. The right check looks into refusedRights at each call, so a case can fill the list
    // after the fixture is made. It captures this, so the fixture has to stay where it was built.
    explicit GridFixture(Kind kind) {
        grid = std::make_unique<LineGrid>(kind, *engine);
        facts.commissions.insert(u"1"_s, M("0.5"));
        engine->setRightCheck([this](const QString& right) {
            if (refusedRights.contains(right))
                return false;
            return true;
        });
    }

    // 2 items (-2 on the return grid) at list 20.55 with rate 10 (18.495), cost 6, stock 100
    // after the line, and a commission of 7 set by hand (kept or worked out again).
    void addSample() {
        SaleLine l;
        l.ID1 = u"1"_s;
        l.TIAO_MA = u"6901"_s;
        l.YUAN_JIA = 20.55;
        l.ZHE_KOU_LV = 10;
        l.SHOU_JIA = 18.495;
        l.SHU_LIANG = grid->profile().sign * 2;
        l.CAN_YU_DA_ZHE = true;
        l.CHENG_BEN_JIA = M("6");
        l.KU_CUN_SHU_LIANG = M("100");
        // The amounts are worked out by the grid's own recompute, so the line starts as the grid
        // would leave it: for two items a gross of 41.10 and a net of 36.99, both negative on the
        // return grid.
        const LineRecompute rc = grid->recompute();
        rc.gross(l);
        rc.netFromPrice(l);
        rc.costToTaxes(l);
        // Set after costToTaxes, and to a figure that 0.5 an item can't give for two items. A 7
        // after a command therefore means the commission was kept, while 1 or -1 means it was
        // worked out again.
        l.TI_CHENG_JIN_E = M("7");
        // A refused append ends the program. A QVERIFY would only leave this helper, and the case
        // would go on with an empty grid.
        if (!grid->lines().append(l))
            qFatal("sample refused");
    }
};

}  // namespace

void GridCommandsTest::commands_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<LineCommand>("command");
    // expected: SHU_LIANG, SHOU_JIA, TI_CHENG_JIN_E, KU_CUN_SHU_LIANG
    QTest::addColumn<QStringList>("expected");
    using C = LineCommand;
    // The kinds go through the table as int and are cast back with Kind(kind). Other tables here
    // also put Sales_Grid in that column, a value outside the enum.
    const int r = int(Kind::Return), x = int(Kind::Exchange), h = int(Kind::HeldOrder);
    const auto row = [](const char* name, int kind, C command, QStringList expected) {
        QTest::newRow(name) << kind << command << expected;
    };
    // 数量　+ counts one more item: on the return grid one more returned.
    row("return 数量　+", r, C::QuantityAdd, {u"-3"_s, u"18.495"_s, u"-1.5"_s, u"101"_s});
    // Here one more item is one more sold: the stock after the line falls from 100 to 99, where
    // the return grid's rises to 101. The commission is worked out again, 3 x 0.5 = 1.5, and the 7
    // set by hand is lost.
    row("exchange 数量　+", x, C::QuantityAdd, {u"3"_s, u"18.495"_s, u"1.5"_s, u"99"_s});
    row("held 数量　+", h, C::QuantityAdd, {u"3"_s, u"18.495"_s, u"1.5"_s, u"99"_s});
    // One item less returned takes a unit back out of the stock figure, 100 to 99. In the held
    // order below, one less sold puts a unit back, 100 to 101.
    row("return 数量　-", r, C::QuantityReduce, {u"-1"_s, u"18.495"_s, u"-0.5"_s, u"99"_s});
    row("held 数量　-", h, C::QuantityReduce, {u"1"_s, u"18.495"_s, u"0.5"_s, u"101"_s});
    // A gift keeps its commission on the return window's grids, not in a held order.
    row("return 设为赠品", r, C::SetGift, {u"-2"_s, u"0"_s, u"7"_s, u"100"_s});
    row("exchange 设为赠品", x, C::SetGift, {u"2"_s, u"0"_s, u"7"_s, u"100"_s});
    row("held 设为赠品", h, C::SetGift, {u"2"_s, u"0"_s, u"0"_s, u"100"_s});
    // A price worked out from the rate is rounded by the till's mode (to 0.01 here) on the
    // return window's grids; the commission comes again on the exchange and held grids only.
    row("return 参与打折", r, C::DoDiscount, {u"-2"_s, u"18.5"_s, u"7"_s, u"100"_s});
    row("exchange 参与打折", x, C::DoDiscount, {u"2"_s, u"18.5"_s, u"1"_s, u"100"_s});
    // 20.55 less 10 % is 18.495, which the held order keeps to the last digit where the other two
    // grids store 18.5.
    row("held 参与打折", h, C::DoDiscount, {u"2"_s, u"18.495"_s, u"1"_s, u"100"_s});
    // The list price is taken as it is.
    row("return 取消打折", r, C::NoDiscount, {u"-2"_s, u"20.55"_s, u"7"_s, u"100"_s});
    row("exchange 取消打折", x, C::NoDiscount, {u"2"_s, u"20.55"_s, u"7"_s, u"100"_s});
    // The held order is the only one of the three to work the commission out again when the
    // discount is taken away: 2 x 0.5 = 1.
    row("held 取消打折", h, C::NoDiscount, {u"2"_s, u"20.55"_s, u"1"_s, u"100"_s});
    row("return 参与提成", r, C::DoCommission, {u"-2"_s, u"18.495"_s, u"-1"_s, u"100"_s});
    row("exchange 取消提成", x, C::NoCommission, {u"2"_s, u"18.495"_s, u"0"_s, u"100"_s});
    // In a held order this changes only a flag: the 7 already on the line stays. The exchange grid
    // sets it to 0 at once.
    row("held 取消提成", h, C::NoCommission, {u"2"_s, u"18.495"_s, u"7"_s, u"100"_s});
    row("held 参与积分", h, C::DoPoint, {u"2"_s, u"18.495"_s, u"7"_s, u"100"_s});
    // Selling a returned line: positive, the stock figure back down, the price rebuilt.
    row("return 商品销售", r, C::SalesItem, {u"2"_s, u"18.5"_s, u"1"_s, u"98"_s});
    row("return 取消赠品", r, C::CancelGift, {u"2"_s, u"18.5"_s, u"1"_s, u"98"_s});
    // The line is already a sold one, so quantity and stock stay, but the commission is still
    // worked out again from 7 to 1. The same holds for 商品退货 on the return grid below, where it
    // becomes -1.
    row("held 商品销售", h, C::SalesItem, {u"2"_s, u"18.495"_s, u"1"_s, u"100"_s});
    row("return 商品退货", r, C::ReturnItem, {u"-2"_s, u"18.495"_s, u"-1"_s, u"100"_s});
    // Turning two sold items into returned ones moves the stock figure by the line's quantity, 100
    // to 102. The price is kept at 18.495, not rebuilt and rounded as 商品销售 does on the return
    // grid.
    row("exchange 商品退货", x, C::ReturnItem, {u"-2"_s, u"18.495"_s, u"-1"_s, u"102"_s});
    row("held 商品退货", h, C::ReturnItem, {u"-2"_s, u"18.495"_s, u"-1"_s, u"102"_s});
}

void GridCommandsTest::commands() {
    QFETCH(int, kind);
    QFETCH(LineCommand, command);
    QFETCH(QStringList, expected);
    GridFixture f{Kind(kind)};
    // The sample costs 6 and a gift is priced 0, so without this the 设为赠品 rows would be refused
    // for selling below cost.
    f.settings.Allow_Below_Cost = true;
    f.addSample();
    QVERIFY(f.grid->runCommand(command));
    const SaleLine& l = f.grid->lines().at(0);
    QCOMPARE(Money::fromDouble(l.SHU_LIANG), M(qPrintable(expected[0])));
    QCOMPARE(l.SHOU_JIA, expected[1].toDouble());
    QCOMPARE(l.TI_CHENG_JIN_E, M(qPrintable(expected[2])));
    QCOMPARE(l.KU_CUN_SHU_LIANG, M(qPrintable(expected[3])));
    // The net amount and, unless only a flag changed, the profit follow the line's values.
    QCOMPARE(l.SHI_SHOU_JIN_E, Money::fromDouble(l.SHOU_JIA * l.SHU_LIANG).toDouble());
    // The sample's commission is overwritten with 7 after its profit was worked out, so the two
    // need not agree. A command that touches only a flag leaves them so, and the profit is then
    // not compared. For the others it must follow: three items exchanged at 18.495 give (18.495 -
    // 6) x 3 - 1.5 = 35.985.
    const bool flagOnly = command == LineCommand::DoPoint ||
                          (Kind(kind) == Kind::HeldOrder && command == LineCommand::NoCommission);
    if (!flagOnly)
        QCOMPARE(l.LI_RUN_JIN_E,
                 Money::fromDouble((l.SHOU_JIA - 6) * l.SHU_LIANG - l.TI_CHENG_JIN_E.toDouble()));
}

// An exempt line has to stay exempt when later commands work its amounts out again, and must still
// know its tax rate when the exemption is lifted. On the exchange grid the line ends as 3 items at
// 18.5, so 参与 tax gives 55.50 x 10 % = 5.55.
void GridCommandsTest::taxExemptionKeptThroughRecompute() {
    for (Kind kind : {Kind::Return, Kind::Exchange, Kind::HeldOrder}) {
        GridFixture f(kind);
        f.addSample();
        // The line is changed as a copy and put back whole with replace. The tax is worked out on
        // the copy from the net it already has.
        f.grid->lines().replace(0, [&] {
            SaleLine l = f.grid->lines().at(0);
            l.Tax_Name1 = u"VAT"_s;
            l.Tax_Rate1 = M("10");
            f.grid->recompute().taxes(l);
            return l;
        }());
        // Without a tax to begin with, the zero expected after NoTax would prove nothing.
        QVERIFY(!f.grid->lines().at(0).Tax_Value1.isZero());
        QVERIFY(f.grid->runCommand(LineCommand::NoTax));
        // Both commands change the net, by quantity and then by price, and so give the recompute
        // two chances to bring the tax back.
        QVERIFY(f.grid->runCommand(LineCommand::QuantityAdd));
        QVERIFY(f.grid->runCommand(LineCommand::DoDiscount));
        QCOMPARE(f.grid->lines().at(0).Tax_Value1, Money());
        QCOMPARE(f.grid->lines().at(0).BEI_ZHU, u"免税"_s);
        QVERIFY(f.grid->runCommand(LineCommand::DoTax));
        QCOMPARE(f.grid->lines().at(0).Tax_Value1,
                 Money::fromDouble(f.grid->lines().at(0).SHI_SHOU_JIN_E * 0.1));
    }
}

void GridCommandsTest::rights() {
    GridFixture f(Kind::Return);
    // Q_TUI_HUO_HUAN_HUO is refused along with the other two, yet SalesItem and ReturnItem at the
    // end still run: on this grid they don't depend on it.
    f.refusedRights = {u"Q_SHE_WEI_ZENG_PIN"_s, u"Q_TUI_HUO_HUAN_HUO"_s, u"Q_XIU_GAI_SHU_LIANG"_s};
    // The right is checked first, also on an empty grid.
    QVERIFY(!f.grid->runCommand(LineCommand::QuantityAdd));
    f.addSample();
    // A copy and not a reference, so the comparison after the two refused commands is made with
    // the line as it was before them.
    const SaleLine before = f.grid->lines().at(0);
    QVERIFY(!f.grid->runCommand(LineCommand::SetGift));
    QVERIFY(!f.grid->runCommand(LineCommand::QuantityReduce));
    QCOMPARE(f.grid->lines().at(0), before);
    // The return window's grids need no right to mark a line returned or sold.
    QVERIFY(f.grid->runCommand(LineCommand::SalesItem));
    QVERIFY(f.grid->runCommand(LineCommand::ReturnItem));
    QCOMPARE(f.grid->lines().at(0).SHU_LIANG, -2.0);
}

void GridCommandsTest::totals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << int(Kind::Return) << QList<double>{} << QList<double>{}
                           << u"共 0.00 件  合计 0.00 元 "_s;
    // The quantities are summed with their sign, -2 and -1 to -3.00, and the amounts likewise: -2
    // x 10 and -1 x 5 give -25.00. The blank at the end of the text belongs to what is expected.
    QTest::newRow("two returned lines") << int(Kind::Return) << QList<double>{-2, -1} << QList<double>{10, 5}
                                        << u"共 -3.00 件  合计 -25.00 元 "_s;
    QTest::newRow("three at 15.00") << int(Kind::Return) << QList<double>{-3} << QList<double>{15}
                                    << u"共 -3.00 件  合计 -45.00 元 "_s;
    // A weighed half item counts as 0.50 in the number of items: 2 + 0.5 = 2.50, and 2 x 3 + 0.5 x
    // 4 = 8.00.
    QTest::newRow("held order") << int(Kind::HeldOrder) << QList<double>{2, 0.5} << QList<double>{3, 4}
                                << u"共 2.50 件  合计 8.00 元 "_s;
}

void GridCommandsTest::totals() {
    QFETCH(int, kind);
    QFETCH(QList<double>, quantities);
    QFETCH(QList<double>, prices);
    GridFixture f{Kind(kind)};
    for (int i = 0; i < quantities.size(); ++i) {
        SaleLine l;
        l.ID1 = QString::number(i + 1);
        l.YUAN_JIA = l.SHOU_JIA = prices[i];
        l.SHU_LIANG = quantities[i];
        l.CAN_YU_DA_ZHE = true;
        // The total text is compared with amounts the grid's recompute has put on the lines, so
        // gross and net are filled in before the line is added.
        const LineRecompute rc = f.grid->recompute();
        rc.gross(l);
        rc.netFromPrice(l);
        QVERIFY(f.grid->lines().append(l));
    }
    QTEST(f.grid->totalsText(), "text");
}

void GridCommandsTest::checks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("stock");
    QTest::addColumn<bool>("takesDiscount");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("message");
    const int r = int(Kind::Return), x = int(Kind::Exchange), h = int(Kind::HeldOrder);
    QTest::newRow("exchange below zero stock")
        << x << -1.0 << true << 0 << u"当前商品库存为负数，不能销售!"_s;
    QTest::newRow("return below zero stock") << r << -1.0 << true << 0 << QString();
    QTest::newRow("held below zero stock") << h << -1.0 << true << 0 << QString();
    // The line is priced 8 with a list price of 10. At price type 0 that is a discount the item
    // doesn't take; at price type 1, in the row below, the same prices are accepted. The stock of
    // 5 keeps the stock check out of both rows.
    QTest::newRow("no discount at retail") << r << 5.0 << false << 0 << u"此商品未参与打折，不能打折!"_s;
    QTest::newRow("no discount at member price") << x << 5.0 << false << 1 << QString();
}

void GridCommandsTest::checks() {
    QFETCH(int, kind);
    QFETCH(double, stock);
    QFETCH(bool, takesDiscount);
    QFETCH(int, priceType);
    QFETCH(QString, message);
    GridFixture f{Kind(kind)};
    f.settings.Allow_Negative_Stock = false;
    // The price type sits in the header of the sale, not on the grid, so it is set on the engine
    // before the line is added.
    f.engine->header().priceType = priceType;
    SaleLine l;
    l.ID1 = u"1"_s;
    l.YUAN_JIA = 10;
    l.SHOU_JIA = 8;
    l.SHU_LIANG = Kind(kind) == Kind::Return ? -1 : 1;
    l.CAN_YU_DA_ZHE = takesDiscount;
    l.KU_CUN_SHU_LIANG = Money::fromDouble(stock);
    QString refusal;
    // Connected before the append, because the reason comes only through this signal; append
    // itself just returns false. An empty message in the table stands for a line that is accepted.
    connect(&f.grid->lines(), &SaleLineTable::refused, this,
            [&](const LineCheck& c) { refusal = c.message; });
    QCOMPARE(f.grid->lines().append(l), message.isEmpty());
    QCOMPARE(refusal, message);
}

// A returned line brings goods back, so even an item whose stock is below zero takes it.
void GridCommandsTest::returnedLineNeverRefusedForStock() {
    // The check is called directly, without a grid or an engine. Between the two calls only the
    // sign of the quantity changes: -1 passes with a stock of -4, and 1 with the same stock is
    // NegativeStock.
    LineCheckRules rules;
    rules.allowNegativeStock = false;
    SaleLine l;
    l.SHU_LIANG = -1;
    l.KU_CUN_SHU_LIANG = M("-4");
    QVERIFY(Check_Sale_Line(l, rules).ok());
    l.SHU_LIANG = 1;
    QCOMPARE(Check_Sale_Line(l, rules).result, LineCheck::Result::NegativeStock);
}

// Lines the sale refuses stay in the grid while the rest go over in their order, so nothing is
// lost when the sale's rules are stricter than those the grid was filled under.
void GridCommandsTest::handOverKeepsRefusedLines() {
    GridFixture f(Kind::Exchange);
    // The exchange grid makes the same stock check, so it would not take the line with stock -1
    // unless negative stock is allowed while it is filled.
    f.settings.Allow_Negative_Stock = true;
    for (double stock : {5.0, -1.0, 3.0}) {
        SaleLine l;
        // The stock figure doubles as the ID, which lets the checks below name the lines: 5 and 3
        // go over, -1 stays.
        l.ID1 = QString::number(stock);
        l.YUAN_JIA = l.SHOU_JIA = 4;
        l.SHU_LIANG = 1;
        l.CAN_YU_DA_ZHE = true;
        l.KU_CUN_SHU_LIANG = Money::fromDouble(stock);
        const LineRecompute rc = f.grid->recompute();
        rc.gross(l);
        rc.netFromPrice(l);
        QVERIFY(f.grid->lines().append(l));
    }
    // The till forbids negative stock meanwhile: the sale takes the two other lines in order.
    f.settings.Allow_Negative_Stock = false;
    QCOMPARE(f.grid->handTo(f.engine->lines()), 1);
    QCOMPARE(f.grid->lines().at(0).ID1, u"-1"_s);
    QCOMPARE(f.engine->lines().count(), 2);
    QCOMPARE(f.engine->lines().at(0).ID1, u"5"_s);
    QCOMPARE(f.engine->lines().at(1).ID1, u"3"_s);
    // Two lines at 4.00 make 8.00; the refused line adds nothing to the total of the order.
    QCOMPARE(f.engine->order().total, Money::fromUnits(8));
}

// The grids as the tests name them: the sales grid is the engine's own table.
constexpr int Sales_Grid = -1;

void GridCommandsTest::weighedLineKeepsItsAmount_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<LineCommand>>("commands");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("net");
    using C = LineCommand;
    const int r = int(Kind::Return), x = int(Kind::Exchange), h = int(Kind::HeldOrder);
    // A label of 12.50 for an item at 3.00: 4.16 items, gross and net 12.50 (-12.50 on the
    // return grid), not 4.16 x 3.00 = 12.48.
    QTest::newRow("sales 商品退货") << Sales_Grid << QList<C>{C::ReturnItem} << -12.5 << -12.5;
    // Turned back into a sale, the line returns to 12.50 and not to 12.48, so the label's amount
    // has to survive both turns.
    QTest::newRow("sales 商品退货, 商品销售")
        << Sales_Grid << QList<C>{C::ReturnItem, C::SalesItem} << 12.5 << 12.5;
    // 商品退货 on a line already returned must leave it negative rather than turn it round again.
    QTest::newRow("sales 商品退货 twice")
        << Sales_Grid << QList<C>{C::ReturnItem, C::ReturnItem} << -12.5 << -12.5;
    QTest::newRow("exchange 商品退货") << x << QList<C>{C::ReturnItem} << -12.5 << -12.5;
    QTest::newRow("held 商品退货") << h << QList<C>{C::ReturnItem} << -12.5 << -12.5;
    QTest::newRow("return 商品销售") << r << QList<C>{C::SalesItem} << 12.5 << 12.5;
    QTest::newRow("return 取消赠品") << r << QList<C>{C::CancelGift} << 12.5 << 12.5;
    // A line at list price x quantity is worked out as before.
    QTest::newRow("sales 数量　+ then 商品退货")
        << Sales_Grid << QList<C>{C::QuantityAdd, C::ReturnItem} << -15.48 << -15.48;
}

// The amount on the label and 4.16 x 3.00 differ by 0.02, which shows whether a command turned the
// amounts round or worked them out again. Adding an item does the latter: 5.16 x 3.00 = 15.48.
void GridCommandsTest::weighedLineKeepsItsAmount() {
    QFETCH(int, kind);
    QFETCH(QList<LineCommand>, commands);
    QFETCH(double, gross);
    QFETCH(double, net);
    // The sales grid needs no LineGrid, but the fixture builds one for any kind. For Sales_Grid a
    // return grid is made and left empty, and the commands go to the engine.
    GridFixture f{kind == Sales_Grid ? Kind::Return : Kind(kind)};
    SaleLineTable& table = kind == Sales_Grid ? f.engine->lines() : f.grid->lines();
    const double sign = kind == int(Kind::Return) ? -1 : 1;
    SaleLine l;
    l.ID1 = u"1"_s;
    l.YUAN_JIA = l.SHOU_JIA = 3;
    l.SHU_LIANG = sign * 4.16;
    l.CAN_YU_DA_ZHE = true;
    // Gross and net are set by hand, since the recompute used for the sample would give 12.48.
    l.ZONG_JIN_E = Money::fromDouble(sign * 12.5);
    l.SHI_SHOU_JIN_E = sign * 12.5;
    l.KU_CUN_SHU_LIANG = M("100");
    QVERIFY(table.append(l));
    for (LineCommand command : commands)
        QVERIFY(kind == Sales_Grid ? f.engine->runLineCommand(command) : f.grid->runCommand(command));
    const SaleLine& after = table.at(0);
    QCOMPARE(after.ZONG_JIN_E, Money::fromDouble(gross));
    QCOMPARE(Money::fromDouble(after.SHI_SHOU_JIN_E), Money::fromDouble(net));
    // The 0.02 between the label and the list price must not turn up as a discount.
    QCOMPARE(after.ZHE_KOU_JIN_E, Money());
    // The quantity is compared without its sign, which the commands turn; the sign is already
    // covered by gross and net. Only the row that starts with QuantityAdd has an item more.
    QCOMPARE(Money::fromDouble(std::abs(after.SHU_LIANG)),
             M(commands.first() == LineCommand::QuantityAdd ? "5.16" : "4.16"));
}

void GridCommandsTest::labelReadFromAReceiptStepsBack_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<LineCommand>>("commands");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("gross");
    using C = LineCommand;
    const int r = int(Kind::Return);
    // A label of 12.50 for 4.16 items at 3.00 read back from its receipt: -4.16 for -12.50.
    // Each step is one item at 3.00; stepped back, it pays back exactly the 12.50 it was paid.
    QTest::newRow("sales 数量　-") << Sales_Grid << QList<C>{C::QuantityReduce} << u"-5.16"_s << u"-15.50"_s;
    QTest::newRow("sales 数量　- then 数量　+")
        << Sales_Grid << QList<C>{C::QuantityReduce, C::QuantityAdd} << u"-4.16"_s << u"-12.50"_s;
    QTest::newRow("sales 数量　+ then 数量　-")
        << Sales_Grid << QList<C>{C::QuantityAdd, C::QuantityReduce} << u"-4.16"_s << u"-12.50"_s;
    QTest::newRow("return grid 数量　+ twice, 数量　- twice")
        << r << QList<C>{C::QuantityAdd, C::QuantityAdd, C::QuantityReduce, C::QuantityReduce} << u"-4.16"_s
        << u"-12.50"_s;
}

void GridCommandsTest::labelReadFromAReceiptStepsBack() {
    QFETCH(int, kind);
    QFETCH(QList<LineCommand>, commands);
    GridFixture f{kind == Sales_Grid ? Kind::Return : Kind(kind)};
    SaleLineTable& table = kind == Sales_Grid ? f.engine->lines() : f.grid->lines();
    SaleLine l;
    l.ID1 = u"1"_s;
    l.YUAN_JIA = l.SHOU_JIA = 3;
    l.SHU_LIANG = -4.16;
    l.CAN_YU_DA_ZHE = true;
    l.ZONG_JIN_E = M("-12.5");
    l.SHI_SHOU_JIN_E = -12.5;
    l.KU_CUN_SHU_LIANG = M("100");
    // The origin marks the line as read from a receipt. One more item then adds 3.00 to the amount
    // paid, 12.50 to 15.50, where the weighed line without an origin is worked out again as 15.48.
    l.originReceipt = 7;
    l.originLine = 70;
    QVERIFY(table.append(l));
    for (LineCommand command : commands)
        QVERIFY(kind == Sales_Grid ? f.engine->runLineCommand(command) : f.grid->runCommand(command));
    const SaleLine& after = table.at(0);
    QTEST(Money::fromDouble(after.SHU_LIANG).toPlainString(), "quantity");
    QTEST(after.ZONG_JIN_E.toString(2), "gross");
    QCOMPARE(Money::fromDouble(after.SHI_SHOU_JIN_E), after.ZONG_JIN_E);
    QCOMPARE(after.ZHE_KOU_JIN_E, Money());
}

void GridCommandsTest::receiptLinePaysBackWhatItWasPaid_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QList<LineCommand>>("commands");
    using C = LineCommand;
    const int r = int(Kind::Return);
    // Lines as their receipts were paid: 1 at 54.2926 whose 6 % tax was charged on 54.29
    // before the payment's rounding moved its net (3.2574, where 54.2926 gives 3.2576); 8.06
    // at 2.6365 for 21.25 (the price to 1/10000 times the quantity is 21.2502), taxed 1.2750.
    const struct {
        // The figures are kept as text and parsed into Money for the comparison, so the expected
        // ten-thousandths are exact.
        const char* name;
        const char *price, *quantity, *net, *tax;
    } lines[] = {{"taxed on its net before rounding", "54.2926", "-1", "-54.2926", "-3.2574"},
                 {"price to 1/10000", "2.6365", "-8.06", "-21.25", "-1.275"}};
    // Every sequence ends at the quantity it started from. On the way the line passes through
    // states that can't give the amounts back by themselves: a quantity of 0 for the single item,
    // a positive quantity, or a gift's price of 0.
    const struct {
        const char* name;
        int kind;
        QList<C> commands;
    } steps[] = {{"sales 数量　- then 数量　+", Sales_Grid, {C::QuantityReduce, C::QuantityAdd}},
                 {"sales 数量　+ to nothing then 数量　-", Sales_Grid, {C::QuantityAdd, C::QuantityReduce}},
                 {"sales 销售 then 退货", Sales_Grid, {C::SalesItem, C::ReturnItem}},
                 {"sales 设为赠品, 取消赠品, 退货", Sales_Grid, {C::SetGift, C::CancelGift, C::ReturnItem}},
                 {"return grid 数量　+ twice, 数量　- twice",
                  r,
                  {C::QuantityAdd, C::QuantityAdd, C::QuantityReduce, C::QuantityReduce}}};
    // Each line is paired with each sequence, and the row is named after both.
    for (const auto& l : lines) {
        for (const auto& s : steps)
            QTest::addRow("%s, %s", l.name, s.name)
                << s.kind << QString::fromLatin1(l.price) << QString::fromLatin1(l.quantity)
                << QString::fromLatin1(l.net) << QString::fromLatin1(l.tax) << s.commands;
    }
}

// A line read from a receipt and turned or stepped back to the quantity read pays back exactly
// what the receipt was paid for it, net and taxes, not its price or its tax rate worked out
// again to the cent's fraction.
void GridCommandsTest::receiptLinePaysBackWhatItWasPaid() {
    QFETCH(int, kind);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, net);
    QFETCH(QString, tax);
    QFETCH(QList<LineCommand>, commands);
    GridFixture f{kind == Sales_Grid ? Kind::Return : Kind(kind)};
    SaleLineTable& table = kind == Sales_Grid ? f.engine->lines() : f.grid->lines();
    SaleLine l;
    l.ID1 = u"1"_s;
    l.TIAO_MA = u"6901"_s;
    l.SHOU_JIA = price.toDouble();
    l.SHU_LIANG = quantity.toDouble();
    l.YUAN_JIA = 100;
    // The rate is derived from the price so that the two agree: 54.2926 of 100 is a rate of
    // 45.7074.
    l.ZHE_KOU_LV = 100 - 100 * l.SHOU_JIA / l.YUAN_JIA;
    l.CAN_YU_DA_ZHE = true;
    l.ZONG_JIN_E = Money::fromDouble(l.YUAN_JIA * l.SHU_LIANG);
    l.SHI_SHOU_JIN_E = net.toDouble();
    // Gross less discount has to be the net. For the first line, -100 less -45.7074 is -54.2926;
    // for the second, -806 less -784.75 is -21.25.
    l.ZHE_KOU_JIN_E = l.ZONG_JIN_E - Money::parseOrZero(net);
    l.Tax_Name1 = u"增值税"_s;
    l.Tax_Rate1 = M("6");
    // Taken from the row and not worked out from the rate, as 6 % of 54.2926 would give 3.2576 and
    // not the 3.2574 charged.
    l.Tax_Value1 = Money::parseOrZero(tax);
    l.KU_CUN_SHU_LIANG = M("100");
    l.originReceipt = 7;
    l.originLine = 70;
    // Called once quantity, price, net and tax are all in place, since this is the state the
    // commands must lead back to.
    l.noteAsRead();
    QVERIFY(table.append(l));
    for (LineCommand command : commands)
        QVERIFY(kind == Sales_Grid ? f.engine->runLineCommand(command) : f.grid->runCommand(command));
    const SaleLine& after = table.at(0);
    QCOMPARE(Money::fromDouble(after.SHU_LIANG), Money::parseOrZero(quantity));
    QCOMPARE(Money::fromDouble(after.SHOU_JIA), Money::parseOrZero(price));
    QCOMPARE(Money::fromDouble(after.SHI_SHOU_JIN_E), Money::parseOrZero(net));
    QCOMPARE(after.Tax_Value1, Money::parseOrZero(tax));
    // The discount has to come back together with the net, or the line would no longer add up even
    // with the right net.
    QCOMPARE(after.ZONG_JIN_E - after.ZHE_KOU_JIN_E, Money::parseOrZero(net));
}

void GridCommandsTest::giftBelowCost_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byCommand");  // 设为赠品, or a gift line posted as it is
    QTest::addColumn<QString>("message");
    const QString refused = u"商品售价低于进价，不能销售!"_s;
    const int r = int(Kind::Return), x = int(Kind::Exchange), h = int(Kind::HeldOrder);
    QTest::newRow("return 设为赠品") << r << true << refused;
    QTest::newRow("exchange 设为赠品") << x << true << refused;
    QTest::newRow("held 设为赠品") << h << true << refused;
    QTest::newRow("return gift posted") << r << false << refused;
    QTest::newRow("exchange gift posted") << x << false << refused;
    // A held sale's gift, which the sales grid accepted, comes back into the preview.
    QTest::newRow("held gift posted") << h << false << QString();
    // The sales grid accepts the gift that the three other grids refuse, under the same setting
    // and with the same cost.
    QTest::newRow("sales 设为赠品") << Sales_Grid << true << QString();
}

// With the till forbidding prices below cost (cost 6), a gift on the return window's grids
// and one made in the held-order preview are refused; the line keeps its price.
void GridCommandsTest::giftBelowCost() {
    QFETCH(int, kind);
    QFETCH(bool, byCommand);
    QFETCH(QString, message);
    GridFixture f{kind == Sales_Grid ? Kind::Return : Kind(kind)};
    f.settings.Allow_Below_Cost = false;
    SaleLineTable& table = kind == Sales_Grid ? f.engine->lines() : f.grid->lines();
    QString refusal;
    // Connected to the table under test, which for Sales_Grid is the engine's own, so that a
    // refusal is caught whether it comes from append or from a command.
    connect(&table, &SaleLineTable::refused, this, [&](const LineCheck& c) { refusal = c.message; });
    SaleLine l;
    l.ID1 = u"1"_s;
    l.TIAO_MA = u"6901"_s;
    l.YUAN_JIA = l.SHOU_JIA = 10;
    l.SHU_LIANG = kind == int(Kind::Return) ? -1 : 1;
    l.CAN_YU_DA_ZHE = true;
    // Both cost fields are 6, so a price of 10 is above cost and a gift's 0 is below it whichever
    // of them is compared.
    l.JIN_JIA = l.CHENG_BEN_JIA = M("6");
    l.KU_CUN_SHU_LIANG = M("100");
    if (!byCommand) {
        l.SHOU_JIA = 0;
        // A gift posted as it is carries the gift note as well as the price of 0, and no command
        // runs in these rows.
        l.BEI_ZHU = Gift_Note;
        QCOMPARE(table.append(l), message.isEmpty());
        QCOMPARE(refusal, message);
        return;
    }
    // At 10.00 the line is accepted everywhere, so a refusal recorded later can only come from
    // SetGift.
    QVERIFY(table.append(l));
    table.setCurrent(0);
    const bool stored = kind == Sales_Grid ? f.engine->runLineCommand(LineCommand::SetGift)
                                           : f.grid->runCommand(LineCommand::SetGift);
    QCOMPARE(stored, message.isEmpty());
    QCOMPARE(refusal, message);
    // A refused command must leave the line as it was, at 10; an accepted one makes it a gift at
    // 0.
    QCOMPARE(table.at(0).SHOU_JIA, message.isEmpty() ? 0.0 : 10.0);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(GridCommandsTest)
#include "grid_commands_test.moc"
