/*
 * Puts a hand-typed item on the sale, either as a new line or by growing an equal manual line. A
 * paid sale is closed off first, since the table, rules and header read afterwards must belong to
 * the sale that takes the line. The line is built on a copy and reaches the table at the end,
 * where append or replace decides whether it is accepted.
 */
#include "checkout/dialogs/logic/ManualLine.h"

namespace {

// Both prices must equal the typed one, so a manual line listed at 10.00 but now sold at 8.00 does
// not match and the goods get a line of their own.
bool matches(const SaleLine& line, const ManualLineInputs& in) {
    const double price = in.price.toDouble();
    return line.ID1 == u"0" && line.PIN_MING.trimmed().toUpper() == in.name.trimmed().toUpper() &&
           line.SHOU_JIA == price && line.YUAN_JIA == price;
}

}  // namespace

int Manual_Line_Row(const SaleLineTable& table, const ManualLineInputs& in) {
    const int current = table.current();
    if (current >= 0 && matches(table.at(current), in))
        return current;
    for (int row = 0; row < table.count(); ++row) {
        if (matches(table.at(row), in))
            return row;
    }
    return -1;
}

bool Add_Manual_Line(SaleLineDocument& sale, const ManualLineInputs& in) {
    sale.startNewSaleIfPaid();
    SaleLineTable& table = sale.lines();
    const int row = sale.settings().Accumulate_Quantity ? Manual_Line_Row(table, in) : -1;
    const PricingRules rules = sale.rules();
    const LineRecompute rc(rules, sale.facts(), sale.memberPoints());
    const SaleHeader header = sale.header();

    SaleLine line = row < 0 ? SaleLine{} : table.at(row);
    line.ID1 = QStringLiteral("0");
    line.PIN_MING = in.name.trimmed();
    line.TIAO_MA = line.PIN_MING;
    line.YUAN_JIA = in.price.toDouble();
    // Growing a line of 2 by 3 makes 5, and the rc calls below then work the money out afresh for
    // the whole quantity.
    line.SHU_LIANG = row < 0 ? in.quantity.toDouble() : line.SHU_LIANG + in.quantity.toDouble();
    line.ZHE_KOU_LV = rules.neutralRate();
    line.CAN_YU_DA_ZHE = in.takesDiscount;
    line.CAN_YU_JI_FEN = in.takesPoints;
    line.CAN_YU_TI_CHENG = in.takesCommission;
    rc.gross(line);
    rc.priceByParticipation(line);
    rc.netFromGross(line);
    line.CHENG_BEN_JIA = in.costPrice;
    rc.cost(line);
    line.KU_CUN_SHU_LIANG = Money();
    line.XIAO_SHOU_YUAN = header.salesman.trimmed();
    line.SHOU_YIN_YUAN = header.cashier.trimmed();
    line.SHOU_YIN_TAI = header.till.trimmed();
    line.GONG_YING_SHANG.clear();
    line.GONG_SI_MING_CHENG = header.companyName;
    line.SHI_JIAN = header.saleDate;
    line.JIA_GE_LEI_XING = header.priceType;
    line.YE_WU_LEI_XING = QStringLiteral("0");
    line.HUI_YUAN_KA_HAO = header.cardNumber.trimmed();
    // Set before rc.profit and not added up: the typed commission replaces that of a grown line.
    line.TI_CHENG_JIN_E = in.commission;
    rc.profit(line);
    line.Tax_Name1.clear();
    line.Tax_Name2.clear();
    line.Tax_Name3.clear();
    line.Tax_Rate1 = line.Tax_Rate2 = line.Tax_Rate3 = Money();
    line.Tax_Value1 = line.Tax_Value2 = line.Tax_Value3 = Money();
    rc.points(line);
    if (row < 0)
        return table.append(line);
    // The grown row becomes current, so Manual_Line_Row tries it first for the next equal entry.
    table.setCurrent(row);
    return table.replace(row, line);
}
