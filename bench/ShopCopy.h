#pragma once

#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/db/Database.h"
#include "core/maintenance/DatabaseCopy.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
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

// The option naming the folder of a benchmark's copy of the shop (--work DIR, or `name`).
inline QCommandLineOption Copy_Folder_Option(const QString& suffix,
                                             const QString& name = QStringLiteral("work")) {
    return QCommandLineOption(name,
                              QStringLiteral("Folder of this benchmark's copy of the shop (default: beside "
                                             "the shop, its folder's name with %1).")
                                  .arg(suffix),
                              QStringLiteral("DIR"));
}

// Where the copy goes: the folder the option names, else beside the shop it copies (the folder
// of --shop with `suffix`), so that a copy of another shop never replaces the default shop's.
inline QString Copy_Folder(const QCommandLineParser& parser, const QCommandLineOption& option,
                           const QString& suffix) {
    return parser.isSet(option) ? parser.value(option) : ShopSize::folderFromOptions(parser) + suffix;
}
