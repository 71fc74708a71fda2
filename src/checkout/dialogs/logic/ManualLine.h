#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "core/base/Money.h"

#include <QString>

// A line for goods without a barcode or catalogue item, as the manual line dialog types it.
struct ManualLineInputs {
    QString name;
    Money price;
    Money quantity;
    Money costPrice;
    Money commission;  // the line's commission as typed (not per unit)
    bool takesDiscount = true, takesPoints = true, takesCommission = true;
};

// The manual line (ID1 "0", the name as barcode, no stock, no taxes) added to the sale: a new
// line, or with accumulation the manual line of the same name (trimmed, letter case ignored)
// whose list and selling price equal the price grows by the quantity and takes the new cost
// price and commission. Catalogue lines are never merged into. False when the sale's checks
// refused the line.
bool Add_Manual_Line(SaleLineDocument& sale, const ManualLineInputs& in);

// The manual line that the inputs would grow, -1 for none: the current line first, then from
// the top.
int Manual_Line_Row(const SaleLineTable& table, const ManualLineInputs& in);
