#pragma once

#include "sales/engine/ItemCatalog.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleHeader.h"
#include "sales/engine/SaleLine.h"
#include "sales/engine/SaleLineTable.h"
#include "sales/engine/ScaleLabel.h"

// The quantity one scan enters: the label's weight, else 1; with a label amount, amount /
// retail price as Money cut (not rounded) to the Money_Format decimals (0 when the price is 0).
double Entry_Quantity(const ScaleLabel& label, Money retailPrice);

// The line an entered item goes to: with accumulation, the current line when it holds the item
// (a current line without item id takes none), else the first line that does, never a gift
// line; -1 for a new line.
int Item_Line_Row(const SaleLineTable& table, const QString& itemId, bool accumulate);
// This entry's quantity plus the quantities of the item's lines already on the document.
double Quantity_On_Sale(const SaleLineTable& table, const QString& itemId, double quantity);
// The facts of an item read with its row (commission, points), so the line's recompute reads
// no more; other items' facts come from `next`.
class ItemRowFacts : public ItemFacts {
public:
    ItemRowFacts(const ItemRow& item, ItemFacts& next)
        : m_item(item), m_id(QString::number(item.ID)), m_next(next) {}
    Money commission(const QString& itemId) override {
        return itemId == m_id ? m_item.TI_CHENG : m_next.commission(itemId);
    }
    Money points(const QString& itemId) override {
        return itemId == m_id ? m_item.JI_FEN : m_next.points(itemId);
    }
    std::optional<Money> taxRate(const QString& name, bool enabledOnly) override {
        return m_next.taxRate(name, enabledOnly);
    }

private:
    const ItemRow& m_item;
    QString m_id;
    ItemFacts& m_next;
};

// What item entry writes into a line besides the item's own columns.
struct ItemLineInputs {
    const SaleHeader& header;
    Money orderRate;            // Edit_Discount_Rate
    const SaleMember* member;   // nullptr without a member at the sale
    bool accumulate = true;     // Accumulate_Quantity
    Money amount;               // label amount, 0 when none
    double quantity = 1;        // Entry_Quantity of this scan
    double quantityOnSale = 1;  // this scan plus the item's lines already on the sale
};

// Fills a new line (`isNew`) or the line whose quantity grows with the item, field by field as
// item entry does: prices by the price type, the order rate, quantity and gross, the selling
// price from the rate (a growing line that takes part in discounts too, so rate, price and
// amounts agree), amounts, stock figure, stamps, taxes with the member's exemption, attributes
// and points. Tax rates are read through the recompute's facts (enabled taxes only).
void Fill_Item_Line(SaleLine& line, bool isNew, const ItemRow& item, const ItemLineInputs& in,
                    const LineRecompute& rc);

// A new line for a gift card: priced at its remaining value, quantity 1, no taxes.
void Fill_Gift_Card_Line(SaleLine& line, const GiftCardRow& card, const SaleHeader& header,
                         const LineRecompute& rc);

// Tax_RateN := the rate of Tax_NameN where exactly one tax of that name is found (enabled
// ones only when `enabledOnly`), else 0 (keepMissing false) or unchanged (keepMissing true).
void Look_Up_Tax_Rates(SaleLine& line, ItemFacts& facts, bool enabledOnly, bool keepMissing);
