/*
 * Turns one typed or scanned text into a sale line, or into the reason why there is none.
 * Enter_Item_Text splits a scale label first, then looks for an enabled item and tries gift cards
 * only when a barcode or name search found no item. The callbacks of the target make the line, so
 * the search itself does not depend on the kind of document. The tables at the end serve the
 * command characters of the entry boxes.
 */
#include "sales/engine/ItemEntry.h"

#include "core/base/NumberHelpers.h"

EntryOutcome Enter_Item_Text(const ScaleLayout& layout, ItemCatalog& catalog, const QString& text,
                             const ItemEntryTarget& target) {
    using Kind = EntryOutcome::Kind;
    const ScaleLabel label = Split_Scale_Label(layout, text);
    // An unreadable label value ends the entry before any look-up, so no line is made with a
    // guessed quantity.
    if (label.isLabel && !label.valueOk)
        return {Kind::BadLabelValue, 0, label.valueText};
    const QString code = label.isLabel ? label.itemCode : text;

    QVector<ItemRow> items;
    // "@-12" looks up id 12. When the rest is not numeric, the whole text, prefix included, is
    // searched as a barcode or name.
    const bool byId = code.startsWith(u"@-") && Is_Numeric(code.mid(2));
    if (byId) {
        items = catalog.enabledById(code.mid(2).trimmed());
    } else {
        items = catalog.enabledByBarcodeOrName(code);
        if (items.size() > 1)
            return {Kind::SeveralItems, int(items.size()), {}};
        if (items.isEmpty()) {
            // An enabled item with the same barcode or name hides a gift card of that number.
            const QVector<GiftCardRow> cards = catalog.giftCards(code);
            if (cards.size() > 1)
                return {Kind::SeveralGiftCards, int(cards.size()), {}};
            if (cards.isEmpty())
                return {Kind::NotFound, 0, {}};
            return {target.enterGiftCard(cards.first()) ? Kind::Added : Kind::Refused, 1, {}};
        }
    }
    // Only the id look-up can fail here, since the other branch has already returned for none or
    // several.
    if (items.size() != 1)
        return {Kind::NoSingleItem, int(items.size()), {}};
    return {target.enterItem(items.first(), label) ? Kind::Added : Kind::Refused, 1, {}};
}

EntryOutcome Enter_Item_Text(SaleEngine& engine, ItemCatalog& catalog, const QString& text) {
    // The callbacks hold the engine by reference, which is enough because the target lives only
    // for this call.
    const ItemEntryTarget target{
        [&engine](const ItemRow& item, const ScaleLabel& label) { return engine.enterItem(item, label); },
        [&engine](const GiftCardRow& card) { return engine.enterGiftCard(card); }};
    return Enter_Item_Text(ScaleLayout::fromSettings(engine.settings()), catalog, text, target);
}

const QVector<EntryCommandCharacter>& Entry_Command_Characters() {
    static const QVector<EntryCommandCharacter> characters = {
        {u'~', "MenuItem_Edit_Price"},          {u'/', "MenuItem_Edit_Discount_Rate"},
        {u'\\', "MenuItem_Edit_Discount_Rate"}, {u'$', "MenuItem_Edit_Amount"},
        {u'>', "MenuItem_Edit_Discount"},       {u'<', "MenuItem_Edit_Discount"},
        {u'*', "MenuItem_Edit_Quantity"},       {u'-', "MenuItem_Quantity_Reduce"},
        {u'=', "MenuItem_Quantity_Add"},        {u'+', "MenuItem_Quantity_Add"},
    };
    return characters;
}

bool Is_Entry_Command_Leftover(const QString& trimmedText) {
    // Holds every character of Entry_Command_Characters. One added there has to be added here too,
    // or it stays in the box after its command has run.
    static const QString leftovers = QStringLiteral("*/\\~$+-_<>¥()=&^%#@!");
    return trimmedText.size() == 1 && leftovers.contains(trimmedText.front());
}
