/*
 * Turns the lines of a sale into the values of its order boxes. One pass gathers the sums, the
 * total is taken from these, and rounding to the boxes' decimals comes last, so the rounded boxes
 * do not add their errors to the total. For points the lines themselves are rounded too and made
 * to add up to the box.
 */
#include "sales/engine/SaleTotals.h"

#include "core/base/NumberHelpers.h"
#include "sales/engine/OrderDiscount.h"

Money Box_Value(Money value) {
    return value.rounded(Money_Format_Decimals());
}

LineSums LineSums::of(const QVector<SaleLine>& lines) {
    LineSums s;
    for (const SaleLine& l : lines) {
        s.quantity += Money::fromDouble(l.SHU_LIANG);
        s.subtotal += l.ZONG_JIN_E;
        (Takes_Order_Discount(l) ? s.lineDiscount : s.otherDiscount) += l.ZHE_KOU_JIN_E;
        s.tax += l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
        if (l.CAN_YU_JI_FEN) {
            s.points += l.JI_FEN;
            ++s.pointLines;
        }
    }
    return s;
}

Money Lines_Total(const LineSums& sums, Money shipping) {
    return sums.subtotal - sums.lineDiscount - sums.otherDiscount + sums.tax + shipping;
}

void Recompute_Totals(const QVector<SaleLine>& lines, OrderValues& order) {
    if (lines.isEmpty())
        return;
    const LineSums s = LineSums::of(lines);
    // The total is worked out from the exact sums and the shipping box; every box then shows
    // its value in Money_Format.
    const Money total = Lines_Total(s, order.shipping);
    order.quantity = Box_Value(s.quantity);
    order.subtotal = Box_Value(s.subtotal);
    order.discount = Box_Value(s.lineDiscount);
    order.tax = Box_Value(s.tax);
    if (!order.subtotal.isZero()) {
        // the effective rate from the two boxes: tax / subtotal x 100, in 1/10000 (the divisor
        // made positive for the rounding helper)
        const qint64 sign = order.subtotal.isNegative() ? -1 : 1;
        // Subtotal 200.00 and tax 26.00 give 260000 x 100 x 10000 / 2000000 = 130000, a rate of
        // 13.0000; with both amounts negative the signs cancel and the rate is the same.
        order.taxRate = Box_Value(Money::fromRaw(
            divideRoundHalfAway(sign * order.tax.raw() * 100 * Money::Scale, sign * order.subtotal.raw())));
    }
    order.points = Box_Value(s.points);
    order.total = Box_Value(total);
    order.shipping = Box_Value(order.shipping);
}

void Carry_Points_Rest(QVector<SaleLine>& lines, Money shown) {
    Money sum;
    for (SaleLine& l : lines) {
        if (!l.CAN_YU_JI_FEN)
            continue;
        l.JI_FEN = Box_Value(l.JI_FEN);
        sum += l.JI_FEN;
    }
    // Three lines of 0.333 points show 1.00 in the box but round to 0.33 each; the rest of 0.01
    // makes the first one 0.34.
    const Money rest = shown - sum;
    if (rest.isZero())
        return;
    const auto kind = [](const SaleLine& l) {
        if (!l.earned)
            return 0;
        return Money::fromDouble(l.SHU_LIANG) == l.earned->quantity ? 2 : 1;
    };
    for (const int wanted : {0, 1, 2}) {
        for (SaleLine& l : lines) {
            // A line with no points after rounding is passed over; when no line qualifies, the
            // rest stays uncarried.
            if (l.CAN_YU_JI_FEN && !l.JI_FEN.isZero() && kind(l) == wanted) {
                l.JI_FEN += rest;
                return;
            }
        }
    }
}
