/*
 * Remembers login choices in an ini file: the last user name in a fixed section, and password,
 * save flag and automatic login in a section named after each employee code. The object holds only
 * the file's path, and each method works through its own IniFile. The methods that change several
 * keys of an employee end with an explicit save().
 */
#include "core/logic/LoginSettings.h"

#include "core/base/IniFile.h"

namespace {
const QString Login = QStringLiteral("Login");
const QString UserName = QStringLiteral("UserName");
const QString Password = QStringLiteral("Password");
const QString SavePassword = QStringLiteral("SavePassword");
const QString AutoLogin = QStringLiteral("AutoLogin");
}  // namespace

LoginSettings::LoginSettings(const StationPaths& paths)
    : m_file(paths.path(QStringLiteral("privates\\login.ini"))) {}

QString LoginSettings::lastUserName() const {
    return IniFile(m_file).readString(Login, UserName, QStringLiteral("admin"));
}

void LoginSettings::setLastUserName(const QString& name) {
    IniFile(m_file).writeString(Login, UserName, name);
}

bool LoginSettings::hasSavePassword(const QString& code) const {
    return IniFile(m_file).readBool(code.trimmed(), SavePassword, false);
}

bool LoginSettings::hasAutoLogin(const QString& code) const {
    return IniFile(m_file).readBool(code.trimmed(), AutoLogin, false);
}

LoginSettings::Employee LoginSettings::employee(const QString& code, bool defSave, bool defAuto) const {
    const IniFile ini(m_file);
    // The code is trimmed wherever it names a section, so " 01 " and "01" reach the same settings.
    const QString section = code.trimmed();
    Employee e;
    e.savePassword = ini.readBool(section, SavePassword, defSave);
    e.autoLogin = ini.readBool(section, AutoLogin, defAuto);
    e.password = ini.readString(section, Password);
    return e;
}

void LoginSettings::writeEmployee(const QString& code, const Employee& e) {
    IniFile ini(m_file);
    ini.setCacheUpdates(true);
    const QString section = code.trimmed();
    // With savePassword off an empty text is written, which also wipes a password remembered
    // earlier. The automatic login flag is stored as given, independent of this.
    ini.writeString(section, Password, e.savePassword ? e.password : QString());
    ini.writeBool(section, SavePassword, e.savePassword);
    ini.writeBool(section, AutoLogin, e.autoLogin);
    ini.save();
}

void LoginSettings::setAutoLogin(const QString& code, bool on) {
    IniFile(m_file).writeBool(code.trimmed(), AutoLogin, on);
}

void LoginSettings::forgetPassword(const QString& code) {
    IniFile ini(m_file);
    ini.setCacheUpdates(true);
    const QString section = code.trimmed();
    // The keys are overwritten, not removed: employee() then reads both flags as false even when
    // its caller passes true as the defaults.
    ini.writeString(section, Password, QString());
    ini.writeBool(section, SavePassword, false);
    ini.writeBool(section, AutoLogin, false);
    ini.save();
}
