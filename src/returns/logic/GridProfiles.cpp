/*
 * Holds the fixed settings of the three line grids, one profile for each, which a LineGrid looks
 * up by its kind. The return and exchange profiles share a builder and differ where it tests the
 * kind; the held-order profile has its own.
 */
#include "returns/logic/GridProfiles.h"

namespace {

using Kind = SaleLineDocument::Kind;

GridProfile returnWindowGrid(Kind kind) {
    // The values follow the member order: kind, commands, sign, stock check. Return gets -1 and no
    // stock check, exchange 1 and the check; gifts keep the default, checked at each post.
    GridProfile p{kind, {}, kind == Kind::Return ? -1 : 1, kind == Kind::Exchange};
    LineCommandProfile& c = p.commands;
    c.targetName =
        kind == Kind::Return ? QStringLiteral("memdataset_return") : QStringLiteral("memdataset_exchange");
    c.salesmanTargetName = c.targetName;
    c.quantityStep = p.sign;
    c.returnChecksRight = false;  // the window opens only with the right to return goods
    c.roundRatePrice = true;
    c.giftKeepsCommission = true;
    c.commissionRecomputed = true;
    c.discountOnCommission = kind == Kind::Exchange;
    c.discountOffCommission = false;
    return p;
}

GridProfile heldOrderGrid() {
    GridProfile p{Kind::HeldOrder, {}, 1, false, false};
    LineCommandProfile& c = p.commands;
    c.targetName = QStringLiteral("memdataset_unhold_order");
    c.salesmanTargetName = c.targetName;
    c.editCaption = false;
    c.returnChecksRight = false;
    return p;
}

}  // namespace

const GridProfile& Grid_Profile(SaleLineDocument::Kind kind) {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const GridProfile returns = returnWindowGrid(Kind::Return);
    static const GridProfile exchange = returnWindowGrid(Kind::Exchange);
    static const GridProfile held = heldOrderGrid();
    switch (kind) {
        case Kind::Return:
            return returns;
        case Kind::Exchange:
            return exchange;
        default:
            return held;
    }
}
