// The built program as the host of several tills (its database on this computer, served by the
// Firebird server): the server goes away while the till works and it cannot connect again at
// once (the cashier is told); the server is back before the program ends, with nothing run on
// the database in between. The exit copy and the automatic backup are still taken.
#include "ServerStation.h"
#include "XSession.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class ExitAfterLostServerTest : public QObject {
    Q_OBJECT
private slots:
    void exitCopyAfterTheServerCameBack_data();
    void exitCopyAfterTheServerCameBack();
};

void ExitAfterLostServerTest::exitCopyAfterTheServerCameBack_data() {
    QTest::addColumn<bool>("serverBack");
    QTest::newRow("server back: copied") << true;
    QTest::newRow("server still away: the owner is told") << false;
}

void ExitAfterLostServerTest::exitCopyAfterTheServerCameBack() {
    QFETCH(bool, serverBack);
    const QString program = qEnvironmentVariable("POS_PROGRAM");
    QVERIFY2(QFile::exists(program), "POS_PROGRAM does not name the built program");
    ServerDb shop;
    // The exit copy and the backup take the database's backup lock: the server writes beside it.
    shop.giveFolderToServer();
    CutProxy proxy;
    const quint16 port = proxy.port();

    // The host's station: this computer's server (through the proxy's port), the shop's file; the
    // automatic backup as a new station has it (daily, into its backups folder).
    QTemporaryDir station;
    const QString home = station.path();
    QVERIFY(QDir(home).mkpath(QStringLiteral("backups")));
    QVERIFY(QDir(home).mkpath(QStringLiteral("exit")));
    QVERIFY(Make_Server_Station(home, port, shop.file()));

    XSession x;
    QString error;
    QVERIFY2(x.start(QSize(1024, 768), &error), qPrintable(error));
    QProcessEnvironment env;
    env.insert(QStringLiteral("POS_EXIT_COPY_ROOT"), home + QStringLiteral("/exit"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("shoppos.prompts.info=true"));
    const QString log = home + QStringLiteral("/program.log");
    QVERIFY2(x.startProgram(program, {QStringLiteral("--home"), home}, log, env, &error), qPrintable(error));
    auto stop = qScopeGuard([&] { x.stopProgram(10000); });
    const auto said = [&]() -> QString { return x.lastError() + u'\n' + XSession::readText(log); };

    QVERIFY2(x.waitActive(QStringLiteral("^用户登陆")), qPrintable(said()));
    QVERIFY2(x.type(QStringLiteral("946")) && x.keys({QStringLiteral("Return")}), qPrintable(said()));
    QVERIFY2(x.waitActive(XSession::Main_Window), qPrintable(said()));

    // The server goes away: the till tells the cashier within seconds that it cannot reach it
    // (it tried to connect again), and the cashier closes the message.
    proxy.setRefusing(true);
    proxy.cutAll();
    QVERIFY2(x.waitActive(QStringLiteral("^错误")), qPrintable(said()));
    QVERIFY2(XSession::readText(log).contains(QStringLiteral("与数据库服务器的连接中断")),
             qPrintable(said()));
    QVERIFY2(x.keys({QStringLiteral("Return")}) && x.waitActive(XSession::Main_Window), qPrintable(said()));

    // The server is back (or not); the program ends (as at a desktop logout) without another
    // statement.
    proxy.setRefusing(!serverBack);
    QVERIFY2(x.stopProgram(), qPrintable(QStringLiteral("the program kept running: ") + said()));
    const int backups =
        int(QDir(home + QStringLiteral("/backups")).entryList({QStringLiteral("*.bak")}, QDir::Files).size());
    if (serverBack) {
        QVERIFY2(QFile::exists(home + QStringLiteral("/exit/shoppos.db")), qPrintable(said()));
        QCOMPARE(backups, 1);
    } else {
        // The server's port stays closed: once the server has let go of the file, this program's
        // own engine opens it again (the file is this computer's). Each copy is made, or the
        // owner is told that it was not; the program never ends silently without one.
        const QString text = XSession::readText(log);
        const bool told = text.contains(QStringLiteral("message|错误|退出时没有复制数据库")) ||
                          text.contains(QStringLiteral("message|错误|备份失败"));
        const bool copied = QFile::exists(home + QStringLiteral("/exit/shoppos.db"));
        QVERIFY2(told || (copied && backups == 1), qPrintable(said()));
        QVERIFY(backups <= 1);
    }
}

QTEST_GUILESS_MAIN(ExitAfterLostServerTest)
#include "exit_after_lost_server_test.moc"
