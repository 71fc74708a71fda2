#pragma once

#include "checkout/dialogs/logic/PickTarget.h"
#include "checkout/dialogs/logic/SaleLineDocument.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/ScaleLabel.h"

#include <QString>

class Database;
class UserPrompts;

// Writes one picked item into a sale-line document as item entry writes a scanned one: a new
// line, or with accumulation the line that holds the item grows; priced by the price type and
// the order rate, quantity or amount from a scale label in the document's entry box. A return
// line counts down (quantity -1, label values negative) and has the business type -1, an
// exchange line -2; only the sale's lines take the member's tax exemption. Points follow the
// till ratio and the item's points (on the return and exchange grids also the member's
// factor). False when the document's checks refused the line, or the label's value is not a
// number (`badLabel` gets its text).
bool Add_Picked_Item(SaleLineDocument& document, const ItemRow& item, QString* badLabel = nullptr);
// The same with the scale label already read (item entry of the return and exchange grids).
bool Add_Item_Line(SaleLineDocument& document, const ItemRow& item, ScaleLabel label);

// The sale-line documents as the picker's target: each picked row is read again by its id, so
// the line gets the item as it is now.
class SaleLinePickTarget : public PickTarget {
public:
    SaleLinePickTarget(SaleLineDocument& document, const Database& db, UserPrompts& prompts)
        : m_document(document), m_catalog(db), m_prompts(prompts) {}

    bool addPickedItem(const QVariantMap& item) override;
    void finishPicking() override { m_document.clearEntry(); }

private:
    SaleLineDocument& m_document;
    ItemCatalog m_catalog;
    UserPrompts& m_prompts;
};
