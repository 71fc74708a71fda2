#pragma once

#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "core/logic/Session.h"

#include <QString>

#include <functional>

// Access rights of the logged-in employee: boolean Q_ columns of YUAN_GONG_BIAO, read at the
// moment of the check. NULL grants the right. No one logged in, or an empty employee table,
// grants every right; a logged-in employee whose row is gone (deleted here or at another
// till) holds none and is asked to log in again.
class Rights {
public:
    Rights(Database& db, const Session& session, UserPrompts& prompts);

    static const QString Refused_Text;    // "对不起，当前用户无权限，..."
    static const QString Not_Admin_Text;  // restore and initialisation
    static const QString Wrong_Admin_Password;
    static const QString Employee_Gone_Text;  // the logged-in employee's row is gone

    // Called after Employee_Gone_Text was shown, to ask for a new login.
    void setEmployeeGoneHandler(std::function<void()> handler) { m_employeeGone = std::move(handler); }

    // Tells the user when the right is missing.
    bool Check_Right(const QString& column);
    // The same rule, silent.
    bool Has_Right(const QString& column);
    // False when the logged-in employee's row is gone: `message` is shown and a new login asked
    // for. For what needs no right column but an employee who still exists (the drawer).
    bool Check_Employee(const QString& message = Employee_Gone_Text);
    // The employee with the lowest id is the administrator; no one logged in counts too.
    bool Is_Administrator();
    // Asks for the password of the employee "admin", who is the administrator.
    bool Confirm_Admin_Password();
    // True when the logged-in employee is the administrator and the trimmed code is exactly
    // "admin" (the callers that skip the prompt).
    bool isAdminCode();

private:
    enum class Grant { Yes, No, EmployeeGone };
    Grant readRight(const QString& column);
    // Someone is logged in, the employee table is not empty and holds no row of theirs.
    bool employeeGone();
    void refuseGoneEmployee(const QString& message);

    Database& m_db;
    const Session& m_session;
    UserPrompts& m_prompts;
    std::function<void()> m_employeeGone;
};
