#pragma once

#include <QString>

class Database;
class StepProgress;

// A name that other tables hold by value (a supplier's in items, purchase lines and sold
// lines), carried into them in short steps after the new name is saved, so that a till whose
// posting meets one of those rows waits for one step at most, never for the whole rename.
//
// The rename is recorded (GAI_MING_BIAO) in the transaction that saves the new name. Each step
// rewrites a few of the rows in a transaction of its own while it holds the record; the record
// goes in the transaction that finds no row left. A rename that stops halfway (the program
// ended, the connection lost, a step refused) stays recorded and is finished by the next
// Finish: the next save of that kind, and every start of the program after the login
// (DaySummaryFolder). Tills that post meanwhile store the name their item holds at that moment;
// what they store under the old name is found again by the last step.
namespace CarriedRename {

inline const QString Table = QStringLiteral("GAI_MING_BIAO");
inline const QString Generator = QStringLiteral("S_GAI_MING_BIAO_ID");
QString Table_Sql();

// The kinds of names carried so: a supplier's.
inline const QString Supplier = QStringLiteral("GONG_YING_SHANG");

// Within the caller's transaction: records that `oldName` of `kind` becomes `newName`. False when
// the database has no table for the records (its schema not brought up to date yet): the caller
// then carries the rename in its transaction.
bool Record(const Database& db, const QString& kind, const QString& oldName, const QString& newName);

// Whether renames of `kind` (of any kind when empty) wait to be carried.
bool Pending(const Database& db, const QString& kind = QString());

// Carries the recorded renames of `kind` (of every kind when empty) into their tables, oldest
// first, step by step (inside a caller's transaction every step joins it). A name renamed again
// before it was carried ends with the last name: the older rename's record goes only once no row
// holds its old name, and each step holds that record, so the newer rename, carried after it,
// finds every row the older one wrote. Reports to
// `progress` how far it is and does not stop when asked to: the new name is saved already.
// Throws DbError when a step fails; what is left then stays recorded for the next Finish.
void Finish(Database& db, const QString& kind = QString(), StepProgress* progress = nullptr);

// The rows of a step are chosen so that a step, its commit included, takes about
// Step_Target_Ms, within Min_Step_Rows and Max_Step_Rows.
inline constexpr int Step_Target_Ms = 200;
inline constexpr int Min_Step_Rows = 50;
inline constexpr int Max_Step_Rows = 1000;

}  // namespace CarriedRename
