#pragma once

#include "core/db/Database.h"
#include "core/maintenance/StepJournal.h"

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

// Names of a backup under way: the copy is made as `<target>.part` and renamed over the
// target only when complete; the journal beside the database names the target.
inline const QString Backup_Part_Suffix = QStringLiteral(".part");
inline const QString Journal_Target = QStringLiteral("Target");
inline const QString Journal_Fix_Up = QStringLiteral("FixUp");  // "1": the copy was taken under the lock
inline const QString Backup_Step_Copying = QStringLiteral("copying");
inline const QString Backup_Step_Copied = QStringLiteral("copied");  // the .part is whole, not fixed up
inline const QString Backup_Step_Ready = QStringLiteral("ready");    // the .part is whole and fixed up
inline QString Backup_Journal(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".backup-journal");
}

// Copies the open database's file while tills may go on working: the database is put under
// Firebird's backup lock (ALTER DATABASE BEGIN BACKUP), the file is copied, the lock is lifted,
// and the copy is fixed up (`Fix_Up_Database_Copy`) so that it opens as a consistent database.
// The one copy routine of the exit copy, the automatic backup and the backup window. A
// database left in backup mode by a copy that was killed is taken out of it first; a lock
// step that fails stops the copy at once. Returns false (and a message "备份失败：...")
// when the copy could not be taken; an earlier file at `target` is then left as it was, and
// it is replaced only by a complete copy (renamed over it in one step). While another copy
// of the file runs on this computer (another program's), the copy fails with
// "另一个备份正在进行，请稍后再试。", unless `waitForOtherCopy` is given: it is then called
// every moment until the other copy has ended, and the copy is made; when it answers false
// (the user stopped waiting) the copy is not made: false with no message.
bool Copy_Database_File(Database& db, const QString& target, QString* error,
                        const std::function<void(int)>& progress = {},
                        const std::function<bool()>& waitForOtherCopy = {});

// Makes a copy taken under the backup lock a consistent database (`nbackup -F`) in the state
// of a running one (swept: no transaction left unended); false with the reason when it cannot.
bool Fix_Up_Database_Copy(const QString& file, QString* error);

// The database file of the open connection as this computer sees it.
QString Database_File(const Database& db);

// One copy or restore of a database file at a time on this computer: the lock, or null when
// another program holds it. A lock left by a program that was killed is taken over.
std::unique_ptr<QLockFile> Lock_Database_Copies(const QString& databaseFile);

// At start, once the connection is open on the database host: a backup lock that a killed
// copy left on the database (its .delta growing) is lifted, unless a copy runs right now.
void Finish_Interrupted_Backup(Database& db);
