// A station with an empty Ip works through the Firebird server on this computer while one answers
// and can open the file, and otherwise with its own engine. When that server is gone, a station
// whose file is its own goes on with its own engine at the next statement and moves back once the
// server answers again; a host's file (the server account's) stays the server's, and the host is
// told that the server is gone. The move's trials of the server never hold the cashier's keys: a
// server that takes the connection and never answers leaves every key to the event loop's next
// turn.
#include "core/app/LocalServerMove.h"
#include "core/db/Database.h"
#include "support/CutProxy.h"
#include "support/PrivateServer.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"
#include "support/WindowKeys.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class LocalServerMoveTest : public QObject {
    Q_OBJECT
private slots:
    void serverGoneWhileTheStationWorksThroughIt_data();
    void serverGoneWhileTheStationWorksThroughIt();
    void silentServerHoldsNoKeys();
};

void LocalServerMoveTest::serverGoneWhileTheStationWorksThroughIt_data() {
    QTest::addColumn<bool>("hostsFile");
    QTest::newRow("the station's own file: its own engine goes on") << false;
    QTest::newRow("a host's file, the server account's: left to the server") << true;
}

void LocalServerMoveTest::serverGoneWhileTheStationWorksThroughIt() {
    QFETCH(bool, hostsFile);
    QVERIFY2(PrivateServer::Unavailable().isEmpty(), qPrintable(PrivateServer::Unavailable()));
    PrivateServer server;
    const QString file = server.copyTemplate(u"shop.db"_s);
    if (hostsFile)
        Give_To_Server(file);
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    Database db(u"station"_s);
    db.setLocalMode(Database::LocalMode::Auto);
    ConnectionSettings s;
    s.port = server.port();
    s.file = file;
    QVERIFY2(db.open(s, &error), qPrintable(error));
    QVERIFY(!db.isEmbedded());
    LocalServerMove move(db);
    const QString employees = u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s;
    QCOMPARE(db.scalar(employees).toInt(), 1);

    server.kill();
    if (hostsFile) {
        try {
            db.scalar(employees);
            QFAIL("the host read its file without its server");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(Database::Connection_Lost_Text), qPrintable(e.message()));
        }
        QVERIFY(!db.isEmbedded());
    } else {
        // What it writes now is in its file.
        try {
            db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (900001, ?, 5)"_s,
                    {u"增值税"_s});
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(db.isEmbedded());
    }

    // The server back: the station works through it again (the host at its next statement, the
    // station of its own file within seconds), and another till reaches the file.
    QVERIFY2(server.start(&error), qPrintable(error));
    if (!hostsFile)
        QTRY_VERIFY_WITH_TIMEOUT(!db.isEmbedded() && db.isOpen(), 60000);
    QCOMPARE(db.scalar(employees).toInt(), 1);
    QVERIFY(!db.isEmbedded());
    const std::unique_ptr<Database> till = server.connect(u"another-till"_s, file);
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO WHERE MING_CHENG = ?"_s, {u"增值税"_s}).toInt(),
             hostsFile ? 0 : 1);
}

// The station started while a program on the server's port took connections and never answered
// (a server hung while starting): it opened its own file. Keys typed into a window while the move
// asks that server again and again each reach the window at the event loop's next turns.
void LocalServerMoveTest::silentServerHoldsNoKeys() {
    CutProxy silent;
    silent.setSilent(true);
    TestDb t;
    t.db().close();
    Database db(u"station"_s);
    db.setLocalMode(Database::LocalMode::Auto);
    ConnectionSettings s;
    s.port = silent.port();
    s.file = t.file();
    QString error;
    QVERIFY2(db.open(s, &error), qPrintable(error));
    QVERIFY(db.isEmbedded());

    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    const int before = silent.taken();
    LocalServerMove move(db);

    // A key is queued as the window system queues one typed while the program is busy, the
    // next once it has reached the box; the event loop's turns are counted meanwhile.
    constexpr int Most_Turns = 5;
    int turns = 0;
    int queuedAt = -1;
    int typed = 0;
    int longestWait = 0;
    QTimer turn;
    turn.setInterval(1);
    connect(&turn, &QTimer::timeout, &window, [&] {
        ++turns;
        if (queuedAt >= 0 && box->text().size() > typed) {
            typed = int(box->text().size());
            queuedAt = -1;
        }
        if (queuedAt < 0) {
            Queue_Key(box, Qt::Key_1);
            queuedAt = turns;
        }
        longestWait = qMax(longestWait, turns - queuedAt);
    });
    turn.start();
    // Each trial takes a connection for the port, one for the server's address and one for its
    // attach; a trial begins once the one before has ended: the fourth connection is the second
    // trial's.
    QTRY_VERIFY_WITH_TIMEOUT(silent.taken() >= before + 4 || longestWait > Most_Turns, 60000);
    turn.stop();
    QVERIFY2(
        longestWait <= Most_Turns,
        qPrintable(u"a key waited %1 turns of the event loop while the server was asked"_s.arg(longestWait)));
    QVERIFY(typed > 0);
    QVERIFY(db.isEmbedded());
}

QTEST_MAIN(LocalServerMoveTest)
#include "local_server_move_test.moc"
