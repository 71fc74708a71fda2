#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QUuid>

// What is wrong with a copy of the shop's database, opened with the embedded engine: nothing
// (empty) when it opens as a database of its own and holds the shop's administrator.
inline QString Copy_Fault(const QString& copy) {
    Database db(QUuid::createUuid().toString(QUuid::WithoutBraces));
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = copy;
    QString error;
    if (!db.open(s, &error))
        return error;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO WHERE DAI_MA='admin'")).toInt() != 1)
        return QStringLiteral("no administrator in ") + copy;
    return QString();
}
