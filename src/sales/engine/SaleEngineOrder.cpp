// The order commands of the sale engine: the whole-order discount by amount and by rate, the
// total override with its cut, round and restore commands, typed points and promo codes.
#include "core/base/NumberHelpers.h"
#include "sales/engine/ItemLine.h"
#include "sales/engine/SaleEngine.h"

namespace {

const QString No_Base = QStringLiteral("无可参与打折的商品，不能打折！");

}  // namespace

void SaleEngine::runCommand(const std::function<void()>& body) {
    const quint64 before = m_recomputes;
    {
        const SaleLineTable::Batch batch(m_lines);
        body();
    }
    if (m_recomputes == before)
        recomputeTotals();
}

Money SaleEngine::exactTotal() const {
    const LineSums s = LineSums::of(m_lines.lines());
    const Money discount = m_order.discountFromLines ? s.lineDiscount : m_order.discount;
    return s.subtotal - discount - s.otherDiscount + s.tax + m_order.shipping;
}

bool SaleEngine::refusedByLimit(Money rate, UserPrompts& prompts) {
    const auto refusal = Check_Discount_Limit(rate, m_settings.User_Discount_Limit, rules().discountType);
    if (!refusal)
        return false;
    // The boxes go back to what the lines carry.
    m_order.discountRate = m_savedRate;
    m_order.discount = m_savedDiscount;
    m_limitRefused = true;
    prompts.message(*refusal);
    return true;
}

bool SaleEngine::priceOrderLines(Money rate, OrderPath path, bool bestEffort) {
    if (m_lines.isEmpty())
        return true;
    const LineRecompute rc = recompute();
    QVector<int> rows;
    QVector<SaleLine> priced;
    for (int row = 0; row < m_lines.count(); ++row) {
        SaleLine line = m_lines.at(row);
        if (!Priced_By_Order_Discount(line))
            continue;
        line.ZHE_KOU_LV = rate.toDouble();
        if (path == OrderPath::Rate) {
            rc.gross(line);
            rc.priceByRate(line);
            line.SHOU_JIA = rc.roundedPrice(line.SHOU_JIA).toDouble();
        } else {
            rc.priceByParticipation(line);
        }
        rc.netFromGross(line);
        rc.cost(line);
        rc.commission(line);
        rc.profit(line);
        if (path == OrderPath::Rate && line.SHU_LIANG != 0)
            line.SHOU_JIA = Money::fromDouble(line.SHI_SHOU_JIN_E / line.SHU_LIANG).toDouble();
        rc.points(line);
        Look_Up_Tax_Rates(line, m_facts, false, true);
        rc.taxes(line);
        if (!bestEffort) {
            if (const LineCheck c = check(line); !c.ok()) {
                m_order.discountRate = m_savedRate;
                m_order.discount = m_savedDiscount;
                emit lineRefused(c);
                return false;
            }
        }
        rows << row;
        priced << line;
    }
    const SaleLineTable::Batch batch(m_lines);
    for (int i = 0; i < rows.size(); ++i)
        m_lines.replace(rows[i], priced[i]);
    return true;
}

SaleEngine::OrderApply SaleEngine::applyOrderAmount(Money amount, UserPrompts& prompts) {
    m_order.discountFromLines = false;
    if (LineSums::of(m_lines.lines()).subtotal.isZero()) {
        m_order.discount = Money();
        return OrderApply::Applied;
    }
    const Money d = Box_Value(amount);
    m_order.discount = d;
    const int type = rules().discountType;
    const Money base = Order_Discount_Base(m_lines.lines());
    if (base.isZero()) {
        m_order.discountRate = Money::fromDouble(rules().neutralRate());
        m_order.discount = Money();
        prompts.message(No_Base);
        return OrderApply::NoBase;
    }
    if (d == Order_Discount_Amount(m_order.discountRate, base, type))
        return OrderApply::Applied;
    const Money rate = Order_Discount_Rate(d, base, type);
    m_order.discountRate = rate;
    m_limitRefused = false;
    if (refusedByLimit(rate, prompts))
        return OrderApply::LimitRefused;
    return priceOrderLines(rate, OrderPath::Amount) ? OrderApply::Applied : OrderApply::LineRefused;
}

SaleEngine::OrderApply SaleEngine::applyRateBox(UserPrompts& prompts) {
    m_order.discountFromLines = true;
    if (m_lines.isEmpty())
        return OrderApply::Applied;
    const Money neutral = Money::fromDouble(rules().neutralRate());
    if (Order_Discount_Base(m_lines.lines()).isZero()) {
        m_order.discountRate = neutral;
        m_order.discount = Money();
        prompts.message(No_Base);
        return OrderApply::NoBase;
    }
    if (LineSums::of(m_lines.lines()).subtotal.isZero()) {
        m_order.discount = Money();
        m_order.discountRate = neutral;
        return OrderApply::NoBase;
    }
    const Money rate = m_order.discountRate;
    m_limitRefused = false;
    if (refusedByLimit(rate, prompts))
        return OrderApply::LimitRefused;
    return priceOrderLines(rate, OrderPath::Rate) ? OrderApply::Applied : OrderApply::LineRefused;
}

SaleEngine::BoxExit SaleEngine::leaveDiscountBox(const QString& text, UserPrompts& prompts) {
    OrderApply result = OrderApply::Applied;
    runCommand([&] { result = applyOrderAmount(Money::parseOrZero(text), prompts); });
    return result == OrderApply::LimitRefused ? BoxExit::Refused : BoxExit::Done;
}

SaleEngine::BoxExit SaleEngine::leaveRateBox(const QString& text, UserPrompts& prompts) {
    OrderApply result = OrderApply::Applied;
    runCommand([&] {
        const auto typed = Money::parse(text);
        // An unreadable rate would price every line at 0 under Discount_Type 1: the previous
        // rate stays.
        if (!typed && rules().discountType == 1)
            return;
        m_order.discountRate = Box_Value(typed.value_or(Money()));
        result = applyRateBox(prompts);
    });
    return result == OrderApply::LimitRefused ? BoxExit::Refused : BoxExit::Done;
}

// The wanted total becomes the order discount: subtotal + tax + shipping - wanted, as exact
// sums; with a neutral rate before, the derived rate is then applied by the rate path.
void SaleEngine::overrideTotal(Money wanted, UserPrompts& prompts) {
    if (m_lines.isEmpty() || LineSums::of(m_lines.lines()).subtotal.isZero())
        return;
    if (wanted == Box_Value(exactTotal()))
        return;
    const Money rateBefore = m_order.discountRate;
    const LineSums s = LineSums::of(m_lines.lines());
    const Money discount = s.subtotal - s.otherDiscount + s.tax + m_order.shipping - wanted;
    const OrderApply applied = applyOrderAmount(discount, prompts);
    if (rateBefore.isZero() || rateBefore == Money::fromUnits(100)) {
        applyRateBox(prompts);
    } else if (applied == OrderApply::Applied) {
        // The lines' taxes follow their new net amounts; the discount takes up the difference,
        // so the total is the one wanted.
        const LineSums after = LineSums::of(m_lines.lines());
        m_order.discount = after.subtotal - after.otherDiscount + after.tax + m_order.shipping - wanted;
    }
}

void SaleEngine::leaveTotalBox(const QString& text, UserPrompts& prompts) {
    runCommand([&] {
        if (const auto wanted = Money::parse(text))
            overrideTotal(Box_Value(*wanted), prompts);
    });
}

void SaleEngine::cutTotal(const QString& totalText, int decimals, UserPrompts& prompts) {
    const Money total = Money::parseOrZero(totalText);
    if (total.isZero())
        return;
    runCommand([&] { overrideTotal(Box_Value(total.cut(decimals)), prompts); });
}

void SaleEngine::roundTotal(const QString& totalText, int decimals, UserPrompts& prompts) {
    const Money total = Money::parseOrZero(totalText);
    if (total.isZero())
        return;
    runCommand([&] { overrideTotal(Box_Value(Round_Currency(decimals, total)), prompts); });
}

void SaleEngine::restoreTotal(const QString& totalText, UserPrompts& prompts) {
    if (Money::parseOrZero(totalText).isZero())
        return;
    runCommand([&] {
        applyOrderAmount(Money(), prompts);
        // The total from subtotal, shipping and tax as they are once the discount is removed.
        const LineSums s = LineSums::of(m_lines.lines());
        overrideTotal(Box_Value(s.subtotal - s.otherDiscount + s.tax + m_order.shipping), prompts);
    });
}

void SaleEngine::leavePointsBox(const QString& text) {
    runCommand([&] {
        m_order.discountFromLines = true;
        const Money typed = Money::parseOrZero(text);
        const LineSums s = LineSums::of(m_lines.lines());
        // Leaving the box as it was shown changes nothing.
        if (typed == s.points || typed == Box_Value(s.points) || typed.isZero())
            return;
        const Money each =
            s.pointLines == 0 ? Money() : Money::fromRaw(divideRoundHalfAway(typed.raw(), s.pointLines));
        for (int row = 0; row < m_lines.count(); ++row) {
            SaleLine line = m_lines.at(row);
            if (line.CAN_YU_JI_FEN)
                line.JI_FEN = each;
            m_lines.replace(row, line);
        }
    });
}

void SaleEngine::markPromoCode(const QString& code) {
    for (int row = 0; row < m_lines.count(); ++row) {
        SaleLine line = m_lines.at(row);
        line.YOU_HUI_MA = code;
        if (line.BEI_ZHU != Gift_Note && line.BEI_ZHU != Tax_Free_Note)
            line.BEI_ZHU = code;
        m_lines.replace(row, line);
    }
}

void SaleEngine::applyPromoCode(const QString& code, const QVector<PromoCodeRow>& found,
                                UserPrompts& prompts) {
    if (found.size() != 1) {
        prompts.message(QStringLiteral("无效的优惠码。"));
        return;
    }
    const PromoCodeRow& promo = found.first();
    const Money total = m_order.total;
    if (total < promo.TIAO_JIAN) {
        prompts.message(QStringLiteral("当前销售金额未达到优惠码条件，不能优惠。"));
        return;
    }
    const QString mark = code.trimmed();
    runCommand([&] {
        if (!promo.JIN_E.isZero()) {
            const Money amount = promo.JIN_E * Promo_Multiplier(total, promo.TIAO_JIAN);
            if (prompts.question(Promo_Amount_Question(amount)) &&
                applyOrderAmount(amount, prompts) == OrderApply::Applied)
                markPromoCode(mark);
        }
        if (!promo.ZHE_KOU_LV.isZero() && prompts.question(Promo_Rate_Question(promo.ZHE_KOU_LV))) {
            m_order.discountRate = Box_Value(promo.ZHE_KOU_LV);
            if (applyRateBox(prompts) == OrderApply::Applied)
                markPromoCode(mark);
        }
    });
}
