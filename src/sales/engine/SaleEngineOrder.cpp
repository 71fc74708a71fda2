// The order commands of the sale engine: the whole-order discount by amount and by rate, the
// total override with its cut, round and restore commands, typed points and promo codes.
#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"
#include "sales/engine/ItemLine.h"
#include "sales/engine/SaleEngine.h"

#include <algorithm>

namespace {

const QString No_Base = QStringLiteral("无可参与打折的商品，不能打折！");

// What a rate with the box's decimals leaves over goes to one line, the largest. When it takes
// money off a sold line, it goes where it keeps the line within the cashier's discount limit:
// the largest line that can take it all, else the lines in turn, each as far as the limit lets
// it; what none can take (rounding's worth) goes to the largest.
void Take_Rest(QVector<SaleLine>& lines, const QVector<int>& priced, Money delta, bool withTaxes,
               const LineRecompute& rc, Money limit) {
    const int largest = Remainder_Line(lines, priced);
    if (largest < 0)
        return;
    // How much less the line can be paid (net, or net and taxes) before it is past the limit.
    const auto room = [&](const SaleLine& l) {
        if (l.SHU_LIANG <= 0 || !l.CAN_YU_DA_ZHE)
            return Money();
        const Money floor = Limit_Floor(l, limit, rc.rules().discountType);
        const Money net = Money::fromDouble(l.SHI_SHOU_JIN_E);
        if (net <= floor)
            return Money();
        const double withTax = withTaxes ? 1 + Tax_Fraction(l, rc.rules().taxMode) : 1;
        return Money::fromRaw(qint64(double((net - floor).raw()) * withTax));
    };
    if (!delta.isNegative() || limit.isZero() || room(lines[largest]) >= -delta) {
        Absorb_Remainder(lines[largest], delta, withTaxes, rc);
        return;
    }
    QVector<int> order = priced;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lines[a].ZONG_JIN_E.abs() > lines[b].ZONG_JIN_E.abs(); });
    for (int row : order) {
        if (lines[row].SHU_LIANG != 0 && room(lines[row]) >= -delta) {
            Absorb_Remainder(lines[row], delta, withTaxes, rc);
            return;
        }
    }
    Money left = delta;
    for (int row : order) {
        const Money part = qMax(left, -room(lines[row]));
        if (part.isZero())
            continue;
        Absorb_Remainder(lines[row], part, withTaxes, rc);
        left -= part;
        if (left.isZero())
            return;
    }
    Absorb_Remainder(lines[largest], left, withTaxes, rc);
}

// An order box's text read to the cent, a blank text as nothing; a text that is no number is
// told as the box's (`caption`) and gives false.
bool Read_Order_Box(const QString& text, const QString& caption, UserPrompts& prompts,
                    std::optional<Money>& read) {
    read = Read_Amount_Text(text);
    if (read || text.trimmed().isEmpty())
        return true;
    prompts.message(Bad_Number_Text(caption));
    return false;
}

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
    return Lines_Total(LineSums::of(m_lines.lines()), m_order.shipping);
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

// The lines that take part are priced by the rate from their list prices, except that a line
// the rate would make dearer than its own price (a member price, a price given by hand) keeps
// that price. With a target, the rate is worked out again for the other lines from what the
// kept lines carry, until no more lines are kept; a total the lines cannot reach at their own
// prices is a surcharge, priced from the list prices as asked (unless the target has a side).
SaleEngine::OrderApply SaleEngine::priceOrderLines(Money rate, OrderPath path, bool bestEffort,
                                                   std::optional<OrderTarget> target, UserPrompts* prompts) {
    if (m_lines.isEmpty())
        return OrderApply::Applied;
    const LineRecompute rc = recompute();
    const QVector<SaleLine>& before = m_lines.lines();
    QVector<int> rows;
    for (int row = 0; row < before.size(); ++row) {
        if (Priced_By_Order_Discount(before[row]) && (!target || target->takes(before[row])))
            rows << row;
    }
    const auto own = [&](int row) { return Own_Price(before[row]); };
    QVector<bool> kept(before.size(), false);
    QVector<SaleLine> lines;
    Money rowRate = rate;
    bool rateReached = true;
    bool keepOwnPrices = true;
    for (;;) {
        lines = before;
        QVector<int> priced;
        for (int row : rows) {
            SaleLine& line = lines[row];
            if (kept[row]) {
                Price_At_Own(line, own(row), rc);
            } else {
                priced << row;
                line.ZHE_KOU_LV = rowRate.toDouble();
                // The gross stays as stored: a weighed line keeps its label amount.
                if (path == OrderPath::Rate) {
                    Price_By_Order_Rate(line, rc);
                } else {
                    rc.priceByParticipation(line);
                }
                rc.netFromGross(line);
                rc.cost(line);
                rc.commission(line);
                rc.profit(line);
                if (path == OrderPath::Rate && line.SHU_LIANG != 0)
                    line.SHOU_JIA = Money::fromDouble(line.SHI_SHOU_JIN_E / line.SHU_LIANG).toDouble();
            }
            rc.points(line);
            Look_Up_Tax_Rates(line, m_facts, false, true);
            rc.taxes(line);
        }
        // A rate with the box's decimals seldom gives the amount wanted exactly: one line takes
        // the rest, so the boxes show what was asked for and the lines add up to it.
        if (target && rateReached) {
            Money carried;
            for (int row : rows)
                carried += target->withTaxes ? Net_And_Tax(lines[row]) : lines[row].ZHE_KOU_JIN_E;
            const Money rest = target->amount - carried;
            if (!rest.isZero())
                Take_Rest(lines, priced, target->withTaxes ? rest : -rest, target->withTaxes, rc,
                          m_settings.User_Discount_Limit);
        }
        // The price compared: a returned line is then never paid back above its own price either.
        bool dearer = false;
        for (int row : priced) {
            if (keepOwnPrices && Money::fromDouble(lines[row].SHOU_JIA) > Money::fromDouble(own(row)))
                kept[row] = dearer = true;
        }
        if (!dearer)
            break;
        if (target)
            rateReached = orderRateWithout(kept, *target, &rowRate);
        if (target && !rateReached && target->side != 0) {
            m_order.discountRate = m_savedRate;
            m_order.discount = m_savedDiscount;
            return OrderApply::Unreached;
        }
        // A total above the one the lines give at their own prices is a surcharge: priced from
        // the list prices, as asked.
        if (target && !rateReached && target->withTaxes) {
            keepOwnPrices = false;
            kept.fill(false);
            rowRate = rate;
            rateReached = true;
        }
    }
    // Beside lines kept at their own prices the others take a rate of their own (an amount
    // a member price already carries most of): the limit holds that rate too.
    if (target && prompts && rowRate != rate) {
        m_limitRefused = false;
        if (refusedByLimit(rowRate, *prompts))
            return OrderApply::LimitRefused;
    }
    // A line the order discount priced away from its own price remembers that price.
    for (int row : rows) {
        SaleLine& line = lines[row];
        if (kept[row] || line.SHOU_JIA == own(row)) {
            line.ownPrice.reset();
            line.orderPrice = 0;
        } else {
            line.ownPrice = own(row);
            line.orderPrice = line.SHOU_JIA;
        }
    }
    for (int row : rows) {
        if (!lines[row].fitsStoredColumns()) {
            m_order.discountRate = m_savedRate;
            m_order.discount = m_savedDiscount;
            return OrderApply::TooLarge;
        }
    }
    if (!bestEffort) {
        for (int row : rows) {
            if (const LineCheck c = check(lines[row]); !c.ok()) {
                m_order.discountRate = m_savedRate;
                m_order.discount = m_savedDiscount;
                emit lineRefused(c);
                return OrderApply::LineRefused;
            }
        }
    }
    if (target)
        m_order.discountRate = rowRate;
    const SaleLineTable::Batch batch(m_lines);
    for (int row : rows)
        m_lines.replace(row, lines[row]);
    return OrderApply::Applied;
}

// The rate (with the box's decimals) at which the lines the order discount prices, but for the
// `kept` ones at their own prices, carry what the target asks beyond the kept lines. A rate
// that would have to price them above their list prices stops at the neutral rate: false;
// with a side it goes on, the caller keeping every line at most at its own price.
bool SaleEngine::orderRateWithout(const QVector<bool>& kept, const OrderTarget& target, Money* rate) const {
    const PricingRules r = rules();
    const LineRecompute rc(r, m_facts, memberPoints());
    const QVector<SaleLine>& lines = m_lines.lines();
    Money rest = target.amount;
    Money base;
    QVector<SaleLine> priced;
    for (int row = 0; row < lines.size(); ++row) {
        if (!Takes_Order_Discount(lines[row]) || !target.takes(lines[row]))
            continue;
        base += lines[row].ZONG_JIN_E;
        if (!Priced_By_Order_Discount(lines[row]))
            continue;
        if (!kept[row]) {
            priced << lines[row];
            continue;
        }
        SaleLine atOwn = lines[row];
        Price_At_Own(atOwn, Own_Price(lines[row]), rc);
        rc.taxes(atOwn);
        rest -= target.withTaxes ? Net_And_Tax(atOwn) : atOwn.ZHE_KOU_JIN_E;
        base -= atOwn.ZONG_JIN_E;
    }
    std::optional<Money> found;
    if (target.withTaxes)
        found = Order_Rate_For(priced, rest, r.taxMode, r.discountType);
    else if (!base.isZero())
        found = Order_Discount_Rate(rest, base, r.discountType);
    const Money neutral = Money::fromDouble(r.neutralRate());
    if (!found) {
        *rate = neutral;
        return false;
    }
    const Money value = Box_Value(*found);
    // Past the neutral rate the lines would be priced above their list prices.
    if (target.side == 0 && (r.discountType == 1 ? value > neutral : value < neutral)) {
        *rate = neutral;
        return false;
    }
    *rate = value;
    return true;
}

Money SaleEngine::shownDiscount() const {
    return Box_Value(LineSums::of(m_lines.lines()).lineDiscount);
}

SaleEngine::OrderApply SaleEngine::applyOrderAmount(Money pricedDiscount, UserPrompts& prompts) {
    if (m_lines.isEmpty() || LineSums::of(m_lines.lines()).subtotal.isZero())
        return OrderApply::Applied;
    const int type = rules().discountType;
    const Money base = Order_Discount_Base(m_lines.lines());
    if (base.isZero()) {
        m_order.discountRate = Money::fromDouble(rules().neutralRate());
        prompts.message(No_Base);
        return OrderApply::NoBase;
    }
    // The limit holds the rate the lines end up with, not only the one the box shows.
    m_limitRefused = false;
    if (refusedByLimit(Order_Discount_Rate(pricedDiscount, base, type, 4), prompts))
        return OrderApply::LimitRefused;
    const Money rate = Order_Discount_Rate(pricedDiscount, base, type);
    m_order.discountRate = rate;
    return priceOrderLines(rate, OrderPath::Amount, false, OrderTarget{pricedDiscount, false}, &prompts);
}

SaleEngine::OrderApply SaleEngine::applyRateBox(UserPrompts& prompts) {
    const Money neutral = Money::fromDouble(rules().neutralRate());
    if (m_lines.isEmpty()) {
        // No line to price yet, but the items entered next take the order rate: the limit
        // holds now.
        m_limitRefused = false;
        if (!refusedByLimit(m_order.discountRate, prompts))
            return OrderApply::Applied;
        m_order.discountRate = neutral;
        m_order.discount = Money();
        return OrderApply::LimitRefused;
    }
    if (Order_Discount_Base(m_lines.lines()).isZero()) {
        m_order.discountRate = neutral;
        prompts.message(No_Base);
        return OrderApply::NoBase;
    }
    if (LineSums::of(m_lines.lines()).subtotal.isZero()) {
        m_order.discountRate = neutral;
        return OrderApply::NoBase;
    }
    const Money rate = m_order.discountRate;
    m_limitRefused = false;
    if (refusedByLimit(rate, prompts))
        return OrderApply::LimitRefused;
    return priceOrderLines(rate, OrderPath::Rate);
}

bool SaleEngine::orderFits(Money total, Money points) const {
    const auto fits = [](Money value) { return value.abs() <= Number_Box_Limit; };
    if (!fits(total) || !fits(points))
        return false;
    if (!m_member)
        return true;
    const QVariantMap& row = m_member->row;
    return fits(toMoney(row.value(QStringLiteral("JI_FEN"))) + points) &&
           fits(toMoney(row.value(QStringLiteral("XIAO_FEI_JIN_E"))) + total);
}

SaleEngine::BoxExit SaleEngine::boxExit(OrderApply result, const QString& caption,
                                        UserPrompts& prompts) const {
    if (result == OrderApply::TooLarge)
        prompts.message(Bad_Number_Text(caption));
    return result == OrderApply::LimitRefused || result == OrderApply::TooLarge ? BoxExit::Refused
                                                                                : BoxExit::Done;
}

// The discount box holds the order discount the lines carry; the lines priced by it carry the
// amount typed, beyond what lines it does not price carry (a gift card's line).
SaleEngine::BoxExit SaleEngine::leaveDiscountBox(const QString& text, UserPrompts& prompts) {
    const std::optional<Money> read = Read_Number_Text(text);
    if (!read && !text.trimmed().isEmpty()) {
        prompts.message(Bad_Number_Text(QStringLiteral("折扣")));
        return BoxExit::Refused;
    }
    OrderApply result = OrderApply::Applied;
    runCommand([&] {
        const Money typed = Box_Value(read.value_or(Money()));
        if (typed == shownDiscount())
            return;
        Money others;
        for (const SaleLine& l : m_lines.lines()) {
            if (Takes_Order_Discount(l) && !Priced_By_Order_Discount(l))
                others += l.ZHE_KOU_JIN_E;
        }
        result = applyOrderAmount(typed - others, prompts);
    });
    return boxExit(result, QStringLiteral("折扣"), prompts);
}

SaleEngine::BoxExit SaleEngine::leaveRateBox(const QString& text, UserPrompts& prompts) {
    const std::optional<Money> typed = Read_Number_Text(text);
    if (!typed && !text.trimmed().isEmpty()) {
        prompts.message(Bad_Number_Text(QStringLiteral("折扣率")));
        return BoxExit::Refused;
    }
    OrderApply result = OrderApply::Applied;
    runCommand([&] {
        // A blank rate would price every line at 0 under Discount_Type 1: the previous rate
        // stays.
        if (!typed && rules().discountType == 1)
            return;
        const Money rate = Box_Value(typed.value_or(Money()));
        if (rate == m_order.discountRate)
            return;
        m_order.discountRate = rate;
        result = applyRateBox(prompts);
    });
    return boxExit(result, QStringLiteral("折扣率"), prompts);
}

// The wanted total becomes the order discount: the lines priced by it are priced again from
// their list prices at the rate that gives the total, and one of them takes what the rate's
// decimals leave over, so the total charged is the one wanted, taxes and shipping included.
// A cut takes money off what changes hands: a sale's sold lines, or a refund's returned lines,
// pay less, none of them more than its own price, and the lines of the other side keep what
// they carry; a sale whose lines cannot take the cut so is not cut.
SaleEngine::OrderApply SaleEngine::overrideTotal(Money wanted, UserPrompts& prompts, bool cut) {
    if (m_lines.isEmpty() || LineSums::of(m_lines.lines()).subtotal.isZero())
        return OrderApply::Applied;
    const Money exact = exactTotal();
    if (wanted == Box_Value(exact))
        return OrderApply::Applied;
    OrderTarget target{Money(), true, cut ? (exact.isNegative() ? -1 : 1) : 0};
    const QString noSide = target.side > 0 ? QStringLiteral("无可参与打折的销售商品，不能抹零！")
                                           : QStringLiteral("无可参与打折的退货商品，不能抹零！");
    QVector<SaleLine> priced;
    Money fixed = m_order.shipping;
    for (const SaleLine& l : m_lines.lines()) {
        if (Priced_By_Order_Discount(l) && target.takes(l))
            priced << l;
        else
            fixed += Net_And_Tax(l);
    }
    target.amount = wanted - fixed;
    const PricingRules r = rules();
    const bool noBase = Order_Discount_Base(m_lines.lines()).isZero();
    const std::optional<Money> rate =
        noBase ? std::nullopt : Order_Rate_For(priced, target.amount, r.taxMode, r.discountType);
    if (noBase || (!rate && !cut)) {
        m_order.discountRate = Money::fromDouble(r.neutralRate());
        prompts.message(No_Base);
        return OrderApply::NoBase;
    }
    if (!rate) {
        prompts.message(noSide);
        return OrderApply::Unreached;
    }
    m_limitRefused = false;
    if (refusedByLimit(*rate, prompts))
        return OrderApply::LimitRefused;
    m_order.discountRate = Box_Value(*rate);
    const OrderApply result =
        priceOrderLines(m_order.discountRate, OrderPath::Amount, false, target, &prompts);
    if (result == OrderApply::Unreached)
        prompts.message(noSide);
    return result;
}

SaleEngine::BoxExit SaleEngine::leaveTotalBox(const QString& text, UserPrompts& prompts) {
    const QString caption = QStringLiteral("合计");
    std::optional<Money> wanted;
    if (!Read_Order_Box(text, caption, prompts, wanted))
        return BoxExit::Refused;
    if (!wanted)
        return BoxExit::Done;
    if (!orderFits(Box_Value(*wanted), m_order.points))
        return boxExit(OrderApply::TooLarge, caption, prompts);
    OrderApply result = OrderApply::Applied;
    runCommand([&] { result = overrideTotal(Box_Value(*wanted), prompts); });
    return boxExit(result, caption, prompts);
}

void SaleEngine::cutTotal(const QString& totalText, int decimals, UserPrompts& prompts) {
    const Money total = Money::parseOrZero(totalText);
    if (total.isZero())
        return;
    runCommand([&] { overrideTotal(Box_Value(total.cut(decimals)), prompts, true); });
}

void SaleEngine::roundTotal(const QString& totalText, int decimals, UserPrompts& prompts) {
    const Money total = Money::parseOrZero(totalText);
    if (total.isZero())
        return;
    runCommand([&] { overrideTotal(Box_Value(Round_Currency(decimals, total)), prompts); });
}

// The order discount taken off the lines: the neutral rate on the lines priced by it, each
// back at its list price or its own price. A discount a line's own price carries is no order
// discount: the other lines do not take it up (an order amount of 0 would discount them by a
// returned line's own price below its list price).
void SaleEngine::restoreTotal(const QString& totalText, UserPrompts& prompts) {
    if (Money::parseOrZero(totalText).isZero())
        return;
    runCommand([&] {
        if (m_lines.isEmpty() || LineSums::of(m_lines.lines()).subtotal.isZero() ||
            Order_Discount_Base(m_lines.lines()).isZero()) {
            applyOrderAmount(Money(), prompts);
            return;
        }
        const Money neutral = Money::fromDouble(rules().neutralRate());
        m_order.discountRate = neutral;
        priceOrderLines(neutral, OrderPath::Amount);
    });
}

// A line returned against a receipt takes back what its receipt's line earned: the other lines
// that take part share what the typed points leave beside it. A disabled member earns nothing
// on them: other points are refused, naming the stop.
SaleEngine::BoxExit SaleEngine::leavePointsBox(const QString& text, UserPrompts& prompts) {
    const QString caption = QStringLiteral("积分");
    std::optional<Money> read;
    if (!Read_Order_Box(text, caption, prompts, read))
        return BoxExit::Refused;
    const Money typed = read.value_or(Money());
    // Leaving the box as it was shown changes nothing.
    const Money shown = LineSums::of(m_lines.lines()).points;
    const bool changed = !(typed == shown || typed == Box_Value(shown) || typed.isZero());
    if (changed && memberPoints().stopped) {
        prompts.message(Stopped_Member_Points_Text.arg(m_member->cardNumber.trimmed()));
        return BoxExit::Refused;
    }
    if (!typed.isZero() && !orderFits(m_order.total, typed))
        return boxExit(OrderApply::TooLarge, caption, prompts);
    runCommand([&] {
        if (!changed)
            return;
        Money earned;
        qint64 sharing = 0;
        for (const SaleLine& l : m_lines.lines()) {
            if (l.CAN_YU_JI_FEN && l.earned)
                earned += l.JI_FEN;
            else if (l.CAN_YU_JI_FEN)
                ++sharing;
        }
        const Money each =
            sharing == 0 ? Money() : Money::fromRaw(divideRoundHalfAway((typed - earned).raw(), sharing));
        for (int row = 0; row < m_lines.count(); ++row) {
            SaleLine line = m_lines.at(row);
            if (line.CAN_YU_JI_FEN && !line.earned)
                line.JI_FEN = each;
            m_lines.replace(row, line);
        }
    });
    return BoxExit::Done;
}

SaleEngine::BoxExit SaleEngine::leaveShippingBox(const QString& text, UserPrompts& prompts) {
    const QString caption = QStringLiteral("运费");
    std::optional<Money> read;
    if (!Read_Order_Box(text, caption, prompts, read))
        return BoxExit::Refused;
    const Money shipping = read.value_or(Money());
    if (!shippingFits(shipping))
        return boxExit(OrderApply::TooLarge, caption, prompts);
    setShipping(shipping);
    return BoxExit::Done;
}

bool SaleEngine::shippingFits(Money shipping) const {
    return orderFits(m_order.total - m_order.shipping + Box_Value(shipping), m_order.points);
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
