#include "sales/engine/SalePayment.h"

#include "sales/engine/SaleEngine.h"

#include <functional>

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
    // From the current line towards the first, then from the last towards the current one: a
    // sale whose lines can take the difference is paid as shown.
    const int current = qBound(0, lines.current(), lines.count() - 1);
    QVector<int> order;
    for (int row = current; row >= 0; --row)
        order << row;
    for (int row = lines.count() - 1; row > current; --row)
        order << row;
    const Money difference = r.difference;
    const auto take = [difference](SaleLine& line, const LineRecompute& rc) {
        line.SHI_SHOU_JIN_E = (Money::fromDouble(line.SHI_SHOU_JIN_E) + difference).toDouble();
        line.SHOU_JIA = line.SHI_SHOU_JIN_E / line.SHU_LIANG;
        // Gross less discount stays the net amount, also on a weighed line whose gross is its
        // label's amount rather than list price x quantity.
        line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - Money::fromDouble(line.SHI_SHOU_JIN_E);
        rc.cost(line);
        rc.commission(line);
        rc.profit(line);
        rc.points(line);
    };
    // What rounding the total to the cent leaves: only what is paid for the line moves; its
    // price stays (goods returned against a receipt keep the receipt's price, a line at its list
    // price stays there).
    const auto takeRest = [difference](SaleLine& line, const LineRecompute&) {
        line.SHI_SHOU_JIN_E = (Money::fromDouble(line.SHI_SHOU_JIN_E) + difference).toDouble();
        line.ZHE_KOU_JIN_E = line.ZONG_JIN_E - Money::fromDouble(line.SHI_SHOU_JIN_E);
    };
    const auto accepts = [&engine](const SaleLine& l,
                                   const std::function<void(SaleLine&, const LineRecompute&)>& change) {
        SaleLine changed = l;
        change(changed, engine.recompute());
        return engine.checkLine(changed).ok();
    };
    // The change keeps the line within the cashier's discount limit, or no further beyond it
    // than it was: a sold line taking part in discounts is paid at least its gross at the
    // limit's rate, a returned line pays back at most its gross.
    const Money limit = engine.settings().User_Discount_Limit;
    const int discountType = engine.rules().discountType;
    const auto keepsLimit = [&](const SaleLine& l) {
        const Money before = Money::fromDouble(l.SHI_SHOU_JIN_E);
        const Money after = before + difference;
        if (l.SHU_LIANG < 0)
            return after.abs() <= l.ZONG_JIN_E.abs() || after.abs() <= before.abs();
        if (!l.CAN_YU_DA_ZHE || limit.isZero())
            return true;
        const Money floor = Limit_Floor(l, limit, discountType);
        return after >= floor || after >= before;
    };
    const bool rounding = difference.abs() <= Money::fromRaw(Money::Scale / 200);
    // A line the checks would refuse (its price below cost) leaves the difference to the next.
    // Lines the difference keeps within the limit are tried first.
    int refusedRow = -1;
    for (const bool bounded : {true, false}) {
        for (int row : order) {
            const SaleLine& l = lines.at(row);
            if (l.itemId() <= 0 || l.SHI_SHOU_JIN_E == 0 || l.SHU_LIANG == 0 || l.originReceipt != 0 ||
                (bounded && !keepsLimit(l)))
                continue;
            if (accepts(l, take)) {
                r.row = row;
                r.refused = !engine.updateLine(row, take);
                return r;
            }
            if (refusedRow < 0)
                refusedRow = row;
        }
        // What rounding the total to the cent leaves (half a cent at most), with no item line to
        // take it at a new price: any line that is paid for, so the stored lines add up to the
        // due; a receipt's line only when no other line can, so that a line returned whole pays
        // back exactly what it was paid wherever it can.
        if (!rounding)
            continue;
        // Among a receipt's lines, one changed since it was read before one that pays back
        // exactly what it was paid; any of them takes it within the limit (a returned line
        // paying back half a cent more, at most its gross) before a line is taken past the
        // limit.
        for (const int kind : {0, 1, 2}) {
            for (int row : order) {
                const SaleLine& l = lines.at(row);
                const int lineKind = l.originReceipt == 0 ? 0 : l.backAsRead() ? 2 : 1;
                if (lineKind != kind || l.SHI_SHOU_JIN_E == 0 || l.SHU_LIANG == 0 ||
                    (bounded && !keepsLimit(l)) || !accepts(l, takeRest))
                    continue;
                r.row = row;
                r.refused = !engine.updateLine(row, takeRest);
                return r;
            }
        }
    }
    if (refusedRow >= 0) {
        r.row = refusedRow;
        r.refused = !engine.updateLine(refusedRow, take);
    }
    return r;
}
