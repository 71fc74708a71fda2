#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "sales/engine/LineCommands.h"

// What sets the three line grids of the return window and the held-order window apart: the
// sign of the quantities item entry writes, which checks apply, and the data of their line
// commands.
struct GridProfile {
    SaleLineDocument::Kind kind;
    LineCommandProfile commands;
    int sign = 1;              // item entry: -1 on the return grid (returned goods count negatively)
    bool stockChecked = true;  // the negative-stock check (only the exchange grid sells goods)
    // A gift (price 0) below the purchase price is refused at every post (the return window's
    // grids), or only when 设为赠品 makes it (the held-order preview, which takes the gifts of a
    // held sale back as the sales window accepted them).
    bool giftsCheckedAtPost = true;
};

// The return grid ("memdataset_return"), the exchange grid ("memdataset_exchange") and the
// held-order preview ("memdataset_unhold_order").
const GridProfile& Grid_Profile(SaleLineDocument::Kind kind);
