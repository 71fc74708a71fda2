#pragma once

#include "core/base/StationPaths.h"

#include <QString>

// Privates\connection.ini, section Connection: Ip, Port, File.
struct ConnectionSettings {
    QString ip;  // empty: this computer
    int port = 3050;
    QString file;          // the database file as the server sees it
    bool written = false;  // the file exists: settings were written on this station
    // Why the file cannot be read, with its path; the settings then name no database (a
    // damaged file never stands for "this computer, the default file").
    QString problem;

    static constexpr int Default_Port = 3050;
    // A port text that is empty or not a port number counts as the default port.
    static int parsePort(const QString& text);
    // Missing file: this computer, the default file, `written` false.
    static ConnectionSettings read(const StationPaths& paths);
    // Writes the file whole; false (the old file kept) with the reason in `error`.
    bool write(const StationPaths& paths, QString* error = nullptr) const;
    // The default database file of a station: data.db in the station folder.
    static QString defaultFile(const StationPaths& paths);
    bool isDefaultFile(const StationPaths& paths) const;
};

// The fixed database user of both the login window and the main connection.
namespace Db_Credentials {
inline const QString User = QStringLiteral("TMYKMY");
inline const QString Password = QStringLiteral("plumbfern");
}  // namespace Db_Credentials
