#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// A kept summary of the sold lines (XIAO_SHOU_BIAO) by day, shop, category and salesman, so
// that what sums the lines by day or by salesman reads a few rows a day instead of every line.
//
// Each row holds, for its key, the number of lines, the sum of each summed column and the
// number of lines holding a value in it (so a sum over lines that are all NULL stays NULL).
// A trigger on the lines only ever inserts rows: a new line's values, an old line's values
// negated (delete, and the old half of an update). Tills therefore never wait for or conflict
// with each other through the summary. Those delta rows are marked; a fold replaces the rows
// of past days that have deltas by one row per key, in one snapshot transaction that deletes
// exactly the rows it summed. Readers sum whatever rows there are (folded or not) and leave out
// keys whose line count sums to 0.
namespace SalesDaySummary {

inline const QString Table = QStringLiteral("XIAO_SHOU_RI_HUI_ZONG_BIAO");
inline const QString Trigger = QStringLiteral("XIAO_SHOU_RI_HUI_ZONG");

// The summed columns of the lines, kept under the same names; each has a count column
// "<column>_HANG".
const QStringList& Summed_Columns();

QString Create_Table_Sql();
QString Trigger_Sql();
// Index name and its column list, for the reads by date and for finding the deltas of past days.
struct IndexDef {
    QString name;
    QString columns;
};
QList<IndexDef> Indexes();

// Within the caller's transaction: the trigger writes nothing for the rest of it (used where
// lines are removed in bulk and the summary is rebuilt for their days).
void Suspend_Trigger(Database& db);

// Within the caller's transaction: replaces the rows of the given days (a NULL value stands
// for lines without a date) by the sums of the lines of those days as this transaction sees
// them.
void Refill_Days(Database& db, const QVariantList& days);
// Within the caller's transaction: replaces every row by the sums of the lines.
void Refill_All(Database& db);
// The same in steps (the connection must have no transaction open), each a transaction of its
// own that replaces its days' rows, so that the pages it writes are written at each step's
// commit, not all at the end (SoldLinesFill.h): the days of about `linesPerStep` lines a step (a
// day of more lines is a step of its own), the lines without a date and `last` in the last
// step. A fill that stopped halfway is done whole again. After each step `progress` gets the
// days done and the days from the first to today.
void Refill_In_Steps(Database& db, int linesPerStep, const std::function<void()>& last,
                     const std::function<void()>& stepCommitted = {},
                     const std::function<void(qint64 done, qint64 total)>& progress = {});

// The delta rows one fold takes at most, so that a search folding before it reads never waits
// for long however many days of deltas wait: the days whose deltas lie within the first of
// them, oldest first (a single day of more deltas is folded alone). Readers sum folded and
// unfolded rows alike, so what is left is folded by the next searches.
inline constexpr int Fold_Step_Rows = 10000;

// Folds the delta rows of days before today, when there are any, one step of at most
// `maxRows` rows: one transaction (the connection must have none open) that either folds the
// step's days whole or changes nothing. Returns whether it folded. Throws DbError (for
// instance when another fold took the same rows first).
bool Fold_Past_Days(Database& db, int maxRows = Fold_Step_Rows);

// "select <key>,<sum> AS <alias>,... FROM <summary><where>GROUP BY <key> HAVING ..." : the sums
// of the lines grouped by `key` (one of RI_QI, GONG_SI_MING_CHENG, LEI_BIE, XIAO_SHOU_YUAN) under
// the aliases SHU_LIANG, JIN_E, CHENG_BEN, TI_CHENG, LI_RUN, TAX_VALUE1 to TAX_VALUE3; `where` is
// a WHERE text over the key columns, framed by blanks (or a blank).
QString Grouped_Sums(const QString& key, const QString& where);

}  // namespace SalesDaySummary
