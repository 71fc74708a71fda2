#pragma once

#include "bench/BenchReport.h"
#include "core/db/Database.h"
#include "core/maintenance/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A benchmark's own copy of the shop, made once under the backup lock when it is missing, so
// the shop itself stays as generated.
inline bool Ensure_Shop_Copy(const QString& shopFile, const QString& copy, QString* error) {
    if (QFile::exists(copy))
        return true;
    BenchReport::out() << "copying the shop to " << copy << " ...\n";
    BenchReport::out().flush();
    Database shop(QStringLiteral("bench-shop"));
    shop.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = shopFile;
    if (!shop.open(s, error))
        return false;
    QDir().mkpath(QFileInfo(copy).absolutePath());
    return Copy_Database_File(shop, copy, error);
}
