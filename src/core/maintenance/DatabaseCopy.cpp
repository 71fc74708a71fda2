#include "core/maintenance/DatabaseCopy.h"

#include "core/maintenance/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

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
    const QString source = Database_File(db);
    if (!QFileInfo::exists(source)) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：") + source;
        return false;
    }
    const QString temp = target + QStringLiteral(".part");
    bool locked = false;
    if (db.isOpen()) {
        try {
            db.exec(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
            locked = true;
        } catch (const DbError& e) {
            if (error)
                *error = QStringLiteral("无法锁定数据库以便复制：") + e.message();
            return false;
        }
    }
    const bool copied = Copy_File_With_Progress(source, temp, progress);
    if (locked) {
        try {
            db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
        } catch (const DbError&) {
            // The lock ends at the next END BACKUP; the copy itself is still good.
        }
    }
    if (!copied) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法复制数据库文件到") + target;
        return false;
    }
    if (locked && !fixUpCopy(temp, error)) {
        QFile::remove(temp);
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法保存数据库副本：") + target;
        return false;
    }
    return true;
}
