#pragma once

// The kill harness: the real backup and restore run in a child process (pos_db_tool) that
// kills itself with SIGKILL at a named step (POS_KILL_AT_STEP); then the program's own start
// runs on the station in a fresh process (pos_db_tool start: the steps before the login, the
// main connection, the schema upgrade, the exit's automatic backup). It must open the shop's
// data - the data before the restore or the restored backup, never an empty database, never a
// mix of both - and take a backup, leaving nothing of the interrupted run behind.
//
// The shop: tax rates 1 and 2; its backup was taken when it held rate 1 only.

#include "core/db/Database.h"
#include "core/maintenance/DatabaseCopy.h"
#include "core/maintenance/DatabaseRestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KillHarness {

// Where the shop's database lives and who runs the tills.
enum class Setup {
    Embedded,                 // data.db in the station folder, the program's own engine
    ServerReadme,             // the README's several-tills set-up: a folder the server owns and
                              // writes (770), the file 660, the till a user of the firebird group
    ServerCannotWriteFolder,  // the server may use the file but not create files beside it
};

inline QStringList rates(Database& db) {
    QStringList ids;
    for (const QVariant& id : db.column(QStringLiteral("SELECT ID FROM SHUI_LV_BIAO ORDER BY ID")))
        ids << id.toString();
    return ids;
}

inline bool openEmbedded(Database& db, const QString& file, QString* error) {
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings s;
    s.file = file;
    return db.open(s, error);
}

// The tax rates in a database file, read from a copy so the file itself is not touched.
inline QStringList ratesIn(const QString& file) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("probe.db"));
    if (!QFile::copy(file, copy))
        return {QStringLiteral("(cannot copy %1)").arg(file)};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Database db(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString error;
    if (!openEmbedded(db, copy, &error))
        return {QStringLiteral("(does not open: %1)").arg(error)};
    return rates(db);
}

// The shop's database and its backup, made once per test program.
class Shop {
public:
    Shop() {
        m_database = m_dir.filePath(QStringLiteral("shop.db"));
        m_backup = m_dir.filePath(QStringLiteral("shop.bak"));
        QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), m_database);
        QFile::setPermissions(m_database, QFile::ReadOwner | QFile::WriteOwner);
        Database db(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QString error;
        if (!openEmbedded(db, m_database, &error))
            qFatal("cannot open the shop: %s", qPrintable(error));
        db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, SHUI_LV) VALUES (1, 1)"));
        if (!Copy_Database_File(db, m_backup, &error))
            qFatal("cannot back up the shop: %s", qPrintable(error));
        db.exec(QStringLiteral("INSERT INTO SHUI_LV_BIAO (ID, SHUI_LV) VALUES (2, 2)"));
    }
    const QString& database() const { return m_database; }
    const QString& backup() const { return m_backup; }

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_backup;
};

struct Run {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QStringList lines;  // standard output
    QString errors;     // standard error
    QString line(const QString& prefix) const {
        for (const QString& l : lines) {
            if (l.startsWith(prefix + u' '))
                return l.mid(prefix.size() + 1);
        }
        return QString();
    }
    bool has(const QString& prefix) const {
        for (const QString& l : lines) {
            if (l.startsWith(prefix + u' ') || l == prefix)
                return true;
        }
        return false;
    }
};

// One station with a copy of the shop, set up as `setup` says.
class Station {
public:
    Station(Setup setup, const Shop& shop) : m_setup(setup) {
        QFile::setPermissions(m_base.path(), QFile::permissions(m_base.path()) | QFile::ReadOther |
                                                 QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        m_home = m_base.filePath(QStringLiteral("station"));
        QDir(m_home).mkpath(QStringLiteral("privates"));
        QDir(m_home).mkpath(QStringLiteral("backups"));
        m_lockDir = m_base.filePath(QStringLiteral("firebird-lock"));
        QDir().mkpath(m_lockDir);
        const QString folder = setup == Setup::Embedded ? m_home : m_base.filePath(QStringLiteral("shop"));
        QDir().mkpath(folder);
        m_database = folder + QStringLiteral("/data.db");
        m_backup = m_home + QStringLiteral("/backups/20260101_000000.bak");
        QFile::copy(shop.database(), m_database);
        QFile::copy(shop.backup(), m_backup);
        // The station as the login leaves it: this computer, the database's file.
        QFile ini(m_home + QStringLiteral("/privates/connection.ini"));
        const QByteArray content =
            "[Connection]\r\nIp=\r\nPort=3050\r\nFile=" + QFile::encodeName(m_database) + "\r\n";
        if (ini.open(QIODevice::WriteOnly))
            ini.write(content);
        ini.close();
        if (setup != Setup::Embedded)
            giveToTills(folder);
    }

    Setup setup() const { return m_setup; }
    const QString& home() const { return m_home; }
    const QString& database() const { return m_database; }
    const QString& backup() const { return m_backup; }
    QString exitCopy() const { return m_home + QStringLiteral("/exit/shoppos.db"); }

    // The tool as a till of this station runs it.
    Run tool(const QStringList& args, const QString& killStep = QString(),
             bool failAfterFirstRename = false) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A till of its own user has an engine lock folder of its own.
        if (m_setup != Setup::Embedded)
            env.insert(QStringLiteral("FIREBIRD_LOCK"), m_lockDir);
        env.remove(QStringLiteral("POS_KILL_AT_STEP"));
        if (!killStep.isEmpty())
            env.insert(QStringLiteral("POS_KILL_AT_STEP"), killStep);
        if (failAfterFirstRename)
            env.insert(QStringLiteral("POS_FAIL_AFTER_FIRST_RENAME"), QStringLiteral("1"));
        if (m_setup == Setup::Embedded)
            env.insert(QStringLiteral("POS_LOCAL_MODE"), QStringLiteral("embedded"));
        p.setProcessEnvironment(env);
        const QString tool = qEnvironmentVariable("POS_DB_TOOL");
        if (m_setup == Setup::Embedded) {
            p.start(tool, args);
        } else {
            p.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                    QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                QStringLiteral("--groups=firebird"), tool} +
                        args);
        }
        Run r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        r.status = p.exitStatus();
        r.code = p.exitCode();
        r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    Run start() const { return tool({QStringLiteral("start"), m_home}); }

    // Files of an interrupted run: everything beside the database but the database and the
    // files kept by restores, everything in the backup folders but whole backups.
    QStringList strays() const {
        QStringList found;
        const QDir folder = QFileInfo(m_database).absoluteDir();
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (name != QFileInfo(m_database).fileName() && !name.endsWith(QStringLiteral(".old")))
                found << name;
        }
        for (const QString& dir :
             QStringList{m_home + QStringLiteral("/backups"), m_home + QStringLiteral("/exit")}) {
            for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
                if (!name.endsWith(QStringLiteral(".bak")) && name != QStringLiteral("shoppos.db"))
                    found << name;
            }
        }
        return found;
    }

private:
    // The database's folder and file for the server, the station for the till's user.
    void giveToTills(const QString& folder) const {
        const passwd* server = getpwnam("firebird");
        const passwd* till = getpwnam("nobody");
        const group* firebirdGroup = getgrnam("firebird");
        if (!server || !till || !firebirdGroup)
            qFatal("needs the users firebird and nobody");
        const auto own = [](const QString& path, uid_t uid, gid_t gid, mode_t mode) {
            if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0 ||
                ::chmod(QFile::encodeName(path).constData(), mode) != 0)
                qFatal("cannot give %s away", qPrintable(path));
        };
        own(m_database, server->pw_uid, firebirdGroup->gr_gid, 0660);
        if (m_setup == Setup::ServerReadme)
            own(folder, server->pw_uid, firebirdGroup->gr_gid, 0770);
        else
            own(folder, till->pw_uid, firebirdGroup->gr_gid, 0755);
        for (const QString& path :
             QStringList{m_home, m_home + QStringLiteral("/privates"), m_home + QStringLiteral("/backups"),
                         m_home + QStringLiteral("/privates/connection.ini"), m_backup, m_lockDir})
            own(path, till->pw_uid, till->pw_gid, QFileInfo(path).isDir() ? 0755 : 0644);
    }

    Setup m_setup;
    QTemporaryDir m_base{QDir::tempPath() + QStringLiteral("/pos-kill-XXXXXX")};
    QString m_home;
    QString m_lockDir;
    QString m_database;
    QString m_backup;
};

// The steps of a restore where it is killed, which data the start must then open: the
// shop as it was (undone) or the backup (finished), and what the start then says it found
// and did (nothing when the restore was not interrupted).
inline void restoreSteps() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("failAfterFirstRename");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("notice");
    const QString before = QStringLiteral("1,2");
    const QString restored = QStringLiteral("1");
    const QString unchanged =
        QStringLiteral("上次的数据恢复在复制并检查备份文件时中断了，数据库@DB@没有改变。");
    const QString undone = QStringLiteral("，没有恢复任何数据：原来的数据库@DB@已恢复使用。");
    const QString detaching = QStringLiteral("上次的数据恢复在断开数据库的连接时中断了") + undone;
    const QString swapping = QStringLiteral("上次的数据恢复在用备份替换数据库文件时中断了");
    const QString finished =
        swapping + QStringLiteral("，现在已经完成：数据库@DB@是恢复的备份，原来的数据库保存在@DB@.");
    const QString copyRemoved = QStringLiteral("备份的副本@DB@.restore已删除。");
    QTest::newRow("not killed") << QString() << false << restored << QString();
    QTest::newRow("copying the backup")
        << QStringLiteral("copy:half") << false << before << unchanged + copyRemoved;
    QTest::newRow("backup proved") << QStringLiteral("restore:proved") << false << before
                                   << unchanged + copyRemoved;
    QTest::newRow("detaching") << QStringLiteral("restore:detaching") << false << before
                               << detaching + copyRemoved;
    QTest::newRow("shut down, before the first rename")
        << QStringLiteral("restore:shut-down") << false << before << detaching + copyRemoved;
    QTest::newRow("swap announced") << QStringLiteral("restore:swapping") << false << before
                                    << swapping + undone + copyRemoved;
    QTest::newRow("between the renames")
        << QStringLiteral("restore:first-rename") << false << restored << finished;
    QTest::newRow("after the renames")
        << QStringLiteral("restore:second-rename") << false << restored << finished;
    QTest::newRow("back on line") << QStringLiteral("restore:online") << false << restored << finished;
    QTest::newRow("reopened") << QStringLiteral("restore:reopened") << false << restored << finished;
    QTest::newRow("putting the old file back")
        << QStringLiteral("restore:putting-back") << true << before
        << QStringLiteral("上次的数据恢复在放回原来的数据库时中断了") + undone + copyRemoved;
}

// The steps of a backup where it is killed; `replaced`: the file under the backup's name is
// the new copy afterwards (the next start finishes a copy that was whole); `notice`: what the
// start then says it found and did.
inline void backupSteps() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("notice");
    const QString half = QStringLiteral(
        "上次的备份在复制数据库时中断了，没有完成：复制了一半的文件@COPY@.part已删除，"
        "@COPY@仍是以前的备份。");
    QTest::newRow("not killed") << QString() << true << QString();
    QTest::newRow("locked") << QStringLiteral("backup:locked") << false
                            << QStringLiteral(
                                   "上次的备份在复制数据库时中断了，没有完成：@COPY@仍是以前的备份。");
    // A copy that was whole when the backup was killed is finished, and said to be.
    const QString whole = QStringLiteral(
        "上次的备份在数据库复制完整之后、修复副本之前中断了，现在已经完成：@COPY@是新的备份。");
    const QString ready =
        QStringLiteral("上次的备份在把完整的副本改名为@COPY@时中断了，现在已经完成：这个文件是新的备份。");
    QTest::newRow("copying") << QStringLiteral("copy:half") << false << half;
    QTest::newRow("copied, still locked") << QStringLiteral("backup:copied") << true << whole;
    QTest::newRow("unlocked") << QStringLiteral("backup:unlocked") << true << whole;
    QTest::newRow("fixed up") << QStringLiteral("backup:fixed") << true << ready;
    QTest::newRow("ready to replace") << QStringLiteral("backup:ready") << true << ready;
    // The copy had taken the name: nothing was lost, nothing to say.
    QTest::newRow("replaced") << QStringLiteral("backup:replaced") << true << QString();
}

// The start's notices as one text (each printed on a line of its own).
inline QString notices(const Run& start) {
    QStringList found;
    for (const QString& l : start.lines) {
        if (l.startsWith(QStringLiteral("notice ")))
            found << l.mid(7);
    }
    return found.join(u'\n');
}

// Whether the start said `expected`, where @DB@ and @COPY@ stand for the database's and the
// backup's paths and a text ending in "@DB@." for a kept file's name (its time varies).
inline bool saysAsExpected(const QString& said, QString expected, const QString& database,
                           const QString& copy) {
    expected.replace(QStringLiteral("@COPY@"), copy);
    if (expected.endsWith(QStringLiteral("@DB@."))) {
        expected.replace(QStringLiteral("@DB@"), database);
        return said.startsWith(expected) && said.endsWith(Kept_Suffix + QStringLiteral("。"));
    }
    return said == expected.replace(QStringLiteral("@DB@"), database);
}

// A restore killed at `step`, then the start: the shop's data as `expected` says, a backup.
inline void restoreKilled(Setup setup, const Shop& shop, const QString& step, bool failAfterFirstRename,
                          const QString& expected, const QString& notice) {
    Station station(setup, shop);
    const Run killed =
        station.tool({QStringLiteral("restore"), QString(), station.database(), station.backup()}, step,
                     failAfterFirstRename);
    if (step.isEmpty()) {
        QVERIFY2(killed.status == QProcess::NormalExit && killed.code == 0, qPrintable(killed.errors));
    } else {
        QVERIFY2(killed.status == QProcess::CrashExit,
                 qPrintable(QStringLiteral("not killed: ") + killed.errors));
    }

    const Run start = station.start();
    QVERIFY2(start.code == 0, qPrintable(start.lines.join(u'\n') + killed.errors));
    QCOMPARE(start.line(QStringLiteral("rates")), expected);
    QCOMPARE(start.line(QStringLiteral("backup-state")), QStringLiteral("0"));
    // The start says what it found and did whenever a restore had been interrupted.
    QVERIFY2(saysAsExpected(notices(start), notice, station.database(), QString()),
             qPrintable(notices(start)));
    if (setup == Setup::ServerCannotWriteFolder) {
        QVERIFY2(start.line(QStringLiteral("backup-failed")).startsWith(QStringLiteral("备份失败：")),
                 qPrintable(start.lines.join(u'\n')));
    } else {
        const QString backup = start.line(QStringLiteral("backup"));
        QVERIFY2(!backup.isEmpty(), qPrintable(start.lines.join(u'\n')));
        QCOMPARE(ratesIn(backup).join(u','), expected);
    }
    QCOMPARE(station.strays(), QStringList());
}

// A backup over an earlier file of the same name killed at `step`, then the start.
inline void backupKilled(Setup setup, const Shop& shop, const QString& step, bool replaced,
                         const QString& notice) {
    Station station(setup, shop);
    // The earlier exit copy: the shop's backup.
    QDir().mkpath(QFileInfo(station.exitCopy()).absolutePath());
    QVERIFY(QFile::copy(shop.backup(), station.exitCopy()));
    if (setup != Setup::Embedded) {
        const passwd* till = getpwnam("nobody");
        for (const QString& path : {QFileInfo(station.exitCopy()).absolutePath(), station.exitCopy()})
            QVERIFY(::chown(QFile::encodeName(path).constData(), till->pw_uid, till->pw_gid) == 0);
    }
    const Run killed =
        station.tool({QStringLiteral("backup"), QString(), station.database(), station.exitCopy()}, step);
    if (setup == Setup::ServerCannotWriteFolder) {
        // The lock is refused before anything is copied.
        QCOMPARE(killed.code, 1);
        QVERIFY2(killed.errors.startsWith(QStringLiteral("备份失败：")), qPrintable(killed.errors));
    } else if (step.isEmpty()) {
        QVERIFY2(killed.status == QProcess::NormalExit && killed.code == 0, qPrintable(killed.errors));
    } else {
        QVERIFY2(killed.status == QProcess::CrashExit,
                 qPrintable(QStringLiteral("not killed: ") + killed.errors));
    }
    // The name always holds a whole database: the earlier copy until the new one is complete.
    const bool copied = setup != Setup::ServerCannotWriteFolder;
    const bool replacedBeforeTheKill =
        copied && (step.isEmpty() || step == QStringLiteral("backup:replaced"));
    QCOMPARE(ratesIn(station.exitCopy()).join(u','),
             replacedBeforeTheKill ? QStringLiteral("1,2") : QStringLiteral("1"));
    const bool newCopy = copied && replaced;

    const Run start = station.start();
    QVERIFY2(start.code == 0, qPrintable(start.lines.join(u'\n')));
    QCOMPARE(start.line(QStringLiteral("rates")), QStringLiteral("1,2"));
    QCOMPARE(start.line(QStringLiteral("backup-state")), QStringLiteral("0"));
    QVERIFY2(
        saysAsExpected(notices(start), copied ? notice : QString(), station.database(), station.exitCopy()),
        qPrintable(notices(start)));
    QCOMPARE(ratesIn(station.exitCopy()).join(u','), newCopy ? QStringLiteral("1,2") : QStringLiteral("1"));
    if (setup != Setup::ServerCannotWriteFolder)
        QCOMPARE(ratesIn(start.line(QStringLiteral("backup"))).join(u','), QStringLiteral("1,2"));
    QCOMPARE(station.strays(), QStringList());
}

}  // namespace KillHarness
