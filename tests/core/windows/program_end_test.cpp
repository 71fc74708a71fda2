#include "core/db/Database.h"
#include "core/maintenance/DatabaseCopy.h"
#include "support/ProgramStation.h"

#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <memory>

namespace {

// A copy of the test database as the station's default database file.
QString stationDatabase(const ProgramStation& station) {
    const QString db = station.path(QStringLiteral("data.db"));
    if (!QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), db))
        qFatal("cannot copy the template database");
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    return db;
}

}  // namespace

// The real program, ended by a real signal while it runs.
class ProgramEndTest : public QObject {
    Q_OBJECT
private slots:
    void signalEndsTheProgramWithTheExitSteps_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgramWithTheExitSteps() {
        QFETCH(int, signalNumber);
        ProgramStation station;
        const QString db = stationDatabase(station);
        QVERIFY(station.start());
        QVERIFY2(station.waitFor([&] { return station.loggedIn(); }), station.log().constData());
        const QString scratch = station.path(QStringLiteral("receipts/items_list.txt"));
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        QProcess& program = station.program();
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY2(program.waitForFinished(120000), "the program kept running after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // The exit steps ran: scratch file deleted, exit copy and automatic backup taken.
        QVERIFY(!QFile::exists(scratch));
        QCOMPARE(station.exitCopies(), 1);
        QCOMPARE(station.backups(), 1);
        // The database is intact and out of backup mode.
        QVERIFY(!QFile::exists(db + QStringLiteral(".delta")));
        Database check(QUuid::createUuid().toString(QUuid::WithoutBraces));
        check.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = db;
        QString error;
        QVERIFY2(check.open(s, &error), qPrintable(error));
        QCOMPARE(check.scalar(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt(), 0);
        QCOMPARE(check.scalar(QStringLiteral("SELECT COUNT(*) FROM YUAN_GONG_BIAO")).toInt(), 1);
    }

    // Two programs on the database's computer ending at once: the second's exit copy waits for
    // the first one's backup (here the test holds the lock of the file's copies, as that
    // program does), saying so, and is then made; so is its automatic backup. It ended at once
    // without them ("备份失败：另一个备份正在进行，请稍后再试。").
    void exitCopyWaitsForAnotherProgramsBackup() {
        ProgramStation station;
        const QString db = stationDatabase(station);
        QVERIFY(station.start());
        QVERIFY2(station.waitFor([&] { return station.loggedIn(); }), station.log().constData());

        std::unique_ptr<QLockFile> otherCopy = Lock_Database_Copies(db);
        QVERIFY(otherCopy);
        QProcess& program = station.program();
        ::kill(pid_t(program.processId()), SIGTERM);
        const auto waiting = [&] { return station.log().contains("progress|退出|另一个程序正在备份数据库"); };
        QVERIFY2(station.waitFor(waiting), station.log().constData());
        otherCopy.reset();

        QVERIFY2(program.waitForFinished(120000), "the program kept running");
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!station.log().contains("备份失败"), station.log().constData());
        QCOMPARE(station.exitCopies(), 1);
        QCOMPARE(station.backups(), 1);
    }
};

QTEST_GUILESS_MAIN(ProgramEndTest)
#include "program_end_test.moc"
