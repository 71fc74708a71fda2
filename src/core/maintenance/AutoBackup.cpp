/*
 * Keeps the backup schedule in an ini file and makes the two copies taken when the program ends.
 * The settings are read with defaults, a day is tested against the schedule, and the copying
 * itself is left to Copy_Database_File. Both copy routines return early, with an empty target and
 * no error, when there is nothing to do, so a target with copied still false means an attempt that
 * did not succeed. The scheduled backup thins out old files only after its own copy is in place.
 */
#include "core/maintenance/AutoBackup.h"

#include "core/base/IniFile.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString Section = QStringLiteral("Backup");
// Paired by index with the pointer table in scheduleFlag(): a key moved or added here must move
// there too, or a flag is stored under another rule's name.
const char* const Schedule_Keys[AutoBackupSettings::Schedule_Count] = {
    "EveryDay",   "Monday",    "Tuesday",    "Wednesday",   "Thursday",  "Friday",
    "Saturday",   "Sunday",    "MonthFirst", "MonthCenter", "MonthLast", "SeasonFirst",
    "SeasonLast", "YearFirst", "YearCenter", "YearLast"};
const QString Ini_File = QStringLiteral("privates\\auto_backup.ini");
}  // namespace

AutoBackupSettings AutoBackupSettings::read(const StationPaths& paths) {
    const IniFile ini(paths.path(Ini_File));
    AutoBackupSettings s;
    s.Enable = ini.readBool(Section, QStringLiteral("Enable"), true);
    s.Path = ini.readString(Section, QStringLiteral("Path"), paths.path(QStringLiteral("backups")));
    // The flag's present value serves as the default, so a missing key keeps what the struct
    // initialises: EveryDay on, the other rules off.
    for (int i = 0; i < Schedule_Count; ++i)
        s.scheduleFlag(i) = ini.readBool(Section, scheduleKey(i), s.scheduleFlag(i));
    s.Clear = ini.readBool(Section, QStringLiteral("Clear"), false);
    s.Backups = ini.readInteger(Section, QStringLiteral("Backups"), 3);
    return s;
}

AutoBackupSettings AutoBackupSettings::readForDialog(const StationPaths& paths) {
    AutoBackupSettings s = read(paths);
    // Read from the file again because read() has already turned a missing key into false, which
    // can no longer be told from a stored false.
    s.Clear = IniFile(paths.path(Ini_File)).readBool(Section, QStringLiteral("Clear"), true);
    if (s.Path.trimmed().isEmpty())
        s.Path = paths.path(QStringLiteral("backups"));
    return s;
}

bool AutoBackupSettings::write(const StationPaths& paths, QString* error) const {
    if (!paths.ensureFolder(QStringLiteral("privates"))) {
        if (error)
            *error = QStringLiteral("无法创建文件夹：") + paths.path(QStringLiteral("privates"));
        return false;
    }
    IniFile ini(paths.path(Ini_File));
    ini.setCacheUpdates(true);
    ini.writeBool(Section, QStringLiteral("Enable"), Enable);
    ini.writeString(Section, QStringLiteral("Path"), Path);
    for (int i = 0; i < Schedule_Count; ++i)
        ini.writeBool(Section, scheduleKey(i), scheduleFlag(i));
    ini.writeBool(Section, QStringLiteral("Clear"), Clear);
    ini.writeInteger(Section, QStringLiteral("Backups"), Backups);
    if (ini.save())
        return true;
    if (error)
        *error = ini.path() + QStringLiteral("：") + ini.errorString();
    return false;
}

// Returns a reference into this object, so read() can assign through it. The index must be 0 to
// Schedule_Count - 1; it is not checked.
bool& AutoBackupSettings::scheduleFlag(int index) {
    bool* const flags[Schedule_Count] = {&EveryDay,    &Weekdays[0], &Weekdays[1], &Weekdays[2],
                                         &Weekdays[3], &Weekdays[4], &Weekdays[5], &Weekdays[6],
                                         &MonthFirst,  &MonthCenter, &MonthLast,   &SeasonFirst,
                                         &SeasonLast,  &YearFirst,   &YearCenter,  &YearLast};
    return *flags[index];
}

QString AutoBackupSettings::scheduleKey(int index) {
    return QString::fromLatin1(Schedule_Keys[index]);
}

bool Backup_Due(const AutoBackupSettings& s, const QDate& day) {
    // Integer division finds the quarter: August gives (8 - 1) / 3 * 3 + 1 = 7, so the quarter
    // starts on 1 July and ends the day before 1 October, 30 September.
    const int quarterFirstMonth = (day.month() - 1) / 3 * 3 + 1;
    const QDate quarterFirst(day.year(), quarterFirstMonth, 1);
    const QDate quarterLast = quarterFirst.addMonths(3).addDays(-1);
    const QString mmdd = day.toString(QStringLiteral("MMdd"));
    // The rules are alternatives: one match is enough, and EveryDay makes the rest irrelevant. Qt
    // counts weekdays from Monday = 1 to Sunday = 7, hence the - 1 for the array.
    return s.EveryDay || s.Weekdays[day.dayOfWeek() - 1] || (s.MonthFirst && day.day() == 1) ||
           (s.MonthCenter && day.day() == 15) || (s.MonthLast && day.day() == day.daysInMonth()) ||
           (s.SeasonFirst && day == quarterFirst) || (s.SeasonLast && day == quarterLast) ||
           (s.YearFirst && mmdd == u"0101") || (s.YearCenter && mmdd == u"0630") ||
           (s.YearLast && mmdd == u"1231");
}

// Fixed-width fields from year down to second make text order equal time order, which the clean-up
// in Run_Auto_Backup relies on.
QString Backup_File_Name(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bak");
}

ExitCopyResult Run_Exit_Copy(Database& db, const QString& driveRoot, const QString& programName,
                             const std::function<bool()>& waitForOtherCopy) {
    ExitCopyResult r;
    if (!db.Database_Is_Local())
        return r;
    const QString root = QDir(driveRoot).absolutePath();
    const qint64 current = File_Size(Database_File(db));
    const qint64 previous = File_Size(root + QStringLiteral("/DATA.DB"));
    // An equal size still goes ahead; only a smaller database, or a negative current size, stops
    // the copy.
    if (current < 0 || current < previous)
        return r;
    // Only the last extension is dropped: "till.v2.exe" becomes "till.v2.db".
    r.target = root + u'/' + QFileInfo(programName).completeBaseName() + QStringLiteral(".db");
    r.copied = Copy_Database_File(db, r.target, &r.error, {}, waitForOtherCopy);
    return r;
}

ExitCopyResult Run_Auto_Backup(Database& db, const StationPaths& paths, const QDateTime& now,
                               const std::function<bool()>& waitForOtherCopy) {
    ExitCopyResult r;
    if (!db.Database_Is_Local())
        return r;
    const AutoBackupSettings s = AutoBackupSettings::read(paths);
    const QString folder = s.Path.trimmed();
    // The folder is not created here: if it does not exist, the backup is skipped without an
    // error.
    if (!s.Enable || folder.isEmpty() || !QDir(folder).exists() || !Backup_Due(s, now.date()))
        return r;
    r.target = QDir(folder).filePath(Backup_File_Name(now));
    r.copied = Copy_Database_File(db, r.target, &r.error, {}, waitForOtherCopy);
    // Leaving here on failure means a failed copy never costs an older backup.
    if (!r.copied)
        return r;
    // The newest backups stay; names sort in time order. Only files directly in the backup
    // folder are removed.
    QStringList names =
        QDir(folder).entryList({QStringLiteral("*.bak"), QStringLiteral("*.BAK")}, QDir::Files);
    // A name listed twice would take up two of the places to keep.
    names.removeDuplicates();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    // Newest first, so index Backups is the first one too many: with five files and Backups = 3,
    // indexes 3 and 4 go. Zero or a negative number removes nothing.
    if (s.Clear && s.Backups > 0 && names.size() > s.Backups) {
        for (qsizetype i = s.Backups; i < names.size(); ++i)
            QFile::remove(QDir(folder).filePath(names[i]));
    }
    return r;
}
