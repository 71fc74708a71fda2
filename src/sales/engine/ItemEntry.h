#pragma once

#include "sales/engine/ItemCatalog.h"
#include "sales/engine/SaleEngine.h"

#include <QString>
#include <QVector>

#include <functional>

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

// Where one found item or gift card goes: the line is made and posted; false when the
// document's checks refused it.
struct ItemEntryTarget {
    std::function<bool(const ItemRow&, const ScaleLabel&)> enterItem;
    std::function<bool(const GiftCardRow&)> enterGiftCard;
};

// Item entry after the box's text is known (trimmed, not empty): the scale-label split, the
// look-up by "@-" id, barcode or whole name (enabled items, case ignored), else a gift card
// by its number, and the line for a single match.
EntryOutcome Enter_Item_Text(const ScaleLayout& layout, ItemCatalog& catalog, const QString& text,
                             const ItemEntryTarget& target);
// The same into the open sale.
EntryOutcome Enter_Item_Text(SaleEngine& engine, ItemCatalog& catalog, const QString& text);

// The characters that run a line command when typed into an empty entry box (the sales
// window's barcode box, the return window's boxes), with the menu item each one clicks.
struct EntryCommandCharacter {
    char16_t character;
    const char* menuItem;
};
const QVector<EntryCommandCharacter>& Entry_Command_Characters();
// A box that holds only one of these characters (the command characters and a few more) is
// emptied at once: the character that ran a command lands in the box after it.
bool Is_Entry_Command_Leftover(const QString& trimmedText);
