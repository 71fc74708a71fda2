#include "sales/engine/ItemLine.h"

#include "core/base/NumberHelpers.h"
#include "sales/engine/OrderDiscount.h"
#include "sales/engine/SaleTotals.h"

double Entry_Quantity(const ScaleLabel& label, Money retailPrice) {
    if (!label.amount.isZero()) {
        if (retailPrice.isZero())
            return 0;
        const Money q = Money::fromDouble(label.amount.toDouble() / retailPrice.toDouble());
        return Money::parseOrZero(Fix_Decimals(q.toPlainString(), Money_Format_Decimals())).toDouble();
    }
    if (!label.weight.isZero())
        return label.weight.toDouble();
    return 1;
}

int Item_Line_Row(const SaleLineTable& table, const QString& itemId, bool accumulate) {
    const int current = table.current();
    if (!accumulate || current < 0 || table.at(current).ID1.trimmed().isEmpty())
        return -1;
    // A gift stays a gift, and a line returned against a receipt holds what the receipt sold: a
    // scan of the same item adds to neither.
    const auto takes = [&](int row) {
        const SaleLine& l = table.at(row);
        return l.ID1 == itemId && l.BEI_ZHU != Gift_Note && l.originReceipt == 0;
    };
    if (takes(current))
        return current;
    for (int row = 0; row < table.count(); ++row) {
        if (takes(row))
            return row;
    }
    return -1;
}

double Quantity_On_Sale(const SaleLineTable& table, const QString& itemId, double quantity) {
    Money onSale = Money::fromDouble(quantity);
    for (const SaleLine& l : table.lines()) {
        if (l.ID1 == itemId)
            onSale += Money::fromDouble(l.SHU_LIANG);
    }
    return onSale.toDouble();
}

void Look_Up_Tax_Rates(SaleLine& line, ItemFacts& facts, bool enabledOnly, bool keepMissing) {
    const std::pair<const QString*, Money*> taxes[] = {{&line.Tax_Name1, &line.Tax_Rate1},
                                                       {&line.Tax_Name2, &line.Tax_Rate2},
                                                       {&line.Tax_Name3, &line.Tax_Rate3}};
    for (const auto& [name, rate] : taxes) {
        if (const auto found = facts.taxRate(*name, enabledOnly))
            *rate = *found;
        else if (!keepMissing)
            *rate = Money();
    }
}

namespace {

void stamp(SaleLine& line, const SaleHeader& header, const QString& salesman) {
    line.XIAO_SHOU_YUAN = salesman;
    line.SHOU_YIN_YUAN = header.cashier.trimmed();
    line.SHOU_YIN_TAI = header.till.trimmed();
    line.GONG_SI_MING_CHENG = header.companyName;
    line.SHI_JIAN = header.saleDate;
    line.JIA_GE_LEI_XING = header.priceType;
    line.YE_WU_LEI_XING = QStringLiteral("0");
    line.HUI_YUAN_KA_HAO = header.cardNumber.trimmed();
}

}  // namespace

void Fill_Item_Line(SaleLine& line, bool isNew, const ItemRow& item, const ItemLineInputs& in,
                    const LineRecompute& rc) {
    const PricingRules& rules = rc.rules();
    // A line scanned again while it carries the order discount's price is priced by that
    // discount again; its own price stays what it was.
    const std::optional<double> ownBefore =
        !isNew && line.ownPrice && Own_Price(line) == *line.ownPrice ? line.ownPrice : std::nullopt;
    const int priceTypeBefore = line.JIA_GE_LEI_XING;
    line.ID1 = QString::number(item.ID);
    line.TIAO_MA = item.TIAO_MA;
    line.PIN_MING = item.PIN_MING;
    line.JIN_JIA = item.JIN_JIA;
    line.YUAN_JIA = item.LING_SHOU_JIA.toDouble();
    Money price = item.LING_SHOU_JIA;
    if (in.header.priceType == 1 && !item.HUI_YUAN_JIA.isZero())
        price = item.HUI_YUAN_JIA;
    else if (in.header.priceType == 2 && !item.PI_FA_JIA.isZero())
        price = item.PI_FA_JIA;
    line.SHOU_JIA = price.toDouble();
    line.CHENG_BEN_JIA = item.JIN_JIA;

    if (isNew) {
        line.CAN_YU_DA_ZHE = item.CAN_YU_DA_ZHE;
        line.CAN_YU_JI_FEN = item.CAN_YU_JI_FEN;
        line.CAN_YU_TI_CHENG = item.CAN_YU_TI_CHENG;
    }
    // A new line takes its rate from its price. So does a line scanned again under the member or
    // wholesale price that carries no order discount: it is sold at that type's price now, and a
    // rate left from its retail price would price it back to retail while it says it is the
    // type's (an order amount then prices it down from the retail price).
    if (isNew || (in.header.priceType != 0 && !ownBefore)) {
        const double off = line.YUAN_JIA != 0 && line.SHOU_JIA != line.YUAN_JIA
                               ? (line.YUAN_JIA - line.SHOU_JIA) / line.YUAN_JIA * 100
                               : 0;
        line.ZHE_KOU_LV = rules.discountType == 1 ? 100 - off : off;
    }
    if (in.header.priceType == 0)
        line.ZHE_KOU_LV = in.orderRate.toDouble();

    if (isNew) {
        line.SHU_LIANG = in.quantity;
        line.ZONG_JIN_E = in.amount;
    } else {
        line.SHU_LIANG += in.quantity;
        line.ZONG_JIN_E += in.amount;
    }
    if (in.amount.isZero())
        rc.gross(line);

    if (isNew)
        rc.priceByParticipation(line);
    else if (line.CAN_YU_DA_ZHE)
        rc.priceByRate(line);
    // A line the order rate priced away from its own price remembers that price, so that taking
    // the order discount back, or changing it, prices the line from it.
    const std::optional<double> own = ownBefore                  ? ownBefore
                                      : in.header.priceType == 0 ? std::optional(price.toDouble())
                                                                 : std::nullopt;
    if (own && line.SHOU_JIA != *own) {
        line.ownPrice = own;
        line.orderPrice = line.SHOU_JIA;
    } else {
        line.ownPrice.reset();
        line.orderPrice = 0;
    }
    rc.netFromGross(line);
    rc.cost(line);
    rc.commission(line);
    rc.profit(line);
    line.KU_CUN_SHU_LIANG =
        item.KU_CUN_SHU_LIANG - Money::fromDouble(in.accumulate ? line.SHU_LIANG : in.quantityOnSale);

    stamp(line, in.header, in.header.salesman);
    // So does the price type its own price is of: a line sold at retail under an order
    // discount, scanned again once the sale's box says member price, is still a retail line
    // (an order discount taken back or changed prices it from the retail price).
    if (ownBefore)
        line.JIA_GE_LEI_XING = priceTypeBefore;
    line.GONG_YING_SHANG = item.GONG_YING_SHANG;

    line.Tax_Name1 = item.SHUI_LV1;
    line.Tax_Name2 = item.SHUI_LV2;
    line.Tax_Name3 = item.SHUI_LV3;
    if (item.taxRatesRead) {
        line.Tax_Rate1 = item.taxRates[0].value_or(Money());
        line.Tax_Rate2 = item.taxRates[1].value_or(Money());
        line.Tax_Rate3 = item.taxRates[2].value_or(Money());
    } else {
        Look_Up_Tax_Rates(line, rc.facts(), true, false);
    }
    rc.taxes(line);
    const QString card = in.header.cardNumber.trimmed();
    if (in.member && in.member->taxExempt && !card.isEmpty() && card == in.member->cardNumber) {
        line.Tax_Value1 = line.Tax_Value2 = line.Tax_Value3 = Money();
        line.BEI_ZHU = Tax_Free_Note;
    }

    line.HUO_HAO = item.HUO_HAO;
    line.LEI_BIE = item.LEI_BIE;
    line.PIN_PAI = item.PIN_PAI;
    line.DAN_WEI = item.DAN_WEI;
    line.GUI_GE = item.GUI_GE;
    line.YAN_SE = item.YAN_SE;
    line.CHI_MA = item.CHI_MA;
    line.CHAN_DI = item.CHAN_DI;
    line.CAI_ZHI = item.CAI_ZHI;
    rc.points(line);
}

void Fill_Gift_Card_Line(SaleLine& line, const GiftCardRow& card, const SaleHeader& header,
                         const LineRecompute& rc) {
    line = SaleLine{};
    line.ID1 = QStringLiteral("-1");
    line.PIN_MING = card.KA_HAO;
    line.TIAO_MA = card.KA_HAO;
    line.YUAN_JIA = card.JIN_E.toDouble();
    line.JIN_JIA = card.JIN_E;
    line.SHU_LIANG = 1;
    line.ZHE_KOU_LV = rc.rules().neutralRate();
    line.CAN_YU_DA_ZHE = true;
    line.CAN_YU_JI_FEN = true;
    line.CAN_YU_TI_CHENG = false;
    rc.gross(line);
    rc.priceByParticipation(line);
    rc.netFromGross(line);
    line.LI_RUN_JIN_E = Money::fromDouble(line.SHOU_JIA * line.SHU_LIANG);
    stamp(line, header, header.salesman.trimmed());
    rc.points(line);
}
