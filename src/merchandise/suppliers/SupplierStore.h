#pragma once

#include "core/lists/RegisterStore.h"

#include <QDateTime>
#include <QString>

class Database;
class StepProgress;

// The supplier register's save (GONG_YING_SHANG_BIAO). Items, purchase lines and sold lines
// hold a supplier by its name, so a rename is carried into them: after the save, in short steps
// that tills posting sales meanwhile never wait long for (CarriedRename).
namespace SupplierStore {

inline const QString Table = QStringLiteral("GONG_YING_SHANG_BIAO");
inline const QString Empty_Name = QStringLiteral("供应商名称不能为空。");
inline const QString Duplicate_Name = QStringLiteral("供应商已存在，请重新输入。");

// Replaces a supplier's name in items, purchase lines and sold lines inside the caller's
// transaction: every value equal to `oldName` without regard to letter case becomes `newName`;
// values that already read `newName` exactly are left alone, so a save that renames nothing
// rewrites nothing. The rows are found through the expression indexes on UPPER(GONG_YING_SHANG)
// and rewritten in steps that report to `progress`. (For a database whose schema has no record
// of renames yet.)
void Carry_Rename(Database& db, const QString& oldName, const QString& newName,
                  StepProgress* progress = nullptr);

// The supplier's own part of a save, inside its transaction before the row is written: an
// edited supplier's stored name, when the saved name differs from it (letter case counts), is
// recorded as renamed to the saved name (CarriedRename::Record; carried in the transaction
// where the record cannot be kept); a sex that the reference list XING_BIE lacks joins it.
void Save_Step(Database& db, const RegisterRow& row, const QString& sex, StepProgress* progress = nullptr);
// After a save's commit: the supplier renames recorded and not yet carried, this save's and
// any another till left unfinished, carried into the items, purchase lines and sold lines.
// Throws DbError when a step fails; the rest stays recorded (CarriedRename::Finish).
void Carry_Renames(Database& db, StepProgress* progress = nullptr);
// Whether saving `row` carries a rename into other tables: it renames a stored supplier, or a
// rename waits to be carried.
bool Carries(const Database& db, const RegisterRow& row);

// Saves a supplier: the name trimmed, not empty and unique without regard to letter case, then
// Save_Step and the row (RegisterStore::Save_Row) as one transaction, which throws DbError after
// the rollback with nothing written; then Carry_Renames, whose failure is thrown with the save
// standing. A stop `progress` was asked for before the save stops it; once saved, it is carried.
RegisterStore::Result Save_Supplier(Database& db, const RegisterRow& row, const QDateTime& now,
                                    const QString& sex, StepProgress* progress = nullptr);

}  // namespace SupplierStore
