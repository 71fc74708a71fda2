#include "sales/engine/SalePayment.h"

#include "sales/engine/SaleEngine.h"

QString Payment_Refusal(const SaleEngine& engine) {
    if (engine.locked())
        return Payment_Messages::Paid;
    if (!engine.hasOpenLines())
        return Payment_Messages::Empty;
    return QString();
}

TotalReconciliation Reconcile_Sale_Total(SaleEngine& engine, Money shownTotal, Money shipping) {
    TotalReconciliation r;
    const SaleLineTable& lines = engine.lines();
    Money net, tax;
    for (const SaleLine& l : lines.lines()) {
        net += Money::fromDouble(l.SHI_SHOU_JIN_E);
        tax += l.Tax_Value1 + l.Tax_Value2 + l.Tax_Value3;
    }
    r.difference = shownTotal - shipping - tax - net;
    if (r.difference.isZero())
        return r;
    for (int row = qMin(lines.current(), lines.count() - 1); row >= 0; --row) {
        const SaleLine& l = lines.at(row);
        if (l.itemId() <= 0 || l.SHI_SHOU_JIN_E == 0 || l.SHU_LIANG == 0)
            continue;
        const Money difference = r.difference;
        r.row = row;
        r.refused = !engine.updateLine(row, [difference](SaleLine& line, const LineRecompute& rc) {
            line.SHI_SHOU_JIN_E = (Money::fromDouble(line.SHI_SHOU_JIN_E) + difference).toDouble();
            line.SHOU_JIA = line.SHI_SHOU_JIN_E / line.SHU_LIANG;
            line.ZHE_KOU_JIN_E = Money::fromDouble((line.YUAN_JIA - line.SHOU_JIA) * line.SHU_LIANG);
            rc.cost(line);
            rc.commission(line);
            rc.profit(line);
            rc.points(line);
        });
        break;
    }
    return r;
}
