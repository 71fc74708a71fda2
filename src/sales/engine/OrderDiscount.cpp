#include "sales/engine/OrderDiscount.h"

#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleTotals.h"

namespace {

// a / b rounded half away from zero, for any sign of b.
qint64 divideRounded(__int128 a, __int128 b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        q += a < 0 ? -1 : 1;
    return qint64(q);
}

const Money Hundred = Money::fromUnits(100);

}  // namespace

bool Takes_Order_Discount(const SaleLine& line) {
    return line.CAN_YU_DA_ZHE && line.BEI_ZHU != u"0" && line.BEI_ZHU != Gift_Note;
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

Money Order_Discount_Amount(Money rate, Money base, int discountType) {
    const Money off = discountType == 1 ? Hundred - rate : rate;
    return Money::fromRaw(divideRounded(__int128(off.raw()) * base.raw(), __int128(100) * Money::Scale));
}

Money Order_Discount_Rate(Money amount, Money base, int discountType) {
    // The rate in units of the box's last decimal, worked out in one division.
    const int decimals = Money_Format_Decimals();
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const __int128 numerator =
        discountType == 1 ? __int128(base.raw() - amount.raw()) : __int128(amount.raw());
    const qint64 units = divideRounded(numerator * 100 * (Money::Scale / step), base.raw());
    return Money::fromRaw(units * step);
}

std::optional<QString> Check_Discount_Limit(Money rate, Money limit, int discountType) {
    if (discountType == 1) {
        if (rate == Hundred)
            return std::nullopt;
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
    qint64 n = condition.isZero() ? 0 : total.raw() / condition.raw();
    return n == 0 ? 1 : n;
}

QString Promo_Amount_Question(Money amount) {
    return QStringLiteral("对当前商品应用 ") + amount.toPlainString() + QStringLiteral("　元优惠？");
}

QString Promo_Rate_Question(Money rate) {
    return QStringLiteral("对当前商品应用 ") + rate.toPlainString() + QStringLiteral(" 折优惠？");
}
