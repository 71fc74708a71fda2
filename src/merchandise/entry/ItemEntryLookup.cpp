/*
 * Picks the catalog look-up by the entry's form; when what follows "@-" is not numeric, the whole
 * text, prefix included, is tried as barcode or name.
 */
#include "merchandise/entry/ItemEntryLookup.h"

#include "core/base/NumberHelpers.h"

EntryItems Find_Entry_Items(const ItemCatalog& catalog, const QString& text) {
    EntryItems found;
    found.byId = text.startsWith(u"@-") && Is_Numeric(text.mid(2));
    found.items =
        found.byId ? catalog.enabledById(text.mid(2).trimmed()) : catalog.enabledByBarcodeOrName(text);
    return found;
}
