#pragma once

#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "core/logic/Session.h"

#include <QString>

// Access rights of the logged-in employee: boolean Q_ columns of YUAN_GONG_BIAO, read at the
// moment of the check. No row, or NULL, grants the right.
class Rights {
public:
    Rights(Database& db, const Session& session, UserPrompts& prompts);

    static const QString Refused_Text;    // "对不起，当前用户无权限，..."
    static const QString Not_Admin_Text;  // restore and initialisation
    static const QString Wrong_Admin_Password;

    // Tells the user when the right is missing.
    bool Check_Right(const QString& column);
    // The same rule, silent.
    bool Has_Right(const QString& column);
    // The employee with the lowest id is the administrator; no one logged in counts too.
    bool Is_Administrator();
    // Asks for the password of the employee "admin".
    bool Confirm_Admin_Password();
    // True when the trimmed user code is exactly "admin" (the callers that skip the prompt).
    bool isAdminCode() const;

private:
    enum class Grant { Yes, No };
    Grant readRight(const QString& column);

    Database& m_db;
    const Session& m_session;
    UserPrompts& m_prompts;
};
