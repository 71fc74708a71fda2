#pragma once

#include "core/db/Database.h"
#include "core/maintenance/StepJournal.h"

#include <QString>

#include <functional>

// Names beside the database file: the proved copy of the backup, the kept previous file
// (`data.db.<date_time>.old`) and the journal of a restore under way.
inline const QString Restore_Copy_Suffix = QStringLiteral(".restore");
inline const QString Kept_Suffix = QStringLiteral(".old");
inline QString Restore_Journal(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".restore-journal");
}
// The restore journal's entries and steps.
inline const QString Journal_Kept = QStringLiteral("Kept");
inline const QString Journal_Engine = QStringLiteral("Engine");
inline const QString Journal_Port = QStringLiteral("Port");
inline const QString Step_Copying = QStringLiteral("copying");
inline const QString Step_Detaching = QStringLiteral("detaching");
inline const QString Step_Swapping = QStringLiteral("swapping");
inline const QString Step_Putting_Back = QStringLiteral("putting-back");

// Puts a backup in the place of the database file without ever leaving a half database:
// the backup is copied beside the database and opened once to prove it is a database of
// this program; then every attachment ends (through a server the database is shut down, so
// the other tills are detached), the current file is renamed to a kept name beside it, the
// copy takes its place, and the connection opens again as at start, schema upgrade
// included. When anything fails after the current file was moved, it is put back.
// Each step is announced in a journal beside the database (Restore_Journal) before it runs,
// so that a restore killed at any moment is finished or undone at the next start
// (Recover_Interrupted_Restore).
class DatabaseRestore {
public:
    explicit DatabaseRestore(Database& db) : m_db(db) {}

    // The copy's progress 0..99.
    void setProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }
    // Runs right after the current file was renamed aside; a text it returns makes the
    // restore fail there with that reason (tests).
    void setAfterFirstRename(std::function<QString()> fault) { m_afterFirstRename = std::move(fault); }

    // False with the message to show when nothing was restored; the connection is open
    // again in either case, on the previous database after a failure.
    bool Restore(const QString& backup, QString* error);

    // Where the replaced database file was kept, after a successful restore.
    const QString& keptFile() const { return m_kept; }

    // True when `file` opens as a database holding this program's tables.
    static bool Is_Shop_Database(const QString& file, QString* error);

private:
    bool reopen(QString* error);
    bool detach(QString* error);
    bool putBack(const QString& failure, StepJournal& journal, QString* error);

    Database& m_db;
    ConnectionSettings m_settings;
    QString m_file;
    QString m_serviceHost;  // the server that serves the file, "" for this program's engine
    std::function<void(int)> m_progress;
    std::function<QString()> m_afterFirstRename;
    QString m_kept;
};
