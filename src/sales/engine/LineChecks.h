#pragma once

#include "sales/engine/SaleLine.h"

#include <QMetaType>
#include <QString>

// The checks every line of the sales grid passes before it is stored.
struct LineCheckRules {
    bool allowNegativeStock = true;
    bool allowBelowCost = false;
    bool stockCheckSkipped = false;  // the held-order window is open
    int priceType = 0;               // ComboBox_Price_Type: 0 retail, 1 member, 2 wholesale
    bool giftsBelowCost = false;     // a price of 0 (a gift) is held to the purchase price too
    bool barcodeInMessage = true;    // the below-cost message begins with the line's barcode
    // Lines of a held sale read back: they keep the prices they were held with, whatever the
    // price-type box says now (no discount check).
    bool heldPrices = false;
};

struct LineCheck {
    enum class Result { Ok, NegativeStock, BelowCost, NoDiscount };
    Result result = Result::Ok;
    QString message;  // the text shown to the cashier
    bool ok() const { return result == Result::Ok; }
};

Q_DECLARE_METATYPE(LineCheck)

// In order: negative stock (not on a returned line), a selling price below the purchase price (a
// price of 0, a gift, passes unless the rules hold gifts to it), a discount on a line that takes
// no part in discounts (retail price type only, and only on a line priced by it; not on the
// lines of a held sale read back).
LineCheck Check_Sale_Line(const SaleLine& line, const LineCheckRules& rules);
