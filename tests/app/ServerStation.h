#pragma once

#include "core/base/IniFile.h"

#include <QDir>
#include <QString>

// A till's station folder in `home` whose database `file` is on the Firebird server of this
// computer, reached on `port` (a CutProxy's), with the till number 01.
inline bool Make_Server_Station(const QString& home, quint16 port, const QString& file) {
    IniFile connection(home + QStringLiteral("/privates/connection.ini"));
    return QDir(home).mkpath(QStringLiteral("privates")) &&
           connection.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"),
                                  QStringLiteral("127.0.0.1")) &&
           connection.writeString(QStringLiteral("Connection"), QStringLiteral("Port"),
                                  QString::number(port)) &&
           connection.writeString(QStringLiteral("Connection"), QStringLiteral("File"), file) &&
           IniFile(home + QStringLiteral("/privates/cashier_id.ini"))
               .writeString(QStringLiteral("Cashier"), QStringLiteral("ID"), QStringLiteral("01"));
}
