#pragma once

#include "core/base/Money.h"
#include "sales/engine/SaleLine.h"

#include <QVector>

// The sums of a sale's lines, in Money (each double field taken to four decimals first).
struct LineSums {
    Money quantity;       // SHU_LIANG of every line
    Money subtotal;       // ZONG_JIN_E of every line
    Money lineDiscount;   // ZHE_KOU_JIN_E of the lines that take part in discounts
    Money otherDiscount;  // ZHE_KOU_JIN_E of the lines that take no part (member or wholesale price)
    Money tax;            // the three tax values of every line
    Money points;         // JI_FEN of the lines that take part in points
    int pointLines = 0;   // lines that take part in points

    static LineSums of(const QVector<SaleLine>& lines);
};

// The decimals of Money_Format ("0.00": 2): the precision of every box and of a quantity
// worked out from a label amount.
int Money_Format_Decimals();
// A value as a box holds it once written with Money_Format and read back.
Money Box_Value(Money value);

// The order boxes of a sale as values, as the boxes hold them (Money_Format decimals): what
// the cashier typed and what the recompute wrote.
struct OrderValues {
    Money quantity;
    Money subtotal;
    Money discountRate;  // Edit_Discount_Rate
    Money discount;      // Edit_Discount: the lines' discount or the typed amount
    Money shipping;      // Edit_Shipping
    Money taxRate;       // Edit_Tax_Rate: tax / subtotal x 100
    Money tax;           // Edit_Tax
    Money points;        // Edit_Point
    Money total;         // Edit_Total
    // The discount shown is the sum of the lines' discounts (true) or the typed amount.
    bool discountFromLines = true;
};

// The totals recompute: sums the lines and writes quantity, subtotal, the discount (when it
// comes from the lines), tax, the effective tax rate (kept when the subtotal is 0), points and
// total = subtotal - discount - the own discount of lines that take no part in discounts
// + tax + shipping. An empty sale changes nothing.
void Recompute_Totals(const QVector<SaleLine>& lines, OrderValues& order);
// The total the boxes give: subtotal - discount - otherDiscount + tax + shipping.
Money Order_Total(const OrderValues& order, Money otherDiscount);
