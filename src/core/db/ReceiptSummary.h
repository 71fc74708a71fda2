#pragma once

#include "core/db/SoldLinesFill.h"

#include <QString>
#include <QStringList>

class Database;

// The receipt summary: one row per receipt number, member card, shop, cashier, salesman, date,
// time and till of the sold lines (XIAO_SHOU_BIAO), with the lines' count (HANG_SHU), sums
// (the three taxes as one, TAX_VALUE), id range, average shipping fee (YUN_FEI_PING_JUN, as the
// engine's AVG gives it) and a mark on the rows of receipts whose rows differ in the till alone
// (KUA_TAI, which tills of earlier versions read), so that totals over long date ranges read
// these rows instead of every line. Triggers on the sold lines keep it: a change of a line recomputes its
// receipt's rows from the receipt's lines (a receipt is written by one till, so tills never meet on its
// rows).
namespace ReceiptSummary {

inline const QString Table = QStringLiteral("XIAO_SHOU_DAN_HUI_ZONG_BIAO");

// The schema objects in the order they are created, each with its name and the system table
// that lists it (the table itself first).
struct Object {
    const char* name;
    const char* kind;  // "TABLE", "PROCEDURE", "TRIGGER", "INDEX"
    QString sql;
};
const Object* Objects(int* count);

// Empties the table and fills it from the sold lines, within the caller's transaction.
void Fill(const Database& db);
// The statements of Fill, which take no bound values.
QStringList Fill_Statements();
// The first fill in steps (SoldLinesFill) of about `linesPerStep` lines each, by receipt number:
// a step works out each receipt of its range again (the receipt without a number in the last).
SoldLinesFill::Steps Fill_Steps(const Database& db, int linesPerStep = SoldLinesFill::Step_Lines);

// Within the caller's transaction, the triggers leave the table alone: the caller keeps it
// right itself (the data initialiser deletes the rows of the lines it deletes).
void Suspend(const Database& db);
// The triggers keep the table again.
void Resume(const Database& db);

// Within the caller's transaction, the triggers only note the receipts whose lines change;
// Refresh_Noted recomputes each of them once (for statements that change many lines).
void Note_Only(const Database& db);
void Refresh_Noted(const Database& db);

// For a caller that writes the lines of one receipt alone (a sale's posting): the switch of
// Suspend as a column of the caller's own select, and the statement that works that receipt
// ("?") out once afterwards. Noting each line's receipt cost the posting an insert, a read and
// a delete of a noted row per line and a block compiled for every posting; the procedure is
// compiled once per connection.
QString Suspend_Column();
// Works the receipt out within the caller's transaction; nothing where the database has no
// receipt summary yet (the schema upgrade of a first start makes it while tills sell).
void Work_Out(const Database& db, qint64 receipt);

bool Exists(const Database& db);

}  // namespace ReceiptSummary
