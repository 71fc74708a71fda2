#pragma once

#include "core/employees/EmployeeRecord.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class StepProgress;

// Reading, checking, saving and deleting employees (YUAN_GONG_BIAO). The employee with the
// lowest id is the administrator: only the administrator changes that row, and no one its
// code, state or rights; it is never deleted, and no other row takes its place.
namespace EmployeeStore {

inline const QString Blank_Code = QStringLiteral("请输入员工编号。");
inline const QString Duplicate_Code = QStringLiteral("此员工编号已存在。");
inline const QString Admin_Not_Deletable = QStringLiteral("管理员账号不能删除。");
inline const QString Admin_Own_Row = QStringLiteral("只有管理员本人可以修改管理员账号。");
inline const QString Admin_Locked = QStringLiteral("管理员账号的员工编号、状态和权限不能修改。");

// The administrator's id: the lowest id, 1 on an empty table.
qint64 Lowest_Employee_Id(const Database& db);
int Employee_Count(const Database& db);

// The row with its rights as the editor shows them; throws DbError when it is gone.
EmployeeRecord Load_Employee(const Database& db, qint64 id);

// A code as a person reads it: compatibility forms (full-width letters) as plain ones, letter
// case, blanks and invisible format characters ignored. "ａｄ ｍｉｎ" reads as "admin".
QString Folded_Code(const QString& code);

// The message that refuses an employee code, empty when it may be written: a blank code, a
// code another row than `id` holds (letter case ignored, so "ADMIN" never shadows "admin"),
// or, for any row but the administrator's, a code that reads as "admin" or as the
// administrator's code (Folded_Code). Every way into the table (editor, grid, import) checks
// codes so.
QString Check_Employee_Code(const Database& db, const QString& code, const QVariant& id);

// The message that refuses a write of the row `id` that would change the administrator's
// place, empty when it may go in: the administrator's row is changed only by the
// administrator (`byAdministrator`), and never in its code, its state (it stays enabled) or
// its rights; a new row never comes at or before the administrator's id. `values` holds the
// columns written, by upper-case name.
QString Check_Administrator_Place(const Database& db, qint64 id, const QHash<QString, QVariant>& values,
                                  bool byAdministrator);

// The message that refuses the record, empty when it may be saved (Check_Employee_Code).
QString Check_Employee(const Database& db, const EmployeeRecord& record, bool editMode);

struct SaveResult {
    qint64 id = 0;
    QString oldCode;  // the code stored before an edit
    QString newCode;
};

// Saves the record as one transaction: in edit mode a changed code is carried into the
// sales lines (salesman, cashier) and the payments, then the row is updated; in add mode a
// new row is inserted with a new id and `now` as its creation time. Rights are written
// except for the administrator, whose code and rights stay and who stays enabled; only the
// administrator (`byAdministrator`) saves the administrator's row. A sex or position the
// lists lack joins them (the lists are read again, so entries other tills added stay).
// Throws DbError (nothing is then written) or std::invalid_argument with the refusing message.
// A changed code is carried in steps that report to `progress`.
SaveResult Save_Employee(Database& db, const EmployeeRecord& record, bool editMode, const QDateTime& now,
                         bool byAdministrator, StepProgress* progress = nullptr);
// Whether saving the edited `record` changes a stored code (and so rewrites the sales lines and
// payments that name it); the administrator keeps the code.
bool Renames_Code(const Database& db, const EmployeeRecord& record);

// Deletes one employee; refuses the administrator with Admin_Not_Deletable (returned).
QString Delete_Employee(Database& db, qint64 id);

}  // namespace EmployeeStore
