#include "core/maintenance/DatabaseCopy.h"
#include "support/CopyFault.h"
#include "support/ServerDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

int backupState(Database& db) {
    return db.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt();
}

QProcess* dbTool(const QStringList& args) {
    auto* p = new QProcess;
    p->setProgram(QString::fromLocal8Bit(qgetenv("POS_DB_TOOL")));
    p->setArguments(args);
    return p;
}

}  // namespace

// Backups of the database host's database through the Firebird server on loopback.
class BackupServerTest : public QObject {
    Q_OBJECT
private slots:
    // The server cannot create its delta file beside the database: the backup says why at
    // once, copies nothing and leaves the database as it was.
    void lockRefusedByTheServerFailsAtOnce() {
        ServerDb shop;
        auto db = shop.connectHost();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("copy.bak"));
        QString error;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Copy_Database_File(*db, target, &error));
        // Refused, not waited on: the bound only tells an answer from a hang.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(error.startsWith(QStringLiteral("备份失败：")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("delta")), qPrintable(error));
        QVERIFY(QDir(out.path()).isEmpty());
        QCOMPARE(backupState(*db), 0);
        // The exit copy's next statement still works on the same connection.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 1);
    }

    void serverFolderTheServerCanWrite() {
        ServerDb shop;
        shop.giveFolderToServer();
        auto db = shop.connectHost();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("copy.bak"));
        QString error;
        QVERIFY2(Copy_Database_File(*db, target, &error), qPrintable(error));
        QCOMPARE(backupState(*db), 0);
        QCOMPARE(Copy_Fault(target), QString());
    }

    // A copy killed half-way leaves the database in backup mode; the next backup ends that
    // mode and succeeds.
    void backupKilledHalfWayThenRunAgain() {
        ServerDb shop;
        shop.giveFolderToServer();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("copy.bak"));
        std::unique_ptr<QProcess> killed(
            dbTool({QStringLiteral("backup"), QString(), shop.file(), target, QStringLiteral("50")}));
        killed->start();
        QVERIFY(killed->waitForFinished(60000));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(target));

        auto db = shop.connectHost();
        QCOMPARE(backupState(*db), 1);
        QString error;
        QVERIFY2(Copy_Database_File(*db, target, &error), qPrintable(error));
        QCOMPARE(backupState(*db), 0);
        QVERIFY(!QFile::exists(shop.file() + QStringLiteral(".delta")));
        QCOMPARE(Copy_Fault(target), QString());
    }

    // A program whose user cannot read the server's database file says so.
    void userWhoCannotReadTheFile() {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (getuid() != 0 || setpriv.isEmpty() || !getpwnam("nobody"))
            QSKIP("needs root and setpriv to run the copy as another user");
        ServerDb shop;
        shop.giveFolderToServer();
        QTemporaryDir out;
        QFile::setPermissions(out.path(), QFile::permissions(out.path()) | QFile::WriteOther |
                                              QFile::ExeOther | QFile::ReadOther);
        QProcess tool;
        tool.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                             QStringLiteral("--clear-groups"), QString::fromLocal8Bit(qgetenv("POS_DB_TOOL")),
                             QStringLiteral("backup"), QString(), shop.file(),
                             out.filePath(QStringLiteral("copy.bak"))});
        QVERIFY(tool.waitForFinished(60000));
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY2(error.startsWith(QStringLiteral("备份失败：无法读取")), qPrintable(error));
        QVERIFY(QDir(out.path()).isEmpty());
        auto db = shop.connectHost();
        QCOMPARE(backupState(*db), 0);
    }
};

QTEST_GUILESS_MAIN(BackupServerTest)
#include "backup_server_test.moc"
