#pragma once

#include "core/base/StationPaths.h"

#include <QString>

// privates\login.ini: the last user name and, per employee code, the remembered password
// and automatic login.
class LoginSettings {
public:
    explicit LoginSettings(const StationPaths& paths);

    struct Employee {
        bool savePassword = false;
        bool autoLogin = false;
        QString password;
    };

    QString lastUserName() const;
    void setLastUserName(const QString& name);
    bool hasSavePassword(const QString& code) const;
    bool hasAutoLogin(const QString& code) const;
    // Missing keys read as the given defaults.
    Employee employee(const QString& code, bool defSave, bool defAuto) const;
    void writeEmployee(const QString& code, const Employee& e);
    void setAutoLogin(const QString& code, bool on);
    // Forgets the password: Password empty, SavePassword and AutoLogin off.
    void forgetPassword(const QString& code);

private:
    QString m_file;
};
