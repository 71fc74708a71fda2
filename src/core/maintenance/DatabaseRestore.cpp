/*
 * Replaces the live database file with a backup and returns to the previous file if the new one
 * cannot be brought into use. Restore() first works on a copy beside the database, so that a bad
 * backup is rejected before any connection is cut; it then detaches everyone, swaps the files by
 * renaming and reopens. Until the current file is moved, a failure only needs the copy and the
 * journal cleared away; after that, putBack() has to reverse the swap. The journal is written
 * ahead of each stage, and the copy lock is held throughout.
 */
#include "core/maintenance/DatabaseRestore.h"

#include "core/base/StepHook.h"
#include "core/base/WholeFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseService.h"
#include "core/maintenance/FileCopy.h"
#include "core/maintenance/StepJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Failed = QStringLiteral("数据恢复失败：");

// Returns false in each case, so a caller can report and leave in one statement; a null error
// drops the text.
bool fail(QString* error, const QString& reason) {
    if (error)
        *error = Failed + reason;
    return false;
}

// The restored file belongs to whoever owned the database file, with its permissions, so the
// server can go on opening it. Changing the owner needs the rights to; without them the
// file stays this user's and the reopen says whether the server can use it.
void takeOwnership(const QString& from, const QString& to) {
    QFile::setPermissions(to, QFile::permissions(from));
    struct stat info {};
    if (::stat(QFile::encodeName(from).constData(), &info) == 0) {
        // Without the right to give the file to another user, the second call tries the group
        // alone; uid_t(-1) leaves the owner unchanged.
        if (::chown(QFile::encodeName(to).constData(), info.st_uid, info.st_gid) != 0 &&
            ::chown(QFile::encodeName(to).constData(), uid_t(-1), info.st_gid) != 0)
            qInfo("the restored file keeps its owner");
    }
}

}  // namespace

bool DatabaseRestore::Is_Shop_Database(const QString& file, QString* error) {
    // A fresh UUID gives each probe its own connection name, apart from the program's main
    // connection.
    Database probe(QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    probe.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = file;
    QString reason;
    if (!probe.open(s, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    try {
        // Only the presence of the tables is tested, not their columns, so a backup with an older
        // schema can pass; reopen() upgrades it later.
        for (const char* table : {"SHANG_PIN_BIAO", "XIAO_SHOU_BIAO", "ZHI_FU_BIAO", "YUAN_GONG_BIAO"}) {
            if (!probe.Table_Exists(QString::fromLatin1(table))) {
                if (error)
                    *error = QStringLiteral("缺少数据表") + QString::fromLatin1(table);
                return false;
            }
        }
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool DatabaseRestore::Restore(const QString& backup, QString* error) {
    // Cleared first, so keptFile() does not name the file of an earlier restore when this one
    // fails.
    m_kept.clear();
    // The settings, path and host are taken while the connection still has them; the later
    // shutdown and reopening work from these members.
    m_settings = m_db.settings();
    m_file = QFileInfo(m_db.file()).absoluteFilePath();
    m_serviceHost = m_db.isEmbedded()                   ? QString()
                    : m_settings.ip.trimmed().isEmpty() ? QStringLiteral("localhost")
                                                        : m_settings.ip.trimmed();
    if (!QFileInfo(backup).isFile())
        return fail(error, QStringLiteral("文件不存在：") + backup);
    if (!QFileInfo::exists(m_file))
        return fail(error, QStringLiteral("在本机找不到数据库文件") + m_file);
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!QFileInfo(folder).isWritable())
        return fail(error, QStringLiteral("本程序不能写入数据库所在的文件夹") + folder);
    // Copy_Database_File takes the same lock, so no backup can read or lock the file while it is
    // being swapped. It is released when Restore() returns.
    const std::unique_ptr<QLockFile> copyLock = Lock_Database_Copies(m_file);
    if (!copyLock)
        return fail(error, QStringLiteral("另一个备份或恢复正在进行，请稍后再试。"));
    StepJournal journal(Restore_Journal(m_file));
    // Starting over would overwrite the journal of the unfinished restore, and with it the name of
    // the file it kept.
    if (journal.exists())
        return fail(error, QStringLiteral("上一次的数据恢复还没有了结，请重新启动程序。"));

    // The backup is copied beside the database and proved; nothing has changed yet.
    const QString temp = m_file + Restore_Copy_Suffix;
    QFile::remove(temp);
    QString reason;
    if (!journal.record({{Journal_Step, Step_Copying},
                         {Journal_Engine, m_serviceHost},
                         {Journal_Port, QString::number(m_settings.port)}},
                        &reason))
        return fail(error, reason);
    // Valid only while the current database is still under its own name. Once it has been renamed,
    // dropping the journal would lose track of the kept file, so failures go to putBack() instead.
    const auto abandon = [&](const QString& failure) {
        QFile::remove(temp);
        journal.remove();
        return fail(error, failure);
    };
    if (!Copy_File_With_Progress(backup, temp, m_progress, &reason))
        return abandon(reason);
    // Done before the swap, so the file already has its final owner and permissions when it takes
    // the database's name.
    takeOwnership(m_file, temp);
    // A file kept from an earlier restore was taken off line with its database.
    DatabaseService::Bring_Online(QString(), 0, temp, nullptr);
    if (!Is_Shop_Database(temp, &reason))
        return abandon(QStringLiteral("所选文件不是本程序的数据库（") + reason +
                       QStringLiteral("），数据没有改变。"));
    Step_Reached("restore:proved");

    QString kept = m_file + u'.' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                   Kept_Suffix;
    // QFile::rename does not overwrite, so the kept name must be free. If the timed name is taken,
    // a number replaces the time: data.db.2.old, then data.db.3.old.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = m_file + u'.' + QString::number(n) + Kept_Suffix;
    // The kept name is on record before the file can be moved to it.
    if (!journal.record({{Journal_Step, Step_Detaching}, {Journal_Kept, kept}}, &reason))
        return abandon(reason);
    Step_Reached("restore:detaching");
    if (!detach(&reason)) {
        // The shutdown may have taken effect in part, so the database is brought online before
        // reopening. Both calls get a null error so that the reason from detach() survives for the
        // message.
        DatabaseService::Bring_Online(m_serviceHost, m_settings.port, m_file, nullptr);
        reopen(nullptr);
        return abandon(QStringLiteral("无法断开数据库的连接：") + reason);
    }
    Step_Reached("restore:shut-down");
    if (!journal.record({{Journal_Step, Step_Swapping}}, &reason)) {
        DatabaseService::Bring_Online(m_serviceHost, m_settings.port, m_file, nullptr);
        reopen(nullptr);
        return abandon(reason);
    }
    Step_Reached("restore:swapping");
    // Both names are in one folder, so this is a plain rename. From here until the second rename
    // there is no file under the database's name.
    if (!QFile::rename(m_file, kept)) {
        DatabaseService::Bring_Online(m_serviceHost, m_settings.port, m_file, nullptr);
        reopen(nullptr);
        return abandon(QStringLiteral("无法移走当前的数据库文件") + m_file);
    }
    m_kept = kept;
    Sync_Folder(folder);
    Step_Reached("restore:first-rename");

    // An empty failure means carry on; the first step to set it makes the later ones skip, and all
    // of them end in the single putBack() below.
    QString failure = m_afterFirstRename ? m_afterFirstRename() : QString();
    if (failure.isEmpty() && !QFile::rename(temp, m_file))
        failure = QStringLiteral("无法把备份文件放到数据库的位置");
    if (failure.isEmpty()) {
        Sync_Folder(folder);
        Step_Reached("restore:second-rename");
    }
    if (failure.isEmpty() && !DatabaseService::Bring_Online(m_serviceHost, m_settings.port, m_file, &reason))
        failure = reason;
    if (failure.isEmpty())
        Step_Reached("restore:online");
    // A failed schema upgrade counts as a failed restore too, and brings the previous file back.
    if (failure.isEmpty() && !reopen(&reason))
        failure = reason;
    if (!failure.isEmpty())
        return putBack(failure, journal, error);
    Step_Reached("restore:reopened");
    // Removed last, so that a program killed before the restored database has opened still leaves
    // its journal behind.
    journal.remove();
    return true;
}

// Ends every attachment: this program's connection, and through the engine's shutdown all
// others. A database left in backup mode is merged first, so the kept file is whole.
bool DatabaseRestore::detach(QString* error) {
    try {
        if (m_db.isOpen() &&
            m_db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0)
            m_db.exec(QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // Ending the backup mode needed this connection, so it closes only now, ahead of the shutdown
    // that detaches the others.
    m_db.close();
    return DatabaseService::Shutdown(m_serviceHost, m_settings.port, m_file, error);
}

// True means open and upgraded. If the upgrade throws a DbError, the connection is closed again,
// so nobody works on a half-upgraded schema.
bool DatabaseRestore::reopen(QString* error) {
    if (!m_db.open(m_settings, error))
        return false;
    try {
        SchemaUpgrade(m_db).run();
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        m_db.close();
        return false;
    }
    return true;
}

// The restored file is taken off line and away, and the previous file goes back.
bool DatabaseRestore::putBack(const QString& failure, StepJournal& journal, QString* error) {
    m_db.close();
    // The result is ignored on purpose of going on: the previous file must go back even when the
    // journal cannot be written.
    journal.record({{Journal_Step, Step_Putting_Back}});
    Step_Reached("restore:putting-back");
    QFile::remove(m_file + Restore_Copy_Suffix);
    // The file exists here only if the second rename was done. It has to go, because QFile::rename
    // would refuse to put the kept file over it.
    if (QFileInfo::exists(m_file)) {
        DatabaseService::Shutdown(m_serviceHost, m_settings.port, m_file, nullptr);
        QFile::remove(m_file);
    }
    QString reason;
    // Each step needs the one before: the file under its name, then online, then opened.
    const bool back = QFile::rename(m_kept, m_file) &&
                      DatabaseService::Bring_Online(m_serviceHost, m_settings.port, m_file, &reason) &&
                      reopen(&reason);
    Sync_Folder(QFileInfo(m_file).absolutePath());
    // Copied before the member is cleared, since the message below still has to say where the file
    // is.
    const QString kept = m_kept;
    m_kept.clear();
    // The journal goes only when the old database is open again. Otherwise it stays, and a further
    // Restore() refuses to start while it exists.
    if (back) {
        journal.remove();
        return fail(error, failure + QStringLiteral("。原来的数据库已经放回原处。"));
    }
    return fail(error,
                failure + QStringLiteral("。原来的数据库文件保存在") + kept + QStringLiteral("：") + reason);
}
