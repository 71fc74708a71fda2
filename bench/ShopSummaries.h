#pragma once

#include <QStringList>

class Database;

// The kept summaries of the sold lines in a generated shop, against what the schema upgrade's
// fill makes of the same lines.
namespace ShopSummaries {

// Folds the day summary's deltas of past days, step after step, as the searches of a shop
// running every day have folded them, and the new lines into the item totals (and the item
// history's copy) as the tills' background fold does.
void Fold_All(Database& db);

// Turns the day summary's rows of the `days` days before today back into one delta row per sold
// line, as the trigger writes them: the summary as a shop has it after that many days without a
// search of the pages that fold it. One transaction.
void Unfold_Last_Days(Database& db, int days);

// For each kept summary, the rows it holds compared with the rows the upgrade's fill makes of
// the lines: a text per summary that differs, empty when both are the same. The fill is
// committed: run it on a copy of the shop that is thrown away afterwards.
QStringList Differences(Database& copy);

}  // namespace ShopSummaries
