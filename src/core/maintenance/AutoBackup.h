#pragma once

#include "core/base/StationPaths.h"
#include "core/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// privates\auto_backup.ini, section Backup.
struct AutoBackupSettings {
    bool Enable = true;
    QString Path;  // default: the station's backups folder
    bool EveryDay = true;
    bool Weekdays[7] = {false, false, false, false, false, false, false};  // Monday .. Sunday
    bool MonthFirst = false;
    bool MonthCenter = false;
    bool MonthLast = false;
    bool SeasonFirst = false;
    bool SeasonLast = false;
    bool YearFirst = false;
    bool YearCenter = false;
    bool YearLast = false;
    bool Clear = false;
    int Backups = 3;

    static AutoBackupSettings read(const StationPaths& paths);
    // The settings dialog's reading: the same keys, but removing old backups is on unless
    // the file says otherwise, and an empty path is the backups folder.
    static AutoBackupSettings readForDialog(const StationPaths& paths);
    // Writes every key in one save of the file; false (the file as it was) with the reason.
    bool write(const StationPaths& paths, QString* error) const;

    // The 16 schedule flags in the dialog's order: EveryDay, Monday .. Sunday, MonthFirst,
    // MonthCenter, MonthLast, SeasonFirst, SeasonLast, YearFirst, YearCenter, YearLast.
    static constexpr int Schedule_Count = 16;
    bool& scheduleFlag(int index);
    bool scheduleFlag(int index) const { return const_cast<AutoBackupSettings*>(this)->scheduleFlag(index); }
    static QString scheduleKey(int index);
};

// True when one of the schedule's rules names `day`.
bool Backup_Due(const AutoBackupSettings& settings, const QDate& day);

// The backup file name of a moment: yyyyMMdd_HHmmss.bak.
QString Backup_File_Name(const QDateTime& moment);

// What the exit steps did, for the log and the tests.
struct ExitCopyResult {
    bool copied = false;
    QString target;
    QString error;
};

// The copy of the database file at exit, to the highest fixed drive, named after the program
// file with ".db"; taken only on the database host and when the database is at least as large
// as "DATA.DB" in that folder. While another program copies the file, `waitForOtherCopy` is
// called (Copy_Database_File).
ExitCopyResult Run_Exit_Copy(Database& db, const QString& driveRoot, const QString& programName,
                             const std::function<bool()>& waitForOtherCopy = {});

// The scheduled backup into the backup folder, then the removal of the oldest backups beyond
// the number to keep (only after the new backup succeeded).
ExitCopyResult Run_Auto_Backup(Database& db, const StationPaths& paths, const QDateTime& now,
                               const std::function<bool()>& waitForOtherCopy = {});
