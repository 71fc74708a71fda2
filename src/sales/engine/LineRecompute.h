#pragma once

#include "core/base/Money.h"
#include "core/base/StationSettings.h"
#include "sales/engine/SaleLine.h"

#include <QString>

#include <optional>

// What a recompute reads about an item and its taxes at the moment it runs. The database
// version (ItemCatalog) reads the item's current row every time; tests give fixed values.
class ItemFacts {
public:
    virtual ~ItemFacts() = default;
    // Item_Commission and Item_Points of a line's item id (0 when not found or NULL).
    virtual Money commission(const QString& itemId) = 0;
    virtual Money points(const QString& itemId) = 0;
    // The rate of a tax by name, compared without case; nothing unless exactly one row. Only
    // enabled taxes when `enabledOnly`.
    virtual std::optional<Money> taxRate(const QString& name, bool enabledOnly) = 0;
};

// The till options a line's prices and amounts depend on.
struct PricingRules {
    int discountType = 0;    // 0: rate is percent off (neutral 0); 1: percent paid (neutral 100)
    int taxMode = 0;         // 0: each tax on the net amount; otherwise compound
    double pointsRatio = 1;  // money per point; 0: no points by this rule
    int roundingMode = 0;    // Discount_Rounding_Mode of a price worked out from a rate

    static PricingRules fromSettings(const StationSettings& s);
    // The rate that means "no discount": 0 or 100.
    double neutralRate() const { return discountType == 1 ? 100.0 : 0.0; }
};

// The notes of a tax-free line and of a gift line (BEI_ZHU).
inline const QString Tax_Free_Note = QStringLiteral("免税");
inline const QString Gift_Note = QStringLiteral("赠品");

// The member at the sale as far as a line's points are concerned.
struct MemberPoints {
    bool present = false;     // a member row is at the sale
    double pointsFactor = 0;  // JI_FEN_BI: the member's points per money unit
    // The member is disabled: it is at the sale for its receipt's goods only, and earns nothing.
    bool stopped = false;
};

// A disabled member at the sale would earn points on goods other than its receipts' (%1: its
// card).
inline const QString Stopped_Member_Points_Text = QStringLiteral("会员 %1 已停用，本单新购商品不能积分。");

// The sale line recompute: numbered steps that derive a line's dependent values from its
// quantity, prices, rates and flags. Each command names the steps it runs. Results take the
// type of their field: Money fields are rounded to four decimals, doubles keep full precision.
class LineRecompute {
public:
    LineRecompute(const PricingRules& rules, ItemFacts& facts, MemberPoints member = {})
        : m_rules(rules), m_facts(facts), m_member(member) {}

    // 1, by rate: SHOU_JIA from YUAN_JIA and ZHE_KOU_LV (any other Discount_Type: unchanged).
    void priceByRate(SaleLine& line) const;
    // 1, by participation: by rate when CAN_YU_DA_ZHE, else SHOU_JIA := YUAN_JIA.
    void priceByParticipation(SaleLine& line) const;
    // 2: ZONG_JIN_E := YUAN_JIA x SHU_LIANG.
    void gross(SaleLine& line) const;
    // 3, from the price: net := SHOU_JIA x SHU_LIANG, then the discount.
    void netFromPrice(SaleLine& line) const;
    // 3, from the gross: discount, then net := ZONG_JIN_E - ZHE_KOU_JIN_E.
    void netFromGross(SaleLine& line) const;
    // 4: CHENG_BEN_JIN_E := CHENG_BEN_JIA x SHU_LIANG.
    void cost(SaleLine& line) const;
    // 5: TI_CHENG_JIN_E := Item_Commission(ID1) x SHU_LIANG.
    void commission(SaleLine& line) const;
    // 6: LI_RUN_JIN_E := (SHOU_JIA - CHENG_BEN_JIA) x SHU_LIANG - TI_CHENG_JIN_E.
    void profit(SaleLine& line) const;
    // 7: points by the till ratio, overridden by the item's points, then by the member's. A line
    // read from a receipt takes its share of what the receipt's line earned instead.
    void points(SaleLine& line) const;
    // 8: the three tax values from the net and the rates (simple or compound). A line noted
    // "免税" keeps its tax values at 0 (its names and rates stay) until its note is emptied.
    void taxes(SaleLine& line) const;
    // Steps 4 to 8.
    void costToTaxes(SaleLine& line) const;

    // The selling price rounded by Discount_Rounding_Mode (round 0.01/0.1/1 or cut).
    Money roundedPrice(double price) const;

    const PricingRules& rules() const { return m_rules; }
    ItemFacts& facts() const { return m_facts; }

private:
    const PricingRules& m_rules;
    ItemFacts& m_facts;
    MemberPoints m_member;
};
