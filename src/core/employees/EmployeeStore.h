#pragma once

#include "core/employees/EmployeeRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// Reading, checking, saving and deleting employees (YUAN_GONG_BIAO). The employee with the
// lowest id is the administrator: its code and rights are never changed by the editor and
// it is never deleted.
namespace EmployeeStore {

inline const QString Blank_Code = QStringLiteral("请输入员工编号。");
inline const QString Duplicate_Code = QStringLiteral("此员工编号已存在。");
inline const QString Admin_Not_Deletable = QStringLiteral("管理员账号不能删除。");

// The administrator's id: the lowest id, 1 on an empty table.
qint64 Lowest_Employee_Id(const Database& db);
int Employee_Count(const Database& db);

// The row with its rights as the editor shows them; throws DbError when it is gone.
EmployeeRecord Load_Employee(const Database& db, qint64 id);

// The message that refuses an employee code, empty when it may be written: a blank code, or
// a code another row than `id` holds (letter case ignored, so "ADMIN" never shadows
// "admin"). Every way into the table (editor, grid, import) checks codes so.
QString Check_Employee_Code(const Database& db, const QString& code, const QVariant& id);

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
// except for the administrator. A sex or position the lists lack joins them (the lists are
// read again, so entries other tills added stay). Throws DbError (nothing is then written) or
// std::invalid_argument with the refusing message.
SaveResult Save_Employee(Database& db, const EmployeeRecord& record, bool editMode, const QDateTime& now);

// Deletes one employee; refuses the administrator with Admin_Not_Deletable (returned).
QString Delete_Employee(Database& db, qint64 id);

}  // namespace EmployeeStore
