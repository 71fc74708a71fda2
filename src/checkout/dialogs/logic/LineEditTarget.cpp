#include "checkout/dialogs/logic/LineEditTarget.h"

void Apply_Line_Edit(SaleLine& line, const LineEditValues& values, const LineRecompute& rc) {
    // The editor shows the line's money to the cent. Left as shown, the line keeps its exact
    // values: writing the cents back would move a price of 1/10000s (an order discount's, what
    // rounding the total left on a receipt's line) and pay a returned line back more than its
    // receipt was paid.
    const auto shown = [](double exact) { return Money::fromDouble(exact).rounded(2); };
    if (values.quantity == shown(line.SHU_LIANG) && values.price == shown(line.SHOU_JIA) &&
        values.amount == shown(line.SHI_SHOU_JIN_E) && values.discount == line.ZHE_KOU_JIN_E.rounded(2)) {
        if (values.rate != shown(line.ZHE_KOU_LV) && line.BEI_ZHU != Gift_Note)
            line.ZHE_KOU_LV = values.rate.toDouble();
        line.XIAO_SHOU_YUAN = values.salesman;
        return;
    }
    const double rateBefore = line.ZHE_KOU_LV;
    line.KU_CUN_SHU_LIANG = line.KU_CUN_SHU_LIANG + Money::fromDouble(line.SHU_LIANG) - values.quantity;
    line.SHU_LIANG = values.quantity.toDouble();
    line.SHOU_JIA = values.price.toDouble();
    line.SHI_SHOU_JIN_E = values.amount.toDouble();
    line.ZHE_KOU_LV = values.rate.toDouble();
    line.ZHE_KOU_JIN_E = values.discount;
    line.ZONG_JIN_E = values.discount + values.amount;
    // A gift is marked by its price 0 and its note; a price or amount typed for it makes it a
    // sold line again, so the note goes rather than stand beside a charge. A gift left free
    // keeps the rate it was sold at, not the 100 % its price 0 shows in the editor: cancelling
    // the gift or selling it again gives back the price of that rate, never a sold line at 0.
    if (line.BEI_ZHU == Gift_Note && (line.SHOU_JIA != 0 || line.SHI_SHOU_JIN_E != 0))
        line.BEI_ZHU.clear();
    else if (line.BEI_ZHU == Gift_Note)
        line.ZHE_KOU_LV = rateBefore;
    rc.cost(line);
    rc.commission(line);
    rc.profit(line);
    rc.taxes(line);
    rc.points(line);
    line.XIAO_SHOU_YUAN = values.salesman;
}

void Take_Request(LineEditStart& start, const LineEditRequest& request) {
    start.quantity = request.quantity;
    start.price = request.price;
    start.amount = request.amount;
    start.rate = request.discountRate;
    start.discount = request.discount;
    start.listPrice = request.listPrice;
    start.salesmen = request.salesmen;
    start.salesman = request.salesman;
}

std::optional<LineEditStart> SaleLineEditTarget::start() {
    const SaleLineTable& table = m_document.lines();
    if (m_row < 0 || m_row >= table.count())
        return std::nullopt;
    const SaleLine& line = table.at(m_row);
    LineEditStart s;
    Take_Request(s, Line_Edit_Request(line, m_row, EditFocus::Quantity, LineCommandProfile::sales(),
                                      m_document.salesmen()));
    s.itemId = line.ID1;
    return s;
}

bool SaleLineEditTarget::apply(const LineEditValues& values) {
    SaleLineTable& table = m_document.lines();
    if (m_row < 0 || m_row >= table.count())
        return false;
    const PricingRules rules = m_document.rules();
    const LineRecompute rc(rules, m_document.facts(), m_document.memberPoints());
    SaleLine line = table.at(m_row);
    Apply_Line_Edit(line, values, rc);
    return table.replace(m_row, line);
}
