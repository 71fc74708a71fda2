// The built program started on a station whose restore was killed: its start finishes or
// undoes the restore (telling the user in a message box, answered with Enter), logs in by
// itself, and then ends on SIGTERM as at a desktop logout, with the exit copy and the automatic
// backup taken. The engine brought on line for the restore must not have taken the signal.
#include "XSession.h"
#include "core/base/IniFile.h"
#include "core/maintenance/KillHarness.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

using namespace KillHarness;

class SignalAfterRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void endsOnSignalAfterTheRecovery_data();
    void endsOnSignalAfterTheRecovery();
    void endsOnSignalWhileTheStartTells();

private:
    std::unique_ptr<Shop> m_shop;
    std::unique_ptr<XSession> m_x;
    bool m_server = false;
};

void SignalAfterRecoveryTest::initTestCase() {
    QVERIFY2(QFile::exists(qEnvironmentVariable("POS_PROGRAM")),
             "POS_PROGRAM does not name the built program");
    m_shop = std::make_unique<Shop>();
    m_x = std::make_unique<XSession>();
    QString error;
    QVERIFY2(m_x->start(QSize(1024, 768), &error), qPrintable(error));
    m_server = getuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// A kill at each step of the restore's journal, and the host of several tills.
void SignalAfterRecoveryTest::endsOnSignalAfterTheRecovery_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("failAfterFirstRename");
    QTest::addColumn<QString>("rates");  // the data the program opens and copies
    QTest::newRow("copying") << false << QStringLiteral("copy:half") << false << QStringLiteral("1,2");
    QTest::newRow("detaching: undone, back on line")
        << false << QStringLiteral("restore:shut-down") << false << QStringLiteral("1,2");
    QTest::newRow("swapping: finished, back on line")
        << false << QStringLiteral("restore:first-rename") << false << QStringLiteral("1");
    QTest::newRow("putting back: undone, back on line")
        << false << QStringLiteral("restore:putting-back") << true << QStringLiteral("1,2");
    QTest::newRow("server: undone, back on line")
        << true << QStringLiteral("restore:shut-down") << false << QStringLiteral("1,2");
}

void SignalAfterRecoveryTest::endsOnSignalAfterTheRecovery() {
    QFETCH(bool, server);
    QFETCH(QString, step);
    QFETCH(bool, failAfterFirstRename);
    QFETCH(QString, rates);
    if (server && !m_server)
        QSKIP("needs root and setpriv to run the tills as a user of the firebird group");
    Station station(server ? Setup::ServerReadme : Setup::Embedded, *m_shop);
    const Run killed =
        station.tool({QStringLiteral("restore"), QString(), station.database(), station.backup()}, step,
                     failAfterFirstRename);
    QVERIFY2(killed.status == QProcess::CrashExit,
             qPrintable(QStringLiteral("not killed: ") + killed.errors));

    // The administrator logs in by himself.
    IniFile login(station.home() + QStringLiteral("/privates/login.ini"));
    login.setCacheUpdates(true);
    login.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("admin"));
    login.writeBool(QStringLiteral("admin"), QStringLiteral("SavePassword"), true);
    login.writeBool(QStringLiteral("admin"), QStringLiteral("AutoLogin"), true);
    QVERIFY(login.save());
    QTemporaryDir exitRoot;
    QProcessEnvironment env;
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitRoot.path());
    const QString log = exitRoot.filePath(QStringLiteral("program.log"));
    QString error;
    QVERIFY2(m_x->startProgram(qEnvironmentVariable("POS_PROGRAM"),
                               {QStringLiteral("--home"), station.home(), QStringLiteral("-minimized")}, log,
                               env, &error),
             qPrintable(error));
    auto stop = qScopeGuard([&] { m_x->stopProgram(10000); });
    const auto said = [&] {
        QString text = m_x->lastError();
        text += u'\n';
        text += XSession::readText(log);
        return text;
    };

    // The start says what it found and did; Enter closes the message.
    QVERIFY2(m_x->waitActive(QStringLiteral("^提示")), qPrintable(said()));
    QVERIFY2(m_x->keys({QStringLiteral("Return")}), qPrintable(said()));
    QVERIFY2(m_x->waitActive(XSession::Main_Window), qPrintable(said()));

    QVERIFY2(m_x->stopProgram(), qPrintable(QStringLiteral("the program kept running: ") + said()));
    const QString output = XSession::readText(log);
    QVERIFY2(!output.contains(QStringLiteral("termination signals are not handled")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("备份失败")), qPrintable(output));
    // The exit copy and the automatic backup hold the data the program opened.
    const QString exitCopy = exitRoot.filePath(QStringLiteral("shoppos.db"));
    QVERIFY2(QFile::exists(exitCopy), qPrintable(output));
    QCOMPARE(ratesIn(exitCopy).join(u','), rates);
    QStringList backups = QDir(station.home() + QStringLiteral("/backups"))
                              .entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    backups.removeAll(QFileInfo(station.backup()).fileName());
    QCOMPARE(backups.size(), 1);
    QCOMPARE(ratesIn(station.home() + QStringLiteral("/backups/") + backups.first()).join(u','), rates);
    // Nothing of the restore or the backups is left (the program's own files beside).
    const QStringList strays =
        station.strays().filter(QRegularExpression(QStringLiteral("^data\\.db|\\.part")));
    QCOMPARE(strays, QStringList());
}

// A logout while the start's message waits for an answer ends the program without one.
void SignalAfterRecoveryTest::endsOnSignalWhileTheStartTells() {
    Station station(Setup::Embedded, *m_shop);
    const Run killed =
        station.tool({QStringLiteral("restore"), QString(), station.database(), station.backup()},
                     QStringLiteral("copy:half"));
    QVERIFY2(killed.status == QProcess::CrashExit,
             qPrintable(QStringLiteral("not killed: ") + killed.errors));
    QTemporaryDir exitRoot;
    QProcessEnvironment env;
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), exitRoot.path());
    const QString log = exitRoot.filePath(QStringLiteral("program.log"));
    QString error;
    QVERIFY2(m_x->startProgram(qEnvironmentVariable("POS_PROGRAM"),
                               {QStringLiteral("--home"), station.home()}, log, env, &error),
             qPrintable(error));
    auto stop = qScopeGuard([&] { m_x->stopProgram(10000); });
    QVERIFY2(m_x->waitActive(QStringLiteral("^提示")), qPrintable(m_x->lastError()));
    QVERIFY2(m_x->stopProgram(),
             qPrintable(QStringLiteral("the program kept running: ") + XSession::readText(log)));
    QCOMPARE(ratesIn(station.database()).join(u','), QStringLiteral("1,2"));
}

QTEST_GUILESS_MAIN(SignalAfterRecoveryTest)
#include "signal_after_recovery_test.moc"
