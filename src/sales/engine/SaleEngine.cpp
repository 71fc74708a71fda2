/*
 * Keeps one open sale consistent while its lines change. Commands fill or copy a line, change the
 * copy and post it to the line table, which runs the check installed by the constructor. Refusals
 * are queued as they happen; the table's posted signal then drains the queue, corrects the order
 * boxes and recomputes the totals. Each recompute also saves the discount boxes, and those saved
 * values are what a forbidden discount falls back to.
 */
#include "sales/engine/SaleEngine.h"

#include "sales/engine/ItemLine.h"

SaleEngine::SaleEngine(const StationSettings& settings, ItemFacts& facts, QObject* parent)
    : QObject(parent), m_settings(settings), m_facts(facts) {
    // The table is a member as well as a child: members are destroyed before the QObject base, so
    // it leaves the child list before the base deletes its children.
    m_lines.setParent(this);
    m_lines.setCheck([this](const SaleLine& line) { return check(line); });
    connect(&m_lines, &SaleLineTable::refused, this, &SaleEngine::onRefused);
    connect(&m_lines, &SaleLineTable::posted, this, &SaleEngine::onPosted);
    connect(&m_lines, &SaleLineTable::currentChanged, this, [this] { m_limitRefused = false; });
    m_order.discountRate = Money::fromDouble(rules().neutralRate());
}

// Only swaps the member held: no line is stamped and no totals are recomputed here, unlike
// attachMember and detachMember.
void SaleEngine::setMember(std::optional<SaleMember> member) {
    m_member = std::move(member);
    emit changed();
}

void SaleEngine::setLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit changed();
}

MemberPoints SaleEngine::memberPoints() const {
    MemberPoints p;
    // Both are needed: a member whose card box is blank yields the default MemberPoints.
    if (m_member && !m_header.cardNumber.trimmed().isEmpty()) {
        p.present = true;
        p.pointsFactor = m_member->pointsFactor;
        p.stopped = m_member->stopped;
    }
    return p;
}

LineRecompute SaleEngine::recompute() {
    m_rules = rules();
    return LineRecompute(m_rules, m_facts, memberPoints());
}

LineCheck SaleEngine::check(const SaleLine& line) const {
    LineCheckRules r;
    r.allowNegativeStock = m_settings.Allow_Negative_Stock;
    r.allowBelowCost = m_settings.Allow_Below_Cost;
    r.stockCheckSkipped = m_stockCheckSkipped && m_stockCheckSkipped();
    // While the held-order window is open the lines the sale takes are the recalled ones.
    r.heldPrices = r.stockCheckSkipped;
    r.priceType = m_header.priceType;
    return Check_Sale_Line(line, r);
}

void SaleEngine::onRefused(const LineCheck& check, const SaleLine&) {
    // The reset flag is stored with the refusal because it is false again by the time onPosted
    // takes the refusal from the queue.
    m_pendingRefusals << Refusal{check, m_resetting};
}

// After every post or delete: what a refusal asks of the order boxes, its message, then the
// totals. Refusals met while the discount is being reset only report their message.
void SaleEngine::onPosted() {
    m_limitRefused = false;
    // A post made while the queue is being drained, as by the discount reset below, only refreshes
    // the totals; the outer loop picks up its refusals.
    if (m_inPosted) {
        recomputeTotals();
        return;
    }
    m_inPosted = true;
    while (!m_pendingRefusals.isEmpty()) {
        const Refusal refusal = m_pendingRefusals.takeFirst();
        // Without the duringReset test, a line still below cost at the neutral rate would ask for
        // another reset each time, and the loop would not end.
        if (refusal.check.result == LineCheck::Result::BelowCost && !refusal.duringReset) {
            resetOrderDiscount();
        } else if (refusal.check.result == LineCheck::Result::NoDiscount) {
            m_order.discountRate = m_savedRate;
            m_order.discount = m_savedDiscount;
        }
        emit lineRefused(refusal.check);
    }
    m_inPosted = false;
    recomputeTotals();
}

void SaleEngine::recomputeTotals() {
    ++m_recomputes;
    if (m_lines.isEmpty()) {
        // A locked sale that is emptied keeps the values in its boxes.
        if (!m_locked) {
            // Data change of an emptied sale: every box but the discount rate shows 0.
            const Money rate = m_order.discountRate;
            m_order = OrderValues{};
            m_order.discountRate = rate;
        }
    } else {
        Recompute_Totals(m_lines.lines(), m_order);
    }
    saveDiscountBoxes();
    emit changed();
}

void SaleEngine::saveDiscountBoxes() {
    m_savedRate = m_order.discountRate;
    m_savedDiscount = m_order.discount;
}

bool SaleEngine::enterItem(const ItemRow& item, const ScaleLabel& label) {
    const QString id = QString::number(item.ID);
    const double q = Entry_Quantity(label, item.LING_SHOU_JIA);
    const int row = Item_Line_Row(m_lines, id, m_settings.Accumulate_Quantity);
    m_rules = rules();
    ItemRowFacts facts(item, m_facts);
    const LineRecompute rc(m_rules, facts, memberPoints());
    // The values are matched by position, so their order must follow the fields of ItemLineInputs.
    // The member pointer points into m_member and is good only while that member stays.
    const ItemLineInputs in{m_header,
                            m_order.discountRate,
                            m_member ? &*m_member : nullptr,
                            m_settings.Accumulate_Quantity,
                            label.amount,
                            q,
                            Quantity_On_Sale(m_lines, id, q)};
    if (row < 0) {
        SaleLine line;
        Fill_Item_Line(line, true, item, in, rc);
        return m_lines.append(line);
    }
    m_lines.setCurrent(row);
    SaleLine line = m_lines.at(row);
    Fill_Item_Line(line, false, item, in, rc);
    return m_lines.replace(row, line);
}

bool SaleEngine::enterGiftCard(const GiftCardRow& card) {
    SaleLine line;
    Fill_Gift_Card_Line(line, card, m_header, recompute());
    return m_lines.append(line);
}

// A refusal does not stop the rest: of three lines with the second refused, the first and third
// are in the table and the second is returned.
QVector<SaleLine> SaleEngine::appendLines(const QVector<SaleLine>& lines) {
    QVector<SaleLine> refused;
    const SaleLineTable::Batch batch(m_lines);
    for (const SaleLine& line : lines) {
        if (!m_lines.append(line))
            refused << line;
    }
    return refused;
}

bool SaleEngine::updateLine(int row, const std::function<void(SaleLine&, const LineRecompute&)>& change) {
    // A row of -1 also ends here.
    if (m_locked || row < 0 || row >= m_lines.count())
        return false;
    SaleLine line = m_lines.at(row);
    change(line, recompute());
    return m_lines.replace(row, line);
}

void SaleEngine::updateAllLines(const std::function<bool(SaleLine&, const LineRecompute&)>& change) {
    if (m_lines.isEmpty())
        return;
    const SaleLineTable::Batch batch(m_lines);
    const LineRecompute rc = recompute();
    for (int row = 0; row < m_lines.count(); ++row) {
        SaleLine line = m_lines.at(row);
        // The result of the post is not read: a refused line does not stop the loop and is
        // reported through onRefused.
        if (change(line, rc))
            m_lines.replace(row, line);
    }
}

void SaleEngine::rewriteField(int field, const QVariant& value) {
    const SaleLineTable::Batch batch(m_lines);
    for (int row = 0; row < m_lines.count(); ++row) {
        SaleLine line = m_lines.at(row);
        if (line.setValue(field, value))
            m_lines.rewrite(row, line);
    }
}

void SaleEngine::deleteLine(int row) {
    if (row >= 0 && row < m_lines.count())
        m_lines.remove(row);
}

void SaleEngine::clear() {
    // The boxes are zeroed by the empty branch of recomputeTotals, reached through onPosted.
    m_lines.clear();
}

void SaleEngine::applyOrderRate(Money rate) {
    runCommand([&] { priceOrderLines(rate, OrderPath::Rate); });
}

// Called from onPosted, which recomputes the totals itself afterwards. Pricing is best effort
// here, so one refused line does not keep the others from going back to the neutral rate.
void SaleEngine::resetOrderDiscount() {
    m_resetting = true;
    const Money neutral = Money::fromDouble(rules().neutralRate());
    m_order.discountRate = neutral;
    priceOrderLines(neutral, OrderPath::Rate, true);
    m_resetting = false;
}

void SaleEngine::setShipping(Money shipping) {
    m_order.shipping = Box_Value(shipping);
    // recomputeTotals would zero the shipping of an empty sale, so the total is set directly: a
    // charge of 10 gives a total of 10.
    if (m_lines.isEmpty()) {
        m_order.total = m_order.shipping;
        emit changed();
    } else {
        recomputeTotals();
    }
}

void SaleEngine::startNewSale(bool keepRate) {
    // Read before m_order is replaced below, which would lose the rate to keep.
    const Money rate = keepRate ? m_order.discountRate : Money::fromDouble(rules().neutralRate());
    m_locked = false;
    m_member.reset();
    // Dropped before the lines are cleared, or onPosted would report refusals of the old sale and
    // might reset its discount.
    m_pendingRefusals.clear();
    m_lines.clear();
    m_order = OrderValues{};
    m_order.discountRate = rate;
    m_limitRefused = false;
    saveDiscountBoxes();
    emit changed();
}

void SaleEngine::takeRecalledOrder(Money discountRate) {
    m_order.discountRate = Box_Value(discountRate);
    // Saved at once, so a forbidden discount on the next item falls back to the recalled rate and
    // not to the one before it.
    saveDiscountBoxes();
    emit changed();
}
