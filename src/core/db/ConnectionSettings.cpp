/*
 * Loads and saves the station's database connection settings in an ini file found through
 * StationPaths. Reading reports failure only through `problem`, so a caller checks that before
 * using the other fields. Writing stores the File entry along with the other two, and reading
 * takes its absence from an existing file as a sign of damage.
 */
#include "core/db/ConnectionSettings.h"

#include "core/base/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString iniPath(const StationPaths& paths) {
    return paths.path(QStringLiteral("Privates\\connection.ini"));
}
}  // namespace

ConnectionSettings ConnectionSettings::read(const StationPaths& paths) {
    const IniFile ini(iniPath(paths));
    const QString section = QStringLiteral("Connection");
    ConnectionSettings s;
    s.written = ini.exists();
    s.ip = ini.readString(section, QStringLiteral("Ip"));
    s.port = parsePort(ini.readString(section, QStringLiteral("Port")));
    s.file = ini.readString(section, QStringLiteral("File"));
    s.problem = ini.readProblem();
    // The program writes the three entries together; a file that does not name the database
    // was cut off or is not this file at all.
    if (s.written && s.problem.isEmpty() && !ini.valueExists(section, QStringLiteral("File")))
        s.problem = QStringLiteral("没有[Connection]节的File项，文件不完整");
    if (!s.problem.isEmpty()) {
        s.problem = QStringLiteral("连接设置文件") + ini.path() + QStringLiteral("无法读取：") + s.problem +
                    QStringLiteral("。");
        return s;
    }
    // Reached for a missing file and also for one whose File entry is present but blank; both mean
    // the default file.
    if (s.file.trimmed().isEmpty())
        s.file = defaultFile(paths);
    return s;
}

bool ConnectionSettings::write(const StationPaths& paths, QString* error) const {
    IniFile ini(iniPath(paths));
    ini.setCacheUpdates(true);
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"), ip);
    ini.writeInteger(QStringLiteral("Connection"), QStringLiteral("Port"), port);
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("File"), file);
    if (ini.save())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

int ConnectionSettings::parsePort(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // " 3051 " gives 3051; "0", "70000" and "abc" give 3050.
    return ok && port > 0 && port <= 65535 ? port : Default_Port;
}

QString ConnectionSettings::defaultFile(const StationPaths& paths) {
    return paths.path(QStringLiteral("data.db"));
}

bool ConnectionSettings::isDefaultFile(const StationPaths& paths) const {
    // Only a blank ip qualifies: "localhost" gives false even with the same path. Paths are
    // compared as cleaned text, so a symbolic link to the default file does not match.
    return ip.trimmed().isEmpty() &&
           QDir::cleanPath(QFileInfo(file).absoluteFilePath()) == QDir::cleanPath(defaultFile(paths));
}
