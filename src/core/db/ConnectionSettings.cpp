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
    ConnectionSettings s;
    s.ip = ini.readString(QStringLiteral("Connection"), QStringLiteral("Ip"));
    s.port = parsePort(ini.readString(QStringLiteral("Connection"), QStringLiteral("Port")));
    s.file = ini.readString(QStringLiteral("Connection"), QStringLiteral("File"), defaultFile(paths));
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
    return ok && port > 0 && port <= 65535 ? port : Default_Port;
}

QString ConnectionSettings::defaultFile(const StationPaths& paths) {
    return paths.path(QStringLiteral("data.db"));
}

bool ConnectionSettings::isDefaultFile(const StationPaths& paths) const {
    return ip.trimmed().isEmpty() &&
           QDir::cleanPath(QFileInfo(file).absoluteFilePath()) == QDir::cleanPath(defaultFile(paths));
}
