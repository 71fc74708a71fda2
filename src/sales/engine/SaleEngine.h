#pragma once

#include "core/base/StationSettings.h"
#include "core/base/UserPrompts.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/LineChecks.h"
#include "sales/engine/LineCommands.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/OrderDiscount.h"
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
//
// The commands of the order boxes (whole-order discount, total, points, promo code), the line
// commands, the member at the till and the re-pricing are defined in SaleEngineOrder.cpp and
// SaleEngineLines.cpp.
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

    // The member found at the till: held by the sale and its card stamped on every line.
    void attachMember(SaleMember member);
    // The card box emptied: no member, the card emptied on every line, the discount amount 0.
    void detachMember();
    // The member's row read again (after a count-card deduction).
    void setMemberRow(const QVariantMap& row);
    // The member's tax exemption accepted: 商品免税 on every line after one right check; the
    // member's later lines are tax-free too. False when the right is missing.
    bool exemptMemberLines();

    // Re-pricing by price type (Reprice_Sale_Lines): every line of an item found by its id is
    // priced again for the header's price type; `taxMode` is the tax mode of re-pricing. A line
    // at a price of its own (one the cashier gave it, not its price type's) keeps it unless the
    // new type's price is lower, and a member price is taken only where it is lower: re-pricing
    // never makes either dearer. The rate box then takes the current line's rate, or the
    // neutral rate when no discount amount is entered, while `rateBoxEnabled`. Nothing on a
    // locked sale.
    void repriceLines(const std::function<QVector<ItemRow>(qint64)>& itemById, int taxMode,
                      bool rateBoxEnabled);

    // The right check of the line commands (Check_Right, which tells the cashier itself);
    // without one every right is granted.
    void setRightCheck(std::function<bool(const QString&)> check) { m_checkRight = std::move(check); }
    bool checkRight(const QString& right) const { return !m_checkRight || m_checkRight(right); }
    // A line command on the current line: nothing on a locked sale, then the command's right,
    // nothing on an empty sale; the line is changed and posted. False when nothing changed.
    bool runLineCommand(LineCommand command);

    // Order commands. Each reads the order boxes as the engine holds them (a box left with
    // `text` in it), tells the cashier through `prompts`, changes the lines that take part all
    // or nothing, and ends with one `changed`.
    // Refused by the limit, or the text reads as no number: the focus goes back to the box.
    enum class BoxExit { Done, Refused };
    // A box left with the value it showed changes nothing. A box reads the forms shops copy
    // (Read_Number_Text); a text that reads as no number changes nothing and is told
    // (Bad_Number_Text), and so is a number that would give the sale a value its stored columns
    // or the payment cannot hold (a line priced past NUMERIC(18,4), a total or points beyond
    // Number_Box_Limit, with the member's totals too).
    // Leaving Edit_Discount: the amount path; the discount box then shows the amount typed
    // (a blank box counts as 0) and the lines carry it to the last 1/10000.
    BoxExit leaveDiscountBox(const QString& text, UserPrompts& prompts);
    // Leaving Edit_Discount_Rate: the rate path (a blank box counts as 0 under Discount_Type 0
    // and keeps the previous rate under 1).
    BoxExit leaveRateBox(const QString& text, UserPrompts& prompts);
    // Leaving Edit_Total: a total other than the one shown is charged exactly, the lines taking
    // part in discounts priced to it with their taxes ("请输入正确的合计。"). An empty text
    // changes nothing.
    BoxExit leaveTotalBox(const QString& text, UserPrompts& prompts);
    // The total's menu on the total box's text: cut (抹零) or round (四舍五入) to `decimals`
    // places, or restore the total without order discount (恢复原始金额).
    void cutTotal(const QString& totalText, int decimals, UserPrompts& prompts);
    void roundTotal(const QString& totalText, int decimals, UserPrompts& prompts);
    void restoreTotal(const QString& totalText, UserPrompts& prompts);
    // Leaving Edit_Point: a typed total of points shared equally by the lines that take part;
    // a line returned against a receipt keeps the points it takes back ("请输入正确的积分。").
    // An empty text or 0 changes nothing. With a disabled member at the sale any other figure
    // is refused (Stopped_Member_Points_Text): it earns nothing on new goods.
    BoxExit leavePointsBox(const QString& text, UserPrompts& prompts);
    // Leaving Edit_Shipping: the charge, and the total as the totals recompute gives it
    // ("请输入正确的运费。"); an empty text is 0.
    BoxExit leaveShippingBox(const QString& text, UserPrompts& prompts);
    // The sale with this shipping charge is one the payment and the stored columns hold.
    bool shippingFits(Money shipping) const;
    // A promo code (the box's text) with the enabled codes found by it.
    void applyPromoCode(const QString& code, const QVector<PromoCodeRow>& found, UserPrompts& prompts);
    // The total due the lines give, to 1/10000, with the shipping.
    Money exactTotal() const;

    // A paid sale kept on screen (Keep_Sales_List): the grid is disabled and line commands do
    // nothing; appenders start a new sale first.
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    // The sale has lines and is not locked (Sale_Has_Lines); false after the discount limit
    // refused a rate, until the lines change or another line becomes current.
    bool hasOpenLines() const { return !m_locked && !m_lines.isEmpty() && !m_limitRefused; }

    // The checks a line passes before it is stored (negative stock, below cost, a discount on a
    // line that takes none).
    LineCheck checkLine(const SaleLine& line) const { return check(line); }
    // Skips the negative-stock check while it answers true (the held-order window is open).
    void setStockCheckSkipped(std::function<bool()> skipped) { m_stockCheckSkipped = std::move(skipped); }

    PricingRules rules() const { return PricingRules::fromSettings(m_settings); }
    // The member at the sale as its lines' points see it (a member, and a card in the box).
    MemberPoints memberPoints() const;
    // The recompute with this sale's rules, facts and member; valid until the next command.
    LineRecompute recompute();
    ItemFacts& facts() { return m_facts; }

    // Item entry of one found item: appends a line or, with Accumulate_Quantity, adds to the
    // line that holds the item (the current one first). False when the check refused it.
    bool enterItem(const ItemRow& item, const ScaleLabel& label);
    // A gift card found by its number: always a new line.
    bool enterGiftCard(const GiftCardRow& card);
    // Lines handed over whole (a recalled held order) appended as they are, in their order,
    // each through the checks; the lines refused (each refusal reported), none when all came in.
    QVector<SaleLine> appendLines(const QVector<SaleLine>& lines);

    // Changes one line: `change` gets a copy with the recompute; the result is posted.
    // Nothing on a locked sale or a row outside the table. False when refused.
    bool updateLine(int row, const std::function<void(SaleLine&, const LineRecompute&)>& change);
    // Changes every line the same way, one post each (a line for which `change` answers
    // false is left as it is), one recompute of the totals.
    void updateAllLines(const std::function<bool(SaleLine&, const LineRecompute&)>& change);
    // Whole-sale rewrites of one field (cashier, till, member card, date, salesman, note); the
    // current line stays. No line check reads these fields: every line takes the value, also
    // one whose prices the checks would refuse now (a recalled line, a price type changed
    // since). Nothing on an empty sale.
    void rewriteField(int field, const QVariant& value);

    void deleteLine(int row);
    // Empties the lines; the order boxes but the discount rate go to 0.
    void clear();
    // A new sale (清空, and the sale after payment): unlocked, no member, no lines, every box 0
    // and the rate neutral unless `keepRate` (固定折扣率).
    void startNewSale(bool keepRate);
    // A recalled held sale: the rate box takes the rate it was held with, so the next item gets
    // the order rate; nothing is applied to the lines again.
    void takeRecalledOrder(Money discountRate);

    // The order discount rate applied to every line that takes part in discounts (note neither
    // "0" nor "赠品", gift cards skipped), as leaving the rate box does: each line priced again
    // from its list price, rounded by Discount_Rounding_Mode, its taxes with the rates read
    // again. No limit check; all or nothing.
    void applyOrderRate(Money rate);
    // The order discount back to the neutral rate and 0.00 on all lines.
    void resetOrderDiscount();

    // Leaving the shipping box: the charge, and the total as the totals recompute gives it.
    void setShipping(Money shipping);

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
    // Runs a command's changes: one totals recompute and one `changed` at the end.
    void runCommand(const std::function<void()>& body);
    void stampMemberCard(const QString& card);
    // The two order discount paths after their box was read: the amount path with the amount
    // typed, the rate path with the rate box's value.
    // Unreached: a target that may only take money off could not be reached so.
    // TooLarge: a line priced so would not fit its stored columns (not reported).
    enum class OrderApply { Applied, NoBase, LimitRefused, LineRefused, Unreached, TooLarge };
    // The lines priced by the order discount take `pricedDiscount` off, to the last 1/10000.
    OrderApply applyOrderAmount(Money pricedDiscount, UserPrompts& prompts);
    OrderApply applyRateBox(UserPrompts& prompts);
    bool refusedByLimit(Money rate, UserPrompts& prompts);
    enum class OrderPath { Amount, Rate };
    // What the lines priced by the order discount carry once priced: their discounts, or their
    // net amounts and taxes together.
    struct OrderTarget {
        Money amount;
        bool withTaxes = false;
        // 0: every line priced by the order discount. 1 or -1: only the lines sold, or only the
        // lines returned, are priced, each at most at its own price; the others keep what they
        // carry, and a target those lines cannot reach so is not reached (no surcharge).
        int side = 0;
        bool takes(const SaleLine& line) const {
            return side == 0 || (side > 0 ? line.SHU_LIANG > 0 : line.SHU_LIANG < 0);
        }
    };
    // Prices the lines that take part by the rate, one of them taking what a `target` asks
    // beyond the rate; a line the rate would make dearer than its own price keeps that price
    // (with a target the others then take the rest, the rate box showing their rate; a total
    // above what the lines give at their own prices is priced from the list prices); all or
    // nothing unless `bestEffort`. TooLarge when a line would not fit its stored columns (not
    // reported), LineRefused when the checks refused a line (reported), or
    // Unreached when a target with a side was not reached (not reported), or LimitRefused when
    // the rate the other lines take beside the kept ones is past the cashier's limit (reported
    // through `prompts`): no line changed and the boxes went back to the saved values.
    OrderApply priceOrderLines(Money rate, OrderPath path, bool bestEffort = false,
                               std::optional<OrderTarget> target = std::nullopt,
                               UserPrompts* prompts = nullptr);
    bool orderRateWithout(const QVector<bool>& kept, const OrderTarget& target, Money* rate) const;
    // The discount box as the lines give it.
    Money shownDiscount() const;
    // The total charged becomes `wanted`; with `cut` only by taking money off what changes
    // hands (a cut toward zero), or not at all, told.
    OrderApply overrideTotal(Money wanted, UserPrompts& prompts, bool cut = false);
    // A sale with this total due and these points is one the payment and the stored columns
    // hold: both within Number_Box_Limit, and so are the member's points and purchase amount
    // once it is paid.
    bool orderFits(Money total, Money points) const;
    // An order box's exit that changed nothing because of `result`: told when the box's value
    // would not fit the sale (Bad_Number_Text of `caption`), and the focus goes back to the box
    // for that and for the limit's refusal.
    BoxExit boxExit(OrderApply result, const QString& caption, UserPrompts& prompts) const;
    void markPromoCode(const QString& code);

    const StationSettings& m_settings;
    ItemFacts& m_facts;
    SaleLineTable m_lines;
    SaleHeader m_header;
    OrderValues m_order;
    std::optional<SaleMember> m_member;
    PricingRules m_rules;
    bool m_locked = false;
    std::function<bool()> m_stockCheckSkipped;
    std::function<bool(const QString&)> m_checkRight;
    bool m_limitRefused = false;
    quint64 m_recomputes = 0;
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
