#pragma once

#include "core/base/Money.h"

#include <QString>

class SaleEngine;

// The sale side of the payment command: whether the open sale may be paid, and the sale lines
// made to agree with the total shown before the payment window takes it.
namespace Payment_Messages {
inline const QString Empty = QStringLiteral("销售栏商品为空，不能结账。");
inline const QString Paid = QStringLiteral("此单已结账，不能重复结账。要开始新的销售，请重新扫描。");
// An empty or unreadable total box never opens the payment window.
inline const QString Unreadable_Total = QStringLiteral("合计金额不是有效的数字，不能结账。");
}  // namespace Payment_Messages

// Why the sale cannot be paid, empty when it can: a paid sale kept on screen; a sale without
// lines, or one whose order discount was refused by the limit since its lines last changed.
QString Payment_Refusal(const SaleEngine& engine);

struct TotalReconciliation {
    Money difference;      // total shown - shipping - taxes - net amounts of the lines
    int row = -1;          // the line that took the difference; -1 when none did
    bool refused = false;  // the line's check refused the change (reported by the engine)
};

// Moves the difference between the total shown and the lines onto one line: the first line,
// from the current one towards the first and then from the last one back, that is an item (item
// id above 0) with a net amount and a quantity, not read from a receipt, and that the checks
// accept with the difference. Its net amount takes the whole difference; price, discount
// amount, cost, commission, profit and points follow; its rate and taxes stay. When no such
// line accepts it and the difference is half a cent or less (what rounding the total left), the
// first line in the same order with a net amount and a quantity that the checks accept takes
// it into its net amount and discount alone, at its price: a line at its list price, and a
// line read from a receipt only when no other line can. Otherwise the first item line is refused. Nothing
// changes when the difference is 0 or no line qualifies. In each of these passes the lines the
// difference leaves within the cashier's discount limit (or no further beyond it) come first; a
// receipt's line among them (one that pays back at most its gross), before any line past the
// limit.
TotalReconciliation Reconcile_Sale_Total(SaleEngine& engine, Money shownTotal, Money shipping);
