#include "core/base/IniFile.h"
#include "core/db/Database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
        QTemporaryDir home;
        QTemporaryDir copyRoot;
        const QString db = home.filePath(QStringLiteral("data.db"));
        QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("backups")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("receipts")));
        // The administrator logs in by himself; the remembered password is written back on
        // a successful login, which tells the test that the program is up.
        const QString loginIni = home.filePath(QStringLiteral("privates/login.ini"));
        IniFile ini(loginIni);
        ini.setCacheUpdates(true);
        ini.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin"));
        ini.writeBool(QStringLiteral("admin"), QStringLiteral("SavePassword"), true);
        ini.writeBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true);
        QVERIFY(ini.save());
        const QByteArray before = readAll(loginIni);
        // The server shortcut on the desktop, which the main window's first showing removes:
        // that tells the test that the program runs its main window.
        const QString shortcut = home.filePath(QStringLiteral("Desktop/启动服务器.desktop"));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
        {
            QFile f(shortcut);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), copyRoot.path());
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(qEnvironmentVariable("POS_PROGRAM"),
                      {QStringLiteral("--home"), home.path(), QStringLiteral("-minimized")});
        QVERIFY(program.waitForStarted());
        QDeadlineTimer up(120000);
        while ((readAll(loginIni) == before || QFile::exists(shortcut)) && !up.hasExpired() &&
               program.state() == QProcess::Running)
            QThread::msleep(50);
        QVERIFY2(readAll(loginIni) != before, "the program did not log in");
        QVERIFY2(!QFile::exists(shortcut), "the main window did not show");
        QVERIFY(program.state() == QProcess::Running);
        const QString scratch = home.filePath(QStringLiteral("receipts/items_list.txt"));
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY2(program.waitForFinished(120000), "the program kept running after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // The exit steps ran: scratch file deleted, exit copy and automatic backup taken.
        QVERIFY(!QFile::exists(scratch));
        QCOMPARE(QDir(copyRoot.path()).entryList({QStringLiteral("*.db")}, QDir::Files).size(), 1);
        QCOMPARE(QDir(home.filePath(QStringLiteral("backups"))).entryList({QStringLiteral("*.bak")}).size(),
                 1);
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
};

QTEST_GUILESS_MAIN(ProgramEndTest)
#include "program_end_test.moc"
