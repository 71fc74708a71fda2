#include "core/maintenance/DatabaseCopy.h"

#include "core/base/StepHook.h"
#include "core/base/WholeFile.h"
#include "core/maintenance/DatabaseService.h"
#include "core/maintenance/FileCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace {

const QString Backup_Failed = QStringLiteral("备份失败：");

}  // namespace

bool Fix_Up_Database_Copy(const QString& file, QString* error) {
    QString nbackup = QStandardPaths::findExecutable(QStringLiteral("nbackup"));
    if (nbackup.isEmpty())
        nbackup = QStandardPaths::findExecutable(QStringLiteral("nbackup"),
                                                 {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin")});
    if (nbackup.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到Firebird的nbackup程序，无法完成数据库复制。");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(nbackup, {QStringLiteral("-F"), file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("数据库复制后修复失败：") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    // The transaction that put the database under the lock (and any other then running) had
    // not ended when the file was frozen: in the copy it never ends, and the engine counts it
    // as rolled back. Unswept, it held the copy's oldest interesting transaction for good,
    // until the engine swept the whole file by itself in the middle of later work. A first
    // ordinary attachment marks such transactions dead; a sweep run before that took them for
    // running ones and left the oldest interesting transaction where it was.
    QString reason;
    Database copy(QStringLiteral("copy-fix-up-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    copy.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings settings;
    settings.file = file;
    const bool attached = copy.open(settings, &reason);
    copy.close();
    if (!attached || !DatabaseService::Sweep(QString(), 0, file, &reason)) {
        if (error)
            *error = QStringLiteral("数据库复制后清理失败：") + reason;
        return false;
    }
    return true;
}

QString Database_File(const Database& db) {
    return db.file();
}

std::unique_ptr<QLockFile> Lock_Database_Copies(const QString& databaseFile) {
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(
        QStringLiteral("pos-backup-") +
        QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(QFileInfo(databaseFile).absoluteFilePath()),
                                     QCryptographicHash::Sha1)
                .toHex()
                .left(16)) +
        QStringLiteral(".lock")));
    // Only a lock whose program has ended is stale, however long a copy takes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool Copy_Database_File(Database& db, const QString& target, QString* error,
                        const std::function<void(int)>& progress,
                        const std::function<bool()>& waitForOtherCopy) {
    const auto failed = [error](const QString& reason) {
        if (error)
            *error = Backup_Failed + reason;
        return false;
    };
    const QString source = Database_File(db);
    if (!QFileInfo::exists(source))
        return failed(QStringLiteral("数据库文件不存在：") + source);
    std::unique_ptr<QLockFile> copyLock = Lock_Database_Copies(source);
    while (!copyLock && waitForOtherCopy) {
        if (!waitForOtherCopy()) {
            if (error)
                error->clear();
            return false;
        }
        QThread::msleep(100);
        copyLock = Lock_Database_Copies(source);
    }
    if (!copyLock)
        return failed(QStringLiteral("另一个备份正在进行，请稍后再试。"));
    const QString temp = target + Backup_Part_Suffix;
    // The journal lets the next start remove or finish what a killed copy left. Where the
    // database's folder cannot take it, the copy goes on without it.
    StepJournal journal(Backup_Journal(source));
    QString reason;
    const bool journaled = journal.record(
        {{Journal_Step, Backup_Step_Copying}, {Journal_Target, QFileInfo(target).absoluteFilePath()}},
        &reason);
    const auto abandon = [&](const QString& why) {
        QFile::remove(temp);
        if (journaled)
            journal.remove();
        return failed(why);
    };
    bool locked = false;
    if (db.isOpen()) {
        try {
            // A copy that was killed left the database in backup mode; no copy runs now, so
            // that mode is ended before a new one begins.
            if (db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0)
                db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
            db.exec(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
            locked = true;
        } catch (const DbError& e) {
            return abandon(QStringLiteral("无法锁定数据库以便复制：") + e.message());
        }
        Step_Reached("backup:locked");
    }
    const bool copied = Copy_File_With_Progress(source, temp, progress, &reason);
    // From here a killed backup left a whole copy, which the next start finishes.
    if (copied && journaled)
        journal.record({{Journal_Step, Backup_Step_Copied},
                        {Journal_Fix_Up, locked ? QStringLiteral("1") : QStringLiteral("0")}});
    Step_Reached("backup:copied");
    if (locked) {
        try {
            db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
        } catch (const DbError& e) {
            // The next copy ends the backup mode first; the copy itself is still good.
            qWarning("END BACKUP failed: %s", qPrintable(e.message()));
        }
        Step_Reached("backup:unlocked");
    }
    if (!copied)
        return abandon(reason);
    if (locked && !Fix_Up_Database_Copy(temp, &reason))
        return abandon(reason);
    if (journaled)
        journal.record({{Journal_Step, Backup_Step_Ready}});
    Step_Reached("backup:fixed");
    Step_Reached("backup:ready");
    // The earlier file of the name is replaced in one step, only by the complete copy.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return abandon(QStringLiteral("无法保存数据库副本：") + target + QStringLiteral("：") +
                       File_Error_Text(errno));
    Sync_Folder(QFileInfo(target).absolutePath());
    // The fix-up's sweep read the whole copy again (see Copy_File_With_Progress).
    if (locked)
        Drop_Cached_Pages(target);
    Step_Reached("backup:replaced");
    if (journaled)
        journal.remove();
    return true;
}

void Finish_Interrupted_Backup(Database& db) {
    if (!db.isOpen() || !db.Database_Is_Local())
        return;
    const std::unique_ptr<QLockFile> copyLock = Lock_Database_Copies(Database_File(db));
    if (!copyLock)
        return;
    try {
        if (db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0)
            db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (const DbError& e) {
        // The next backup tries again.
        qWarning("END BACKUP at start failed: %s", qPrintable(e.message()));
    }
}
