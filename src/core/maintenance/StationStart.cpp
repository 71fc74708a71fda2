#include "core/maintenance/StationStart.h"

#include "core/base/WholeFile.h"
#include "core/db/DatabaseCreator.h"
#include "core/maintenance/AutoBackup.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseRestore.h"
#include "core/maintenance/DatabaseService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

namespace {

// What the next start says a restore was doing when it was interrupted.
QString interruptedRestore(const QString& step) {
    const QString doing = step == Step_Copying        ? QStringLiteral("复制并检查备份文件")
                          : step == Step_Detaching    ? QStringLiteral("断开数据库的连接")
                          : step == Step_Swapping     ? QStringLiteral("用备份替换数据库文件")
                          : step == Step_Putting_Back ? QStringLiteral("放回原来的数据库")
                                                      : QString();
    return doing.isEmpty() ? QStringLiteral("上次的数据恢复在完成前中断了")
                           : QStringLiteral("上次的数据恢复在") + doing + QStringLiteral("时中断了");
}

// The temporary files a whole-file write of `file` leaves when killed: `<file>.XXXXXX`.
// True when there was one.
bool removeWriteLeftovers(const QString& file) {
    const QFileInfo info(file);
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(info.fileName()) +
                                     QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir folder = info.absoluteDir();
    bool removed = false;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (pattern.match(name).hasMatch())
            removed = QFile::remove(folder.filePath(name)) || removed;
    }
    return removed;
}

// Removes `file` and what writing it left; true when any of them was there.
bool removeWithLeftovers(const QString& file) {
    const bool removed = QFile::remove(file);
    return removeWriteLeftovers(file) || removed;
}

// Through the engine the restore used, or else the other one (a server that is not running
// now, an embedded engine that may not open the server's file).
bool bringOnline(const QString& file, const QString& engine, int port, QString* reason) {
    if (DatabaseService::Bring_Online(engine, port, file, reason))
        return true;
    return DatabaseService::Bring_Online(engine.isEmpty() ? QStringLiteral("localhost") : QString(), port,
                                         file, nullptr);
}

// Renames over an existing file in one step.
bool renameDurably(const QString& from, const QString& to, QString* reason) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *reason = QStringLiteral("无法把") + from + QStringLiteral("改名为") + to + QStringLiteral("：") +
                  File_Error_Text(errno);
        return false;
    }
    Sync_Folder(QFileInfo(to).absolutePath());
    return true;
}

}  // namespace

QString Recover_Interrupted_Restore(const QString& databaseFile) {
    StepJournal journal(Restore_Journal(databaseFile));
    const QString copy = databaseFile + Restore_Copy_Suffix;
    const std::unique_ptr<QLockFile> copyLock = Lock_Database_Copies(databaseFile);
    if (!copyLock)
        return QString();  // a restore or backup is running in another program right now
    removeWriteLeftovers(journal.path());
    if (!journal.exists()) {
        // A copy left by a restore without a journal is only a copy of a backup while the
        // database is there.
        if (QFileInfo::exists(databaseFile))
            removeWithLeftovers(copy);
        return QString();
    }
    const QString step = journal.value(Journal_Step);
    const QString kept = journal.value(Journal_Kept);
    const QString engine = journal.value(Journal_Engine);
    const int port = journal.value(Journal_Port).toInt();
    const bool hasKept = !kept.isEmpty() && QFileInfo::exists(kept);

    const bool hasDatabase = QFileInfo::exists(databaseFile);
    QString reason;
    bool ok = true;
    bool finished = false;  // the backup is the database now
    if (step == Step_Copying) {
        // Nothing had changed yet.
    } else if (step == Step_Putting_Back) {
        if (hasKept) {
            QFile::remove(databaseFile);
            ok = renameDurably(kept, databaseFile, &reason);
        }
    } else if (!hasDatabase && hasKept && step == Step_Swapping && QFileInfo::exists(copy)) {
        // Killed between the two renames: the proved copy takes the database's place.
        ok = renameDurably(copy, databaseFile, &reason);
        finished = ok;
    } else if (!hasDatabase && hasKept) {
        ok = renameDurably(kept, databaseFile, &reason);
    } else {
        // The database is in place: the previous one before the first rename, the restored
        // one after the second.
        finished = step == Step_Swapping && hasKept;
    }
    // A database shut down for the swap goes back on line (one that is on line stays so).
    if (ok && step != Step_Copying && QFileInfo::exists(databaseFile))
        ok = bringOnline(databaseFile, engine, port, &reason);
    const QString interrupted = interruptedRestore(step);
    if (!ok || !QFileInfo::exists(databaseFile)) {
        QString found = Database_Leftovers(databaseFile).join(QStringLiteral("\n"));
        return interrupted + QStringLiteral("，未能自动了结：") +
               (reason.isEmpty() ? QStringLiteral("找不到数据库文件") + databaseFile : reason) +
               QStringLiteral("。\n数据库所在的文件夹里有：\n") + found;
    }
    const bool hadCopy = removeWithLeftovers(copy);
    journal.remove();
    const QString copyRemoved =
        hadCopy ? QStringLiteral("备份的副本") + copy + QStringLiteral("已删除。") : QString();
    if (step == Step_Copying)
        return interrupted + QStringLiteral("，数据库") + databaseFile + QStringLiteral("没有改变。") +
               copyRemoved;
    if (finished)
        return interrupted + QStringLiteral("，现在已经完成：数据库") + databaseFile +
               QStringLiteral("是恢复的备份，原来的数据库保存在") + kept + QStringLiteral("。");
    return interrupted + QStringLiteral("，没有恢复任何数据：原来的数据库") + databaseFile +
           QStringLiteral("已恢复使用。") + copyRemoved;
}

QString Recover_Interrupted_Backup(const QString& databaseFile, const QStringList& backupFolders) {
    const std::unique_ptr<QLockFile> copyLock = Lock_Database_Copies(databaseFile);
    if (!copyLock)
        return QString();
    QStringList said;
    StepJournal journal(Backup_Journal(databaseFile));
    removeWriteLeftovers(journal.path());
    if (journal.exists()) {
        const QString target = journal.value(Journal_Target);
        const QString part = target + Backup_Part_Suffix;
        const QString step = journal.value(Journal_Step);
        const bool ready = step == Backup_Step_Ready;
        // A whole copy taken under the lock is made consistent as the backup would have.
        const bool whole = step == Backup_Step_Copied && !target.isEmpty() && QFileInfo::exists(part);
        QString reason;
        QString fixUpFailed;
        if (whole && journal.value(Journal_Fix_Up) == u"1")
            Fix_Up_Database_Copy(part, &fixUpFailed);
        if (target.isEmpty()) {
            // A journal cut off before it named its copy: nothing to finish.
        } else if (ready && QFileInfo::exists(part) && renameDurably(part, target, &reason)) {
            said << QStringLiteral("上次的备份在把完整的副本改名为") + target +
                        QStringLiteral("时中断了，现在已经完成：这个文件是新的备份。");
        } else if (whole && fixUpFailed.isEmpty() && renameDurably(part, target, &reason)) {
            said << QStringLiteral("上次的备份在数据库复制完整之后、修复副本之前中断了，现在已经完成：") +
                        target + QStringLiteral("是新的备份。");
        } else {
            const bool hadPart = removeWithLeftovers(part);
            const QString previous =
                QFileInfo::exists(target)
                    ? QString(target + QStringLiteral("仍是以前的备份。"))
                    : QString(QStringLiteral("没有生成备份文件") + target + QStringLiteral("。"));
            if (!fixUpFailed.isEmpty())
                said << QStringLiteral("上次的备份在数据库复制完整之后、修复副本之前中断了，未能完成：") +
                            fixUpFailed + QStringLiteral("。新的副本已删除，") + previous;
            else if (!reason.isEmpty())
                said << QStringLiteral("上次的备份在改名时中断了，未能完成：") + reason +
                            QStringLiteral("。新的副本已删除，") + previous;
            else if (!ready)
                said << QStringLiteral("上次的备份在复制数据库时中断了，没有完成：") +
                            (hadPart ? QString(QStringLiteral("复制了一半的文件") + part +
                                               QStringLiteral("已删除，"))
                                     : QString()) +
                            previous;
        }
        journal.remove();
    }
    // Copies begun where no journal could be written (an older program, a folder the till
    // cannot write) are found by their names in the backup folders.
    const QRegularExpression partName(QStringLiteral("\\.bak\\.part(\\.[A-Za-z0-9]{6})?$"),
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    for (const QString& folder : backupFolders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (partName.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
                removed << dir.filePath(name);
        }
    }
    if (!removed.isEmpty())
        said << QStringLiteral("中断的备份留下的不完整文件已删除：\n") + removed.join(u'\n');
    return said.join(u'\n');
}

QStringList Database_Leftovers(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    const QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    QStringList found;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!entry.startsWith(name + u'.'))
            continue;
        const QString rest = entry.mid(name.size());
        if (rest == Restore_Copy_Suffix || rest == QStringLiteral(".restore-journal") ||
            (rest.endsWith(Kept_Suffix) && rest.size() > Kept_Suffix.size() + 1))
            found << folder.filePath(entry);
    }
    return found;
}

StationStartResult Prepare_Station(const StationPaths& paths) {
    StationStartResult r;
    const ConnectionSettings settings = ConnectionSettings::read(paths);
    if (!settings.problem.isEmpty()) {
        r.connectionFileDamaged = true;
        r.notices << settings.problem + QStringLiteral(
                                            "\n请在登陆窗口的“连接信息”页重新填写服务器IP和数据库文件。"
                                            "程序没有使用也没有创建本机的数据库。");
        return r;
    }
    if (!Database::hostIsLocal(settings.ip))
        return r;
    const QString file = QFileInfo(settings.file).absoluteFilePath();
    const QString restore = Recover_Interrupted_Restore(file);
    if (!restore.isEmpty())
        r.notices << restore;
    const QString backup = Recover_Interrupted_Backup(
        file, {paths.path(QStringLiteral("backups")), AutoBackupSettings::read(paths).Path});
    if (!backup.isEmpty())
        r.notices << backup;
    if (QFileInfo::exists(file))
        return r;
    const QStringList leftovers = Database_Leftovers(file);
    if (leftovers.isEmpty() && DatabaseCreator::isFirstStart(paths, settings)) {
        DatabaseCreator::ensureDefaultDatabase(paths, settings, &r.error);
        return r;
    }
    if (!restore.isEmpty() && !leftovers.isEmpty())
        return r;  // the restore's notice says what is there
    QString text = QStringLiteral("找不到数据库文件") + file + QStringLiteral("。");
    if (!leftovers.isEmpty())
        text += QStringLiteral("\n数据库所在的文件夹里有以前的数据：\n") + leftovers.join(u'\n') +
                QStringLiteral("\n需要时，请把其中的一个文件改名为") + QFileInfo(file).fileName() +
                QStringLiteral("。");
    text += QStringLiteral(
        "\n程序没有创建新的数据库。如果数据库在别处，请在登陆窗口的“连接信息”页填写它的位置。");
    r.notices << text;
    return r;
}

bool Open_Station_Database(Database& db, const StationPaths& paths, QString* error) {
    const ConnectionSettings settings = ConnectionSettings::read(paths);
    if (!settings.problem.isEmpty()) {
        if (error)
            *error = settings.problem;
        return false;
    }
    if (!db.open(settings, error))
        return false;
    Finish_Interrupted_Backup(db);
    return true;
}
