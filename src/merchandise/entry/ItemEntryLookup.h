#pragma once

#include "sales/engine/ItemCatalog.h"

#include <QString>
#include <QVector>

// What the item entry box of the merchandise windows (purchase, stock count) finds for a text.
struct EntryItems {
    QVector<ItemRow> items;
    bool byId = false;  // "@-" and a number: the enabled item of that id, no other look-up
};

// The enabled items a trimmed, non-empty entry finds: "@-" followed by a number reads that item
// id; any other text the items with that barcode (at most 100), else those with that whole
// name, letter case ignored.
EntryItems Find_Entry_Items(const ItemCatalog& catalog, const QString& text);
