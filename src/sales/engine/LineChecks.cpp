#include "sales/engine/LineChecks.h"

#include <cmath>

LineCheck Check_Sale_Line(const SaleLine& line, const LineCheckRules& rules) {
    // A returned line brings goods back: it never makes the stock negative.
    if (!rules.allowNegativeStock && !rules.stockCheckSkipped && line.SHU_LIANG >= 0 &&
        line.KU_CUN_SHU_LIANG.isNegative())
        return {LineCheck::Result::NegativeStock, QStringLiteral("当前商品库存为负数，不能销售!")};
    // The selling price is compared as the money value a price box would hold.
    const Money price = Money::fromDouble(line.SHOU_JIA);
    if (!rules.allowBelowCost && (rules.giftsBelowCost || !price.isZero()) && price < line.JIN_JIA)
        return {LineCheck::Result::BelowCost, (rules.barcodeInMessage ? line.TIAO_MA : QString()) +
                                                  QStringLiteral("商品售价低于进价，不能销售!")};
    // A line priced by a member or wholesale price type keeps that price whatever the box says
    // now: a line returned against a member's receipt, a line of a recalled held sale.
    if (!rules.heldPrices && !line.CAN_YU_DA_ZHE && rules.priceType == 0 && line.JIA_GE_LEI_XING == 0 &&
        Money::fromDouble(std::abs(line.SHOU_JIA)) != Money::fromDouble(std::abs(line.YUAN_JIA)))
        return {LineCheck::Result::NoDiscount, QStringLiteral("此商品未参与打折，不能打折!")};
    return {};
}
