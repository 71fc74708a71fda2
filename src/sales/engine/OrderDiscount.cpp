/*
 * Works out what a whole-order discount or promo code does to sale lines: which lines count, how
 * amount and rate convert into each other, and how a rounding remainder is placed on one line. The
 * functions keep no state; the line carries its former price in ownPrice and the price the order
 * gave it in orderPrice, and the comparison of the latter with SHOU_JIA tells whether the order's
 * price still stands. Changes to a line run through the LineRecompute steps, whose order matters
 * because later steps read what earlier ones wrote.
 */
#include "sales/engine/OrderDiscount.h"

#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleTotals.h"

namespace {

const Money Hundred = Money::fromUnits(100);

}  // namespace

bool Takes_Order_Discount(const SaleLine& line) {
    return line.CAN_YU_DA_ZHE && line.BEI_ZHU != u"0" && line.BEI_ZHU != Gift_Note && line.originReceipt == 0;
}

bool Priced_By_Order_Discount(const SaleLine& line) {
    return Takes_Order_Discount(line) && line.itemId() > -1;
}

Money Order_Discount_Base(const QVector<SaleLine>& lines) {
    Money base;
    for (const SaleLine& l : lines) {
        if (Takes_Order_Discount(l))
            base += l.ZONG_JIN_E;
    }
    return base;
}

// Prices compared to 1/10000, as the lines keep money: a held order gives doubles back to
// six decimals only.
bool Carries_Order_Price(const SaleLine& line) {
    // Once the selling price has been changed to something else, this fails and Own_Price returns
    // the new price, not the remembered one.
    return line.ownPrice && Money::fromDouble(line.SHOU_JIA) == Money::fromDouble(line.orderPrice);
}

double Own_Price(const SaleLine& line) {
    return Carries_Order_Price(line) ? *line.ownPrice : line.SHOU_JIA;
}

void Price_By_Order_Rate(SaleLine& line, const LineRecompute& rc) {
    rc.priceByRate(line);
    line.SHOU_JIA = rc.roundedPrice(line.SHOU_JIA).toDouble();
}

void Price_At_Own(SaleLine& line, double own, const LineRecompute& rc) {
    // A line at its own price keeps its own rate; one the order discount priced gets the rate
    // its own price gives.
    if (line.SHOU_JIA != own) {
        // With a list price of 80 and an own price of 60 this is 25 percent off, written as 25
        // under Discount_Type 0 and as 75 under 1. A list price of 0 cannot be divided by and
        // gives the neutral rate.
        const double off =
            line.YUAN_JIA != 0 && own != line.YUAN_JIA ? (line.YUAN_JIA - own) / line.YUAN_JIA * 100 : 0;
        line.ZHE_KOU_LV = rc.rules().discountType == 1 ? 100 - off : off;
        line.SHOU_JIA = own;
    }
    // The net follows from the rate set above, and profit comes last because it subtracts the
    // commission. Points and taxes are not worked out here.
    rc.netFromGross(line);
    rc.cost(line);
    rc.commission(line);
    rc.profit(line);
    line.ownPrice.reset();
    line.orderPrice = 0;
}

Money Order_Discount_Amount(Money rate, Money base, int discountType) {
    const Money off = discountType == 1 ? Hundred - rate : rate;
    // Both raw values carry the factor Scale, so dividing by 100 x Scale leaves raw money: 12.5
    // percent of 80 is 125000 x 800000 / 1000000 = 100000, which is 10.0000. The product is taken
    // in 128 bits because it can exceed 64.
    return Money::fromRaw(
        divideRoundHalfAway(__int128(off.raw()) * base.raw(), __int128(100) * Money::Scale));
}

Money Order_Discount_Rate(Money amount, Money base, int discountType, int decimals) {
    // The rate in units of the last decimal, worked out in one division.
    if (decimals < 0)
        decimals = Money_Format_Decimals();
    // The raw size of one unit in the last decimal kept: 100 for two decimals, 1 for four or more.
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const __int128 numerator =
        discountType == 1 ? __int128(base.raw() - amount.raw()) : __int128(amount.raw());
    // An amount of 10 on a base of 30 with two decimals gives 3333 units, so 33.33; under
    // Discount_Type 1 the numerator is 20 and the result 66.67. The base must not be 0.
    const qint64 units = divideRoundHalfAway(numerator * 100 * (Money::Scale / step), __int128(base.raw()));
    return Money::fromRaw(units * step);
}

Money Net_And_Tax(const SaleLine& line) {
    return Money::fromDouble(line.SHI_SHOU_JIN_E) + line.Tax_Value1 + line.Tax_Value2 + line.Tax_Value3;
}

double Tax_Fraction(const SaleLine& line, int taxMode) {
    if (line.BEI_ZHU == Tax_Free_Note)
        return 0;
    const double r1 = line.Tax_Rate1.toDouble() / 100;
    const double r2 = line.Tax_Rate2.toDouble() / 100;
    const double r3 = line.Tax_Rate3.toDouble() / 100;
    if (taxMode == 0)
        return r1 + r2 + r3;
    // Each later tax is also charged on the earlier ones: rates of 10, 5 and 0 give 0.1 + 0.05 x
    // 1.1 = 0.155, where the simple mode gives 0.15.
    return r1 + r2 * (1 + r1) + r3 * (1 + r1) * (1 + r2);
}

std::optional<Money> Order_Rate_For(const QVector<SaleLine>& priced, Money wanted, int taxMode,
                                    int discountType) {
    // With the discount fraction f, a line's net is gross - f x list x quantity and its taxes
    // follow the net: sum (gross - f x list amount) x (1 + tax) = wanted.
    double grossWithTax = 0;
    double listWithTax = 0;
    for (const SaleLine& l : priced) {
        const double withTax = 1 + Tax_Fraction(l, taxMode);
        grossWithTax += l.ZONG_JIN_E.toDouble() * withTax;
        listWithTax += l.YUAN_JIA * l.SHU_LIANG * withTax;
    }
    // No lines, zero quantities, or sales and returns that cancel out leave nothing to divide by.
    if (listWithTax == 0)
        return std::nullopt;
    // For one line with list price and gross 100, 10 percent tax and 99 wanted, this is (110 - 99)
    // / 110 x 100 = 10 percent off, or a rate of 90 under Discount_Type 1.
    const double off = (grossWithTax - wanted.toDouble()) / listWithTax * 100;
    return Money::fromDouble(discountType == 1 ? 100 - off : off);
}

int Remainder_Line(const QVector<SaleLine>& lines, const QVector<int>& rows) {
    int best = -1;
    for (int row : rows) {
        const SaleLine& l = lines.at(row);
        // A line without quantity is passed over because the price is later found by dividing by
        // it. Sizes are compared without sign, so a large return can be chosen, and the strict
        // comparison keeps the first of equals.
        if (l.SHU_LIANG != 0 && (best < 0 || l.ZONG_JIN_E.abs() > lines.at(best).ZONG_JIN_E.abs()))
            best = row;
    }
    return best;
}

void Absorb_Remainder(SaleLine& line, Money delta, bool withTaxes, const LineRecompute& rc) {
    const Money net0 = Money::fromDouble(line.SHI_SHOU_JIN_E);
    Money net = net0 + delta;
    const auto setNet = [&](Money n) {
        line.SHI_SHOU_JIN_E = n.toDouble();
        rc.taxes(line);
    };
    if (withTaxes) {
        // The target is fixed before the net changes, since Net_And_Tax reads the line as it
        // stands.
        const Money wanted = Net_And_Tax(line) + delta;
        const double withTax = 1 + Tax_Fraction(line, rc.rules().taxMode);
        // First estimate: a delta of 1.10 at 10 percent tax moves the net by 1.00.
        net = net0 + Money::fromDouble(delta.toDouble() / withTax);
        // Taxes are rounded to 1/10000: a few steps find the net whose taxes add up exactly.
        for (int step = 0; step < 8; ++step) {
            setNet(net);
            const Money missing = wanted - Net_And_Tax(line);
            if (missing.isZero())
                break;
            const Money move = Money::fromDouble(missing.toDouble() / withTax);
            // A remainder too small to survive the division still moves the net by 1/10000,
            // otherwise the loop would repeat the same net.
            net += move.isZero() ? Money::fromRaw(missing.isNegative() ? -1 : 1) : move;
        }
        // When the loop runs out, its last move has not been written to the line yet; after a
        // break this repeats the same values.
        setNet(net);
        // No net gives the taxes that add up to the last 1/10000: the net takes it, the taxes stay.
        const Money missing = wanted - Net_And_Tax(line);
        if (!missing.isZero()) {
            net += missing;
            line.SHI_SHOU_JIN_E = net.toDouble();
        }
    } else {
        setNet(net);
    }
    line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - net;
    // The price is rounded, so it need not multiply back to the net: 10 over 3 pieces gives
    // 3.3333. It is set before profit, which reads it.
    if (line.SHU_LIANG != 0)
        line.SHOU_JIA = Money::fromDouble(net.toDouble() / line.SHU_LIANG).toDouble();
    rc.profit(line);
    rc.points(line);
}

Money Limit_Floor(const SaleLine& line, Money limit, int discountType) {
    // On a gross of 50, a limit of 20 under Discount_Type 0 and one of 80 under 1 both keep 80
    // percent, so 40.
    const Money kept = discountType == 1 ? limit : Hundred - limit;
    return Money::fromDouble(line.ZONG_JIN_E.toDouble() * kept.toDouble() / 100);
}

std::optional<QString> Check_Discount_Limit(Money rate, Money limit, int discountType) {
    if (discountType == 1) {
        if (rate == Hundred)
            return std::nullopt;
        // The limit itself passes: with 80, a rate of 80 is accepted and 75 refused. Without a
        // limit the bound of 0 below still holds.
        if (!limit.isZero() && rate < limit)
            return QStringLiteral("打折比率不能小于") + limit.toPlainString() + QStringLiteral("。");
        if (rate.isNegative())
            return QStringLiteral("打折比率不能小于0。");
        return std::nullopt;
    }
    if (rate.isZero())
        return std::nullopt;
    if (!limit.isZero() && rate > limit)
        return QStringLiteral("打折比率不能超过") + limit.toPlainString() + QStringLiteral("。");
    if (rate > Hundred)
        return QStringLiteral("打折比率不能超过100。");
    return std::nullopt;
}

qint64 Promo_Multiplier(Money total, Money condition) {
    // The scales cancel in the raw division: a total of 250 on a condition of 100 gives 2, while
    // 80 gives 0 and is raised to 1. A condition of 0 is not divided by.
    qint64 n = condition.isZero() ? 0 : total.raw() / condition.raw();
    return n == 0 ? 1 : n;
}

QString Promo_Amount_Question(Money amount) {
    return QStringLiteral("对当前商品应用 ") + amount.toPlainString() + QStringLiteral("　元优惠？");
}

QString Promo_Rate_Question(Money rate) {
    return QStringLiteral("对当前商品应用 ") + rate.toPlainString() + QStringLiteral(" 折优惠？");
}
