#pragma once

#include "core/db/Database.h"

#include <QString>

#include <functional>

// Copies the open database's file while tills may go on working: the database is put under
// Firebird's backup lock (ALTER DATABASE BEGIN BACKUP), the file is copied, the lock is lifted,
// and the copy is fixed up with `nbackup -F` so that it opens as a consistent database.
// The one copy routine of the exit copy, the automatic backup and the backup window. A
// database left in backup mode by a copy that was killed is taken out of it first; a lock
// step that fails stops the copy at once. Returns false (and a message "备份失败：...")
// when the copy could not be taken; an earlier file at `target` is then left as it was.
bool Copy_Database_File(Database& db, const QString& target, QString* error,
                        const std::function<void(int)>& progress = {});

// The database file of the open connection as this computer sees it.
QString Database_File(const Database& db);
