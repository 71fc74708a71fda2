#pragma once

#include "core/db/Database.h"
#include "core/db/ItemSaleLines.h"

#include <QString>
#include <QStringList>

// A copy of the sold lines (XIAO_SHOU_BIAO) in item order for the item sales history: one row
// per line with its id, item number (ItemSaleLines), date, time stamp and the history's values.
// A much sold item's lines lie on tens of thousands of the lines' pages; its rows here lie
// together, written a fold at a time in item order.
//
// The copy holds the lines whose row of the narrow copy is folded (HE_BING set): when a fold
// marks a row, a trigger on the narrow copy adds the line here, whichever program folds (tills
// of an older build fold too), so the copy and the marks change in one transaction. The lines
// not folded yet are the narrow copy's unmarked rows. The line's texts are kept only where they
// differ byte for byte from its number's (trailing blanks); NULL stands for the number's.
//
// A trigger on the lines keeps the copy: a deleted line's row goes; an update of what the
// narrow copy keeps takes the row out (the narrow copy's row is unmarked again, and the next
// fold copies the line anew); an update of only the time stamp, points or trailing blanks of a
// text changes the row in place, or, before the line is copied, touches its narrow row so that
// a fold copying it at that moment fails on an update conflict instead of keeping old values.
namespace ItemSaleHistory {

inline const QString Table = QStringLiteral("XIAO_SHOU_JI_LU_BIAO");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_JI_LU");
inline const QString Fold_Trigger = QStringLiteral("XIAO_SHOU_JI_LU_HE_BING");

// The copy's index on number and date, which the history reads by.
inline const QString Item_Order_Index = QStringLiteral("IX_XSJL_PIN_ID");

// The table, the triggers and the indexes (the copy's, and the numbers' upper-cased barcode).
QString Table_Sql();
QString Trigger_Sql();
QString Fold_Trigger_Sql();
QList<ItemSaleLines::Object> Indexes();

// Whether the copy can be read: it and the narrow copy exist and its first fill is done.
bool Usable(const Database& db);

// The fill from the lines whose narrow row is folded, in item order (no bound values).
QStringList Fill_Statements();
// The first fill in steps (SoldLinesFill) over ranges of about `linesPerStep` of the lines'
// ids (all in one step when not above 0): each step adds, in item order, the row of each folded
// line of its range that has none, as its own snapshot sees the line.
SoldLinesFill::Steps Fill_Steps(const Database& db, qint64 linesPerStep = SoldLinesFill::Step_Lines);

// The history's rows of one item from the copy and from the lines not folded yet, as one
// snapshot statement: barcode, unit and size compared upper-cased (a NULL unit or size as
// empty), the first and last day. Columns: barcode, name, unit, size, quantity, amount,
// points, cost, profit, date, time stamp, line id; unordered.
QString Rows_Sql();

}  // namespace ItemSaleHistory
