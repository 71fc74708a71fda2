#pragma once

#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "sales/engine/SaleLine.h"

#include <QVector>

// The sums of a sale's lines, in Money (each double field taken to four decimals first).
struct LineSums {
    Money quantity;       // SHU_LIANG of every line
    Money subtotal;       // ZONG_JIN_E of every line
    Money lineDiscount;   // ZHE_KOU_JIN_E of the lines that take the order discount
    Money otherDiscount;  // ZHE_KOU_JIN_E of the others: gifts, lines at a member price taking no part
    Money tax;            // the three tax values of every line
    Money points;         // JI_FEN of the lines that take part in points
    int pointLines = 0;   // lines that take part in points

    static LineSums of(const QVector<SaleLine>& lines);
};

// A value as a box holds it once written with Money_Format and read back.
Money Box_Value(Money value);

// The order boxes of a sale as values, as the boxes hold them (Money_Format decimals). Every
// box but the rate and the shipping is what the lines add up to: a discount typed into the
// discount box or a total typed into the total box is first carried by the lines.
struct OrderValues {
    Money quantity;
    Money subtotal;
    Money discountRate;  // Edit_Discount_Rate
    Money discount;      // Edit_Discount: the order discount the lines carry
    Money shipping;      // Edit_Shipping
    Money taxRate;       // Edit_Tax_Rate: tax / subtotal x 100
    Money tax;           // Edit_Tax
    Money points;        // Edit_Point
    Money total;         // Edit_Total

    bool operator==(const OrderValues&) const = default;
};

// The total the lines give, exactly: subtotal - the discounts of every line + tax + shipping.
Money Lines_Total(const LineSums& sums, Money shipping);

// The totals recompute: sums the lines and writes quantity, subtotal, the order discount, tax,
// the effective tax rate (kept when the subtotal is 0), points and the total of the lines (the
// own discount of the other lines, a gift or a member price taking no part, is taken off too).
// An empty sale changes nothing.
void Recompute_Totals(const QVector<SaleLine>& lines, OrderValues& order);

// The points of the lines as the member's points move, by the points box (`shown`, their sum to
// the cent): each line that takes part in points to the cent, and what that leaves beside the
// box on one of them, a line not read from a receipt first, then one returned in part, and
// one that takes back all that is left of its receipt's line only when no other line can. So
// a line returned in parts takes back in its last part exactly what the member still holds
// from it, and one returned whole what it earned.
void Carry_Points_Rest(QVector<SaleLine>& lines, Money shown);
