#include "sales/engine/ItemEntry.h"

#include "core/base/NumberHelpers.h"

EntryOutcome Enter_Item_Text(SaleEngine& engine, ItemCatalog& catalog, const QString& text) {
    using Kind = EntryOutcome::Kind;
    const ScaleLabel label = Split_Scale_Label(ScaleLayout::fromSettings(engine.settings()), text);
    if (label.isLabel && !label.valueOk)
        return {Kind::BadLabelValue, 0, label.valueText};
    const QString code = label.isLabel ? label.itemCode : text;

    QVector<ItemRow> items;
    const bool byId = code.startsWith(u"@-") && Is_Numeric(code.mid(2));
    if (byId) {
        items = catalog.enabledById(code.mid(2).trimmed());
    } else {
        items = catalog.enabledByBarcodeOrName(code);
        if (items.size() > 1)
            return {Kind::SeveralItems, int(items.size()), {}};
        if (items.isEmpty()) {
            const QVector<GiftCardRow> cards = catalog.giftCards(code);
            if (cards.size() > 1)
                return {Kind::SeveralGiftCards, int(cards.size()), {}};
            if (cards.isEmpty())
                return {Kind::NotFound, 0, {}};
            return {engine.enterGiftCard(cards.first()) ? Kind::Added : Kind::Refused, 1, {}};
        }
    }
    if (items.size() != 1)
        return {Kind::NoSingleItem, int(items.size()), {}};
    return {engine.enterItem(items.first(), label) ? Kind::Added : Kind::Refused, 1, {}};
}
