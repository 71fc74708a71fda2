// The line commands of the sale engine, the member at the till and the re-pricing by price
// type.
#include "sales/engine/ItemLine.h"
#include "sales/engine/SaleEngine.h"

namespace {

// The price a price type gives an item: its retail price, or its member or wholesale price where
// it has one (else its retail price); nothing when that is 0 too, and the line keeps its price.
std::optional<double> Type_Price(const ItemRow& item, int priceType) {
    if (priceType <= 0)
        return item.LING_SHOU_JIA.toDouble();
    if (priceType == 1 && !item.HUI_YUAN_JIA.isZero())
        return item.HUI_YUAN_JIA.toDouble();
    if (priceType == 2 && !item.PI_FA_JIA.isZero())
        return item.PI_FA_JIA.toDouble();
    if (!item.LING_SHOU_JIA.isZero())
        return item.LING_SHOU_JIA.toDouble();
    return std::nullopt;
}

}  // namespace

bool SaleEngine::runLineCommand(LineCommand command) {
    if (m_locked)
        return false;
    if (command == LineCommand::CancelGift)
        command = LineCommand::SalesItem;
    if (const char* right = Line_Command_Info(command).right;
        right && !checkRight(QString::fromLatin1(right)))
        return false;
    if (m_lines.isEmpty())
        return false;
    return updateLine(m_lines.current(), [command](SaleLine& line, const LineRecompute& rc) {
        Apply_Line_Command(command, line, rc);
    });
}

void SaleEngine::stampMemberCard(const QString& card) {
    rewriteField(SaleLineFields::indexOf(QStringLiteral("HUI_YUAN_KA_HAO")), card);
}

void SaleEngine::attachMember(SaleMember member) {
    const QString card = member.cardNumber.trimmed();
    m_member = std::move(member);
    runCommand([&] { stampMemberCard(card); });
}

void SaleEngine::detachMember() {
    m_member.reset();
    runCommand([&] { stampMemberCard(QString()); });
}

void SaleEngine::setMemberRow(const QVariantMap& row) {
    if (!m_member)
        return;
    m_member->row = row;
    emit changed();
}

bool SaleEngine::exemptMemberLines() {
    if (!checkRight(QString::fromLatin1(Line_Command_Info(LineCommand::NoTax).right)))
        return false;
    if (m_member)
        m_member->taxExempt = true;
    runCommand([&] {
        const LineRecompute rc = recompute();
        for (int row = 0; row < m_lines.count(); ++row) {
            SaleLine line = m_lines.at(row);
            Apply_Line_Command(LineCommand::NoTax, line, rc);
            m_lines.replace(row, line);
        }
    });
    return true;
}

void SaleEngine::repriceLines(const std::function<QVector<ItemRow>(qint64)>& itemById, int taxMode,
                              bool rateBoxEnabled) {
    if (m_locked || m_lines.isEmpty())
        return;
    runCommand([&] {
        PricingRules rules = this->rules();
        rules.taxMode = taxMode;
        const LineRecompute rc(rules, m_facts, memberPoints());
        const double neutral = rules.neutralRate();
        bool everyLineRated = true;
        for (int row = 0; row < m_lines.count(); ++row) {
            SaleLine line = m_lines.at(row);
            // Goods returned against a receipt keep the receipt's prices, and a gift its price 0.
            if (line.itemId() <= 0 || line.originReceipt != 0 || line.BEI_ZHU == Gift_Note)
                continue;
            const QVector<ItemRow> found = itemById(line.itemId());
            if (found.size() != 1)
                continue;
            const ItemRow& item = found.first();
            // The price the line carries of its own (an order discount's aside), and whether the
            // cashier gave it: it is not what the line's price type gives the item. A line that
            // takes no discount is sold at its list price at retail, whatever it was given.
            const double own = Own_Price(line);
            const bool given = Money::fromDouble(own) !=
                               Money::fromDouble(Type_Price(item, line.JIA_GE_LEI_XING).value_or(own));
            const bool keepsOwn =
                (given || m_header.priceType == 1) && (line.CAN_YU_DA_ZHE || m_header.priceType > 0);
            const double price = Type_Price(item, m_header.priceType).value_or(line.SHOU_JIA);
            line.SHOU_JIA = keepsOwn && Money::fromDouble(own) < Money::fromDouble(price) ? own : price;
            // The line is priced by this type now: a held sale is recalled with it. The price is
            // its own, no longer the order discount's.
            line.JIA_GE_LEI_XING = m_header.priceType;
            line.ownPrice.reset();
            line.orderPrice = 0;
            rc.gross(line);
            const double off = line.YUAN_JIA != 0 && line.SHOU_JIA != line.YUAN_JIA
                                   ? (line.YUAN_JIA - line.SHOU_JIA) / line.YUAN_JIA * 100
                                   : 0;
            line.ZHE_KOU_LV = rules.discountType == 1 ? 100 - off : off;
            if (line.ZHE_KOU_LV == neutral)
                everyLineRated = false;
            rc.netFromGross(line);
            rc.cost(line);
            rc.commission(line);
            rc.profit(line);
            rc.points(line);
            line.Tax_Name1 = item.SHUI_LV1;
            line.Tax_Name2 = item.SHUI_LV2;
            line.Tax_Name3 = item.SHUI_LV3;
            line.Tax_Rate1 = line.Tax_Rate2 = line.Tax_Rate3 = Money();
            Look_Up_Tax_Rates(line, m_facts, false, true);
            rc.taxes(line);
            m_lines.replace(row, line);
        }
        if (rateBoxEnabled && everyLineRated && m_lines.current() >= 0)
            m_order.discountRate = Box_Value(Money::fromDouble(m_lines.at(m_lines.current()).ZHE_KOU_LV));
        // The discount box as the recompute of the posted lines writes it.
        if (rateBoxEnabled && shownDiscount().isZero())
            m_order.discountRate = Money::fromDouble(neutral);
    });
}
