#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QString>
#include <QStringList>

// What the start found before the login and what it did.
struct StationStartResult {
    QStringList notices;  // what the user is told, in order
    QString error;        // the start cannot go on (the first database could not be created)
    bool connectionFileDamaged = false;
};

// The steps before the login window asks for the database. A connection settings file that
// cannot be read is reported with its path. On the database host a restore or a backup that
// was interrupted is finished or undone. The default database is created on a first start
// only: a database that went missing is never replaced by a new one; the start says what it
// found beside it instead.
StationStartResult Prepare_Station(const StationPaths& paths);

// The main connection's opening after the login, as privates/connection.ini says; refused
// when that file cannot be read (this computer's database is never its stand-in). On the
// database host a backup lock left by a killed copy is lifted.
bool Open_Station_Database(Database& db, const StationPaths& paths, QString* error);

// Finishes or undoes a restore of `databaseFile` that was interrupted at any step, from the
// journal beside it. Empty when there was none; otherwise what was found and done. Skipped
// while a restore or backup runs.
QString Recover_Interrupted_Restore(const QString& databaseFile);

// Finishes what a backup of `databaseFile` that was killed left behind when its copy was whole
// (fixed up as the backup would have, then renamed over its target), or removes it, also
// half-made copies (`*.bak.part`) in the backup folders. Skipped while a copy runs. Empty when
// there was nothing to do; otherwise what was found and done, as the journal tells it.
QString Recover_Interrupted_Backup(const QString& databaseFile, const QStringList& backupFolders);

// Files beside `databaseFile` that may hold the shop's data: kept previous files of restores
// (`.old`), the copy of a restore (`.restore`) and a restore's journal.
QStringList Database_Leftovers(const QString& databaseFile);
