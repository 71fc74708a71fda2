// The built program on the shop's computer, started before the Firebird server there (the
// program starts with the desktop session, the server still starting or stopped a moment). It
// never keeps the file from the server: a host set up for several tills (its file the server's)
// waits for the server, saying so; a till whose file is its own opens it at once and moves to
// the server once it answers. Either way another till logs in once the server runs.
#include "core/db/Database.h"
#include "core/logic/LoginCheck.h"
#include "support/PrivateServer.h"
#include "support/ProgramStation.h"
#include "support/ServerDb.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>

class HostStartTest : public QObject {
    Q_OBJECT
private slots:
    void startedBeforeItsServer_data() {
        QTest::addColumn<bool>("serversFile");
        QTest::newRow("host of several tills: waits for its server") << true;
        QTest::newRow("one till: opens its file at once, moves to the server") << false;
    }
    void startedBeforeItsServer() {
        QFETCH(bool, serversFile);
        QVERIFY2(PrivateServer::Unavailable().isEmpty(), qPrintable(PrivateServer::Unavailable()));
        PrivateServer server;
        const QString file = server.copyTemplate(QStringLiteral("shop.db"));
        if (serversFile)
            Give_To_Server(file);
        ProgramStation host;
        QVERIFY(host.connectTo(QString(), server.port(), file));
        QVERIFY(host.start());
        const auto waiting = [&] { return host.log().contains("本机的数据库服务器没有运行"); };
        QVERIFY2(host.waitFor([&] { return host.loggedIn() || waiting(); }), host.log().constData());
        if (serversFile)
            QVERIFY2(!host.loggedIn(), "the host opened the shared file itself");

        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(host.waitFor([&] { return host.loggedIn(); }), host.log().constData());
        // Another till logs in: the host's program lets the server have the file (at once, or
        // within seconds of the server's answering).
        Database till(QUuid::createUuid().toString(QUuid::WithoutBraces));
        ConnectionSettings s;
        s.ip = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.file = file;
        const QDeadlineTimer moved(60000);
        while (!till.open(s, &error) && !moved.hasExpired())
            QThread::msleep(200);
        QVERIFY2(till.isOpen(), qPrintable(error + u'\n' + QString::fromUtf8(host.log())));
        QCOMPARE(LoginCheck::Check_Login(till, QStringLiteral("admin"), QString()).kind,
                 LoginCheck::Outcome::Success);
        till.close();

        // The host's program goes on through the server and ends with its exit copy.
        QProcess& program = host.program();
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(120000), "the program kept running after the signal");
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(host.exitCopies() == 1, host.log().constData());
    }
};

QTEST_GUILESS_MAIN(HostStartTest)
#include "host_start_test.moc"
