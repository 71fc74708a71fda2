#include "core/maintenance/DatabaseCopy.h"

#include "core/maintenance/FileCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString Backup_Failed = QStringLiteral("备份失败：");

bool fixUpCopy(const QString& file, QString* error) {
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
    return true;
}

}  // namespace

QString Database_File(const Database& db) {
    return db.file();
}

bool Copy_Database_File(Database& db, const QString& target, QString* error,
                        const std::function<void(int)>& progress) {
    const auto failed = [error](const QString& reason) {
        if (error)
            *error = Backup_Failed + reason;
        return false;
    };
    const QString source = Database_File(db);
    if (!QFileInfo::exists(source))
        return failed(QStringLiteral("数据库文件不存在：") + source);
    // One copy of a database at a time on this computer. A lock left by a copy that was
    // killed is stale and taken over.
    QLockFile copyLock(QDir::temp().filePath(
        QStringLiteral("pos-backup-") +
        QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(QFileInfo(source).absoluteFilePath()),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16)) +
        QStringLiteral(".lock")));
    copyLock.setStaleLockTime(0);
    if (!copyLock.tryLock(0))
        return failed(QStringLiteral("另一个备份正在进行，请稍后再试。"));
    const QString temp = target + QStringLiteral(".part");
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
            return failed(QStringLiteral("无法锁定数据库以便复制：") + e.message());
        }
    }
    QString reason;
    const bool copied = Copy_File_With_Progress(source, temp, progress, &reason);
    if (locked) {
        try {
            db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
        } catch (const DbError& e) {
            // The next copy ends the backup mode first; the copy itself is still good.
            qWarning("END BACKUP failed: %s", qPrintable(e.message()));
        }
    }
    if (!copied) {
        QFile::remove(temp);
        return failed(reason);
    }
    if (locked && !fixUpCopy(temp, &reason)) {
        QFile::remove(temp);
        return failed(reason);
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return failed(QStringLiteral("无法保存数据库副本：") + target);
    }
    return true;
}
