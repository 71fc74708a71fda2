#pragma once

#include "core/base/StationSettings.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/LineChecks.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleHeader.h"
#include "sales/engine/SaleLineTable.h"
#include "sales/engine/SaleTotals.h"
#include "sales/engine/ScaleLabel.h"

#include <QObject>

#include <functional>
#include <optional>

// The open sale of the sales window: its line table (MemDataset_Sales), the header that
// stamps new lines, the order boxes as values and the member at the sale. The sales grid, the
// totals boxes and the customer display are views: they listen to `changed` and never call
// each other.
//
// Commands change lines through the table, whose check runs before every post (negative
// stock, price below cost, discount on a line that takes none); after the command the totals
// are recomputed and `changed` is emitted once. A refused line is reported by `lineRefused`
// after the engine has put the order boxes back as the check asks (below cost: the order
// discount goes back to the neutral rate and 0.00 on all lines; a forbidden discount: the
// boxes go back to the values of the last recompute).
//
// Settings are read from the station settings at every command, so a reload takes effect at
// once. Item facts (commission, points, tax rates) are read at every recompute.
class SaleEngine : public QObject {
    Q_OBJECT
public:
    SaleEngine(const StationSettings& settings, ItemFacts& facts, QObject* parent = nullptr);

    SaleLineTable& lines() { return m_lines; }
    const SaleLineTable& lines() const { return m_lines; }
    SaleHeader& header() { return m_header; }
    const SaleHeader& header() const { return m_header; }
    OrderValues& order() { return m_order; }
    const OrderValues& order() const { return m_order; }
    const StationSettings& settings() const { return m_settings; }

    const std::optional<SaleMember>& member() const { return m_member; }
    // The member look-up sets the member (and the card number stamped on every line); the
    // card box emptied clears it.
    void setMember(std::optional<SaleMember> member);

    // A paid sale kept on screen (Keep_Sales_List): the grid is disabled and line commands do
    // nothing; appenders start a new sale first.
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    // The sale has lines and is not locked (Sale_Has_Lines).
    bool hasOpenLines() const { return !m_locked && !m_lines.isEmpty(); }

    // Skips the negative-stock check while it answers true (the held-order window is open).
    void setStockCheckSkipped(std::function<bool()> skipped) { m_stockCheckSkipped = std::move(skipped); }

    PricingRules rules() const { return PricingRules::fromSettings(m_settings); }
    // The recompute with this sale's rules, facts and member; valid until the next command.
    LineRecompute recompute();
    ItemFacts& facts() { return m_facts; }

    // Item entry of one found item: appends a line or, with Accumulate_Quantity, adds to the
    // line that holds the item (the current one first). False when the check refused it.
    bool enterItem(const ItemRow& item, const ScaleLabel& label);
    // A gift card found by its number: always a new line.
    bool enterGiftCard(const GiftCardRow& card);

    // Changes one line: `change` gets a copy with the recompute; the result is posted.
    // Nothing on a locked sale or a row outside the table. False when refused.
    bool updateLine(int row, const std::function<void(SaleLine&, const LineRecompute&)>& change);
    // Changes every line the same way, one post each (a line for which `change` answers
    // false is left as it is), one recompute of the totals.
    void updateAllLines(const std::function<bool(SaleLine&, const LineRecompute&)>& change);
    // Whole-sale rewrites of one field (cashier, till, member card, date, salesman); the
    // current line stays. Nothing on an empty sale.
    void rewriteField(int field, const QVariant& value);

    void deleteLine(int row);
    // Empties the lines (a new sale); the order boxes but the discount rate go to 0.
    void clear();

    // The order discount rate applied to every line that takes part in discounts (note not
    // "0", gift cards skipped), as leaving the rate box does: each line priced again from its
    // list price, rounded by Discount_Rounding_Mode, its taxes with the rates read again.
    void applyOrderRate(Money rate);
    // The order discount back to the neutral rate and 0.00 on all lines.
    void resetOrderDiscount();

    // Leaving the shipping box: the charge, and the total as the totals recompute gives it.
    void setShipping(Money shipping);
    void setDiscountFromLines(bool fromLines) { m_order.discountFromLines = fromLines; }

    // Saved_Discount_Rate and Saved_Discount_Amount: the discount boxes after the last
    // recompute (and when the window is shown).
    Money savedDiscountRate() const { return m_savedRate; }
    Money savedDiscount() const { return m_savedDiscount; }
    void saveDiscountBoxes();

    // The totals recompute (nothing on an empty sale), then `changed`.
    void recomputeTotals();

signals:
    // After every command and every post: lines, order values or member changed.
    void changed();
    // A line the checks refused, with the message to show.
    void lineRefused(const LineCheck& check);

private:
    LineCheck check(const SaleLine& line) const;
    void onRefused(const LineCheck& check, const SaleLine& line);
    void onPosted();
    MemberPoints memberPoints() const;

    const StationSettings& m_settings;
    ItemFacts& m_facts;
    SaleLineTable m_lines;
    SaleHeader m_header;
    OrderValues m_order;
    std::optional<SaleMember> m_member;
    PricingRules m_rules;
    bool m_locked = false;
    std::function<bool()> m_stockCheckSkipped;
    Money m_savedRate;
    Money m_savedDiscount;
    struct Refusal {
        LineCheck check;
        bool duringReset = false;  // met while the order discount was being reset
    };
    QVector<Refusal> m_pendingRefusals;
    bool m_resetting = false;
    bool m_inPosted = false;
};
