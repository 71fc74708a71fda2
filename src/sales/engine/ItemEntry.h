#pragma once

#include "sales/engine/ItemCatalog.h"
#include "sales/engine/SaleEngine.h"

#include <QString>

// What one entry of the barcode box came to.
struct EntryOutcome {
    enum class Kind {
        Added,             // a line was appended or grew
        Refused,           // the line checks refused it (the engine reported why)
        SeveralItems,      // more than one enabled item matched: the item picker's business
        NotFound,          // no item and no gift card
        SeveralGiftCards,  // several gift cards share the number: nothing happens
        NoSingleItem,      // an "@-" id that found no enabled item: nothing happens
        BadLabelValue,     // a scale label whose value is not a number
    };
    Kind kind = Kind::NotFound;
    int matches = 0;     // SeveralItems: how many
    QString labelValue;  // BadLabelValue: the value text read from the label
};

// Item entry after the box's text is known (trimmed, not empty): the scale-label split, the
// look-up by "@-" id, barcode or whole name (enabled items, case ignored), else a gift card
// by its number, and the line for a single match.
EntryOutcome Enter_Item_Text(SaleEngine& engine, ItemCatalog& catalog, const QString& text);
