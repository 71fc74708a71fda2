#pragma once

#include "core/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The login's check of an employee code and password against YUAN_GONG_BIAO, on the login
// window's own connection.
namespace LoginCheck {

inline const QString Initial_Password = QStringLiteral("946");

struct Outcome {
    enum Kind { NoEmployees, BlankCode, UnknownCode, WrongPassword, Success };
    Kind kind = NoEmployees;
    QStringList enabledCodes;  // DAI_MA of the enabled employees in id order
    QString message;           // what the user is told; empty on success and without employees
    QString password;          // on success: the password logged in with (the initial one for an empty input)
};

// Employee codes are compared trimmed and without case; passwords trimmed and exactly, except
// that an employee who still has the initial password may leave the input empty.
Outcome Check_Login(const Database& db, const QString& code, const QString& password);

// Every employee code, enabled or not, in the order the server returns them.
QStringList All_Employee_Codes(const Database& db);

// Writes the login time into the employee's KAI_SHI_SHI_JIAN, when that column exists. Tills
// started together log in as the same employee: a write that meets another till's runs again.
void Record_Login_Time(Database& db, const QString& code, const QString& timeText);

}  // namespace LoginCheck
