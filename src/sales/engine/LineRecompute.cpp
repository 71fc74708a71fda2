/*
 * Recomputes the money fields of a sale line in small steps that write back into the line they are
 * given, so a caller runs just those its change calls for. Price comes first, then gross, net and
 * discount, then commission, profit, points and taxes, because later steps read what earlier ones
 * stored. Quantity keeps its sign in the products, so a returned line gets negative amounts.
 */
#include "sales/engine/LineRecompute.h"

#include "core/base/NumberHelpers.h"

PricingRules PricingRules::fromSettings(const StationSettings& s) {
    PricingRules r;
    r.discountType = s.Discount_Type;
    r.taxMode = s.Tax_Mode;
    r.pointsRatio = s.Points_Ratio;
    r.roundingMode = s.Discount_Rounding_Mode;
    return r;
}

// The rate is the percentage paid under type 1 and the percentage taken off under type 0: a list
// price of 10 at rate 80 gives 8 or 2. Other types leave the price alone.
void LineRecompute::priceByRate(SaleLine& line) const {
    if (m_rules.discountType == 1)
        line.SHOU_JIA = line.YUAN_JIA * line.ZHE_KOU_LV / 100;
    else if (m_rules.discountType == 0)
        line.SHOU_JIA = line.YUAN_JIA - line.YUAN_JIA * line.ZHE_KOU_LV / 100;
}

void LineRecompute::priceByParticipation(SaleLine& line) const {
    if (line.CAN_YU_DA_ZHE)
        priceByRate(line);
    else if (m_rules.discountType == 0 || m_rules.discountType == 1)
        line.SHOU_JIA = line.YUAN_JIA;
}

void LineRecompute::gross(SaleLine& line) const {
    line.ZONG_JIN_E = Money::fromDouble(line.YUAN_JIA * line.SHU_LIANG);
}

void LineRecompute::netFromPrice(SaleLine& line) const {
    // The receipt's net replaces price times quantity here, and the discount is the remainder of
    // the gross, so the gross must be current.
    if (const SaleLine::AsRead* read = line.backAsRead()) {
        line.SHI_SHOU_JIN_E = read->net.toDouble();
        line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - read->net;
        return;
    }
    line.SHI_SHOU_JIN_E = line.SHOU_JIA * line.SHU_LIANG;
    line.ZHE_KOU_JIN_E = Money::fromDouble((line.YUAN_JIA - line.SHOU_JIA) * line.SHU_LIANG);
}

// Keeps a gross that differs from list price times quantity: 12.50 for 3.00 at 4.16, undiscounted,
// nets 12.50, where netFromPrice gives 12.48.
void LineRecompute::netFromGross(SaleLine& line) const {
    line.ZHE_KOU_JIN_E = Money::fromDouble((line.YUAN_JIA - line.SHOU_JIA) * line.SHU_LIANG);
    line.SHI_SHOU_JIN_E = (line.ZONG_JIN_E - line.ZHE_KOU_JIN_E).toDouble();
}

void LineRecompute::cost(SaleLine& line) const {
    line.CHENG_BEN_JIN_E = Money::fromDouble(line.CHENG_BEN_JIA.toDouble() * line.SHU_LIANG);
}

void LineRecompute::commission(SaleLine& line) const {
    line.TI_CHENG_JIN_E = Money::fromDouble(m_facts.commission(line.ID1).toDouble() * line.SHU_LIANG);
}

// Reads the stored commission, so that must be set first.
void LineRecompute::profit(SaleLine& line) const {
    line.LI_RUN_JIN_E = Money::fromDouble((line.SHOU_JIA - line.CHENG_BEN_JIA.toDouble()) * line.SHU_LIANG -
                                          line.TI_CHENG_JIN_E.toDouble());
}

void LineRecompute::points(SaleLine& line) const {
    if (line.earned) {
        line.JI_FEN = line.earned->share(line.SHU_LIANG);
        return;
    }
    if (m_member.present && m_member.stopped) {
        line.JI_FEN = Money();
        return;
    }
    // Later sources overwrite earlier ones: the ratio divides the net, then nonzero item points or
    // a member factor multiply it. Net 50 with ratio 10, item points 0.5 and factor 2 gives 5,
    // then 25, then 100.
    const double net = line.SHI_SHOU_JIN_E;
    line.JI_FEN = m_rules.pointsRatio != 0 ? Money::fromDouble(net / m_rules.pointsRatio) : Money();
    const Money itemPoints = m_facts.points(line.ID1);
    if (!itemPoints.isZero())
        line.JI_FEN = Money::fromDouble(net * itemPoints.toDouble());
    if (m_member.present && m_member.pointsFactor != 0)
        line.JI_FEN = Money::fromDouble(net * m_member.pointsFactor);
}

void LineRecompute::taxes(SaleLine& line) const {
    if (line.BEI_ZHU == Tax_Free_Note) {
        line.Tax_Value1 = line.Tax_Value2 = line.Tax_Value3 = Money();
        return;
    }
    // The receipt's taxes hold only while the net still equals the receipt's; otherwise they are
    // computed from the rates.
    if (const SaleLine::AsRead* read = line.backAsRead();
        read && Money::fromDouble(line.SHI_SHOU_JIN_E) == read->net) {
        line.Tax_Value1 = read->taxes[0];
        line.Tax_Value2 = read->taxes[1];
        line.Tax_Value3 = read->taxes[2];
        return;
    }
    const double net = line.SHI_SHOU_JIN_E;
    line.Tax_Value1 = Money::fromDouble(net * line.Tax_Rate1.toDouble() / 100);
    if (m_rules.taxMode == 0) {
        line.Tax_Value2 = Money::fromDouble(net * line.Tax_Rate2.toDouble() / 100);
        line.Tax_Value3 = Money::fromDouble(net * line.Tax_Rate3.toDouble() / 100);
    } else {
        // Taxes build on each other here: net 100 at rates 10, 5 and 2 gives 10, 5.50 and 2.31,
        // against 10, 5 and 2 in mode 0.
        line.Tax_Value2 =
            Money::fromDouble((net + line.Tax_Value1.toDouble()) * line.Tax_Rate2.toDouble() / 100);
        line.Tax_Value3 = Money::fromDouble((net + line.Tax_Value1.toDouble() + line.Tax_Value2.toDouble()) *
                                            line.Tax_Rate3.toDouble() / 100);
    }
}

void LineRecompute::costToTaxes(SaleLine& line) const {
    cost(line);
    commission(line);
    profit(line);
    points(line);
    taxes(line);
}

Money LineRecompute::roundedPrice(double price) const {
    const Money p = Money::fromDouble(price);
    switch (m_rules.roundingMode) {
        case 0:
        case 1:
        case 2:
            // Modes 0, 1 and 2 pass 2, 1 and 0 as the digits argument; modes 3 to 5 do likewise
            // below.
            return Round_Currency(2 - m_rules.roundingMode, p);
        case 3:
        case 4:
        case 5:
            return Money::parseOrZero(Fix_Decimals(p.toPlainString(), 5 - m_rules.roundingMode));
        default:
            return p;
    }
}
