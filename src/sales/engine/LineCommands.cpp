#include "sales/engine/LineCommands.h"

#include "sales/engine/OrderDiscount.h"

#include <cmath>

const QVector<LineCommandInfo>& Line_Commands() {
    static const QVector<LineCommandInfo> commands = {
        {LineCommand::QuantityAdd, "MenuItem_Quantity_Add", "Q_XIU_GAI_SHU_LIANG"},
        {LineCommand::QuantityReduce, "MenuItem_Quantity_Reduce", "Q_XIU_GAI_SHU_LIANG"},
        {LineCommand::NoTax, "MenuItem_No_Tax", "Q_SHANG_PIN_MIAN_SHUI"},
        {LineCommand::DoTax, "MenuItem_Do_Tax", nullptr},
        {LineCommand::SetGift, "MenuItem_Set_Gift", "Q_SHE_WEI_ZENG_PIN"},
        {LineCommand::CancelGift, "MenuItem_Cancel_Gift", nullptr},
        {LineCommand::NoDiscount, "MenuItem_No_Discount", nullptr},
        {LineCommand::DoDiscount, "MenuItem_Do_Discount", nullptr},
        {LineCommand::NoPoint, "MenuItem_No_Point", nullptr},
        {LineCommand::DoPoint, "MenuItem_Do_Point", nullptr},
        {LineCommand::NoCommission, "MenuItem_Not_Commission", nullptr},
        {LineCommand::DoCommission, "MenuItem_Do_Commission", nullptr},
        {LineCommand::ReturnItem, "MenuItem_Return_Item", "Q_TUI_HUO_HUAN_HUO"},
        {LineCommand::SalesItem, "MenuItem_Sales_Item", nullptr},
    };
    return commands;
}

const LineCommandInfo& Line_Command_Info(LineCommand command) {
    for (const LineCommandInfo& info : Line_Commands()) {
        if (info.command == command)
            return info;
    }
    Q_UNREACHABLE();
}

namespace {

// Steps 2, 3 from the price and 4 to 8: what a changed quantity or price runs.
void quantitySteps(SaleLine& line, const LineRecompute& rc) {
    rc.gross(line);
    rc.netFromPrice(line);
    rc.costToTaxes(line);
}

// A line whose gross is not its list price x quantity carries an amount of its own: a weighed
// label's (12.50 for 4.16 x 3.00).
bool ownGross(const SaleLine& line) {
    return line.ZONG_JIN_E != Money::fromDouble(line.YUAN_JIA * line.SHU_LIANG);
}

// After returning or selling: the steps of a changed quantity, except that a line with an
// amount of its own keeps it with the sign of the new quantity, and its net too while the
// price stays (the net follows the gross when the price was rebuilt from the rate).
void turnedSteps(SaleLine& line, const LineRecompute& rc, bool ownAmount, bool priceKept) {
    if (!ownAmount || line.SHU_LIANG == 0) {
        quantitySteps(line, rc);
        return;
    }
    const bool negative = line.SHU_LIANG < 0;
    line.ZONG_JIN_E = negative ? -line.ZONG_JIN_E.abs() : line.ZONG_JIN_E.abs();
    if (priceKept) {
        line.SHI_SHOU_JIN_E = negative ? -std::fabs(line.SHI_SHOU_JIN_E) : std::fabs(line.SHI_SHOU_JIN_E);
        line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - Money::fromDouble(line.SHI_SHOU_JIN_E);
    } else if (line.backAsRead()) {
        rc.netFromPrice(line);  // back as read from its receipt: what the receipt was paid
    } else {
        rc.netFromGross(line);
    }
    rc.costToTaxes(line);
}

void changeQuantity(SaleLine& line, const LineRecompute& rc, int by) {
    line.SHU_LIANG += by;
    rc.cost(line);
    line.KU_CUN_SHU_LIANG -= Money::fromUnits(by);
    quantitySteps(line, rc);
}

// A line read from a receipt with an amount of its own (a weighed label's) gains or loses whole
// units at its prices and keeps what its amount differs by: stepped back to the quantity it was
// read with, it pays back exactly what the receipt was paid.
void changeReadQuantity(SaleLine& line, const LineRecompute& rc, int by) {
    // At no quantity the line has no amount either.
    if (line.SHU_LIANG + by == 0) {
        changeQuantity(line, rc, by);
        return;
    }
    line.SHU_LIANG += by;
    rc.cost(line);
    line.KU_CUN_SHU_LIANG -= Money::fromUnits(by);
    line.ZONG_JIN_E += Money::fromDouble(line.YUAN_JIA * by);
    line.SHI_SHOU_JIN_E =
        (Money::fromDouble(line.SHI_SHOU_JIN_E) + Money::fromDouble(line.SHOU_JIA * by)).toDouble();
    line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - Money::fromDouble(line.SHI_SHOU_JIN_E);
    rc.costToTaxes(line);
}

// A selling price rebuilt from the line's rate, rounded where the grid asks for it.
void priceByRate(SaleLine& line, const LineRecompute& rc, const LineCommandProfile& profile) {
    rc.priceByRate(line);
    const int type = rc.rules().discountType;
    if (profile.roundRatePrice && (type == 0 || type == 1))
        line.SHOU_JIA = rc.roundedPrice(line.SHOU_JIA).toDouble();
}

// 参与打折 and 取消打折: the price by participation, the discount and net from the gross as
// stored, the cost, the commission where the grid takes it again, profit, points and taxes.
void participation(SaleLine& line, const LineRecompute& rc, const LineCommandProfile& profile, bool on) {
    line.CAN_YU_DA_ZHE = on;
    // A gift keeps its price 0: only the flag changes.
    if (line.BEI_ZHU == Gift_Note)
        return;
    if (on)
        priceByRate(line, rc, profile);
    else
        rc.priceByParticipation(line);
    rc.netFromGross(line);
    rc.cost(line);
    if (on ? profile.discountOnCommission : profile.discountOffCommission)
        rc.commission(line);
    rc.profit(line);
    rc.points(line);
    rc.taxes(line);
}

}  // namespace

QString Line_Command_Right(LineCommand command, const LineCommandProfile& profile) {
    if (command == LineCommand::CancelGift)
        command = LineCommand::SalesItem;
    if (command == LineCommand::ReturnItem && !profile.returnChecksRight)
        return QString();
    const char* right = Line_Command_Info(command).right;
    return right ? QString::fromLatin1(right) : QString();
}

void Apply_Line_Command(LineCommand command, SaleLine& line, const LineRecompute& rc) {
    Apply_Line_Command(command, line, rc, LineCommandProfile::sales());
}

void Apply_Line_Command(LineCommand command, SaleLine& line, const LineRecompute& rc,
                        const LineCommandProfile& profile) {
    // The magnitude of the quantity: returning or selling a weighed line keeps it exact, and
    // its label's amount.
    const double m = std::fabs(line.SHU_LIANG);
    const bool ownAmount = ownGross(line);
    const Money priceBefore = Money::fromDouble(line.SHOU_JIA);
    switch (command) {
        case LineCommand::QuantityAdd:
        case LineCommand::QuantityReduce: {
            const int by = command == LineCommand::QuantityAdd ? profile.quantityStep : -profile.quantityStep;
            if (ownAmount && line.originReceipt != 0) {
                changeReadQuantity(line, rc, by);
                break;
            }
            // The order rate prices a line with an amount of its own (an amount typed, a weighed
            // label's) at its net over its quantity, which lies below the rate's price when the
            // amount is below the list price times the quantity. Stepped, the line's gross is
            // its list price times its quantity again: so is its price the rate's again, or the
            // discount would pass the rate (and the cashier's limit).
            if (ownAmount && Priced_By_Order_Discount(line) && Carries_Order_Price(line)) {
                Price_By_Order_Rate(line, rc);
                line.orderPrice = line.SHOU_JIA;
            }
            changeQuantity(line, rc, by);
            break;
        }
        case LineCommand::DoDiscount:
        case LineCommand::NoDiscount:
            participation(line, rc, profile, command == LineCommand::DoDiscount);
            break;
        case LineCommand::DoPoint:
        case LineCommand::NoPoint:
            line.CAN_YU_JI_FEN = command == LineCommand::DoPoint;
            break;
        case LineCommand::DoCommission:
        case LineCommand::NoCommission:
            line.CAN_YU_TI_CHENG = command == LineCommand::DoCommission;
            if (profile.commissionRecomputed) {
                if (line.CAN_YU_TI_CHENG)
                    rc.commission(line);
                else
                    line.TI_CHENG_JIN_E = Money();
                rc.profit(line);
            }
            break;
        // A gift pays no tax either way and keeps its note, so that it stays a gift.
        case LineCommand::NoTax:
            if (line.BEI_ZHU != Gift_Note)
                line.BEI_ZHU = Tax_Free_Note;
            rc.taxes(line);
            rc.points(line);
            break;
        case LineCommand::DoTax:
            if (line.BEI_ZHU != Gift_Note)
                line.BEI_ZHU.clear();
            rc.taxes(line);
            rc.points(line);
            break;
        case LineCommand::SetGift:
            line.SHOU_JIA = 0;
            rc.gross(line);
            rc.netFromPrice(line);
            rc.cost(line);
            if (!profile.giftKeepsCommission)
                line.TI_CHENG_JIN_E = Money();
            rc.profit(line);
            rc.points(line);
            rc.taxes(line);
            line.BEI_ZHU = Gift_Note;
            break;
        case LineCommand::ReturnItem:
            if (line.SHU_LIANG > 0)
                line.KU_CUN_SHU_LIANG += Money::fromDouble(m);
            if (line.SHU_LIANG != 0)
                line.SHU_LIANG = -m;
            turnedSteps(line, rc, ownAmount, true);
            break;
        case LineCommand::CancelGift:
        case LineCommand::SalesItem:
            // A line read from a receipt keeps the receipt's price: turned back, it pays back
            // what the receipt was paid, not its rate's price.
            if (line.asRead.noted)
                line.SHOU_JIA = line.asRead.price;
            else
                priceByRate(line, rc, profile);
            if (line.SHU_LIANG < 0)
                line.KU_CUN_SHU_LIANG -= Money::fromDouble(m);
            line.SHU_LIANG = m;
            line.BEI_ZHU.clear();
            turnedSteps(line, rc, ownAmount, Money::fromDouble(line.SHOU_JIA) == priceBefore);
            break;
    }
}

LineCommandProfile LineCommandProfile::sales() {
    LineCommandProfile p;
    p.targetName = QStringLiteral("memdataset_sales");
    p.salesmanTargetName = p.targetName;
    return p;
}

LineEditRequest Line_Edit_Request(const SaleLine& line, int row, EditFocus focus,
                                  const LineCommandProfile& profile, const QStringList& salesmen) {
    LineEditRequest r;
    const bool salesman = focus == EditFocus::Salesman;
    r.targetName = salesman ? profile.salesmanTargetName : profile.targetName;
    r.row = row;
    if (!salesman && profile.editCaption)
        r.caption = QStringLiteral("编辑商品");
    r.focus = focus;
    r.quantity = Money::fromDouble(line.SHU_LIANG);
    r.price = Money::fromDouble(line.SHOU_JIA);
    r.amount = Money::fromDouble(line.SHI_SHOU_JIN_E);
    r.discountRate = Money::fromDouble(line.ZHE_KOU_LV);
    r.discount = line.ZHE_KOU_JIN_E;
    r.listPrice = Money::fromDouble(line.YUAN_JIA);
    r.takesDiscount = line.CAN_YU_DA_ZHE;
    r.salesmen = salesmen;
    r.salesman = line.XIAO_SHOU_YUAN;
    return r;
}

QString Edit_Command_Right(EditFocus focus) {
    switch (focus) {
        case EditFocus::Quantity:
            return QStringLiteral("Q_XIU_GAI_SHU_LIANG");
        case EditFocus::Price:
        case EditFocus::Amount:
            return QStringLiteral("Q_XIU_GAI_JIA_GE");
        case EditFocus::DiscountRate:
        case EditFocus::Discount:
            return QStringLiteral("Q_XIU_GAI_ZHE_KOU");
        case EditFocus::Salesman:
            break;
    }
    return QString();
}
