// A till whose database file is its own opened it with its own engine (no server answered when
// it started). Once a Firebird server on this computer answers, the till moves to it within
// seconds, at a moment when nothing waits for an answer: the sale on screen stays and is paid
// through the server, the sale paid before is there, and another till logs in meanwhile.
#include "PaymentFixture.h"
#include "core/logic/LoginCheck.h"
#include "core/windows/Tform_main.h"
#include "support/PrivateServer.h"

#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class ServerMoveTest : public QObject {
    Q_OBJECT
private slots:
    void saleOnScreenStaysWhenTheTillMovesToItsServer();

private:
    // Pays the sale on screen in cash through the payment window.
    static void payCash(PaymentFixture& f, const QString& amount);
};

void ServerMoveTest::payCash(PaymentFixture& f, const QString& amount) {
    int shown = 0;
    QTimer::singleShot(0, qApp, [amount, &shown] {
        auto* pay = qobject_cast<Tform_payment*>(QApplication::activeModalWidget());
        if (!pay)
            return;
        ++shown;
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, amount);
        PaymentFixture::key(pay, Qt::Key_Return);
    });
    Press_Key(f.window->Edit_Barcode, Qt::Key_End);
    QCOMPARE(shown, 1);
    QTRY_VERIFY(!f.context.windows().find(u"form_payment"_s));
}

void ServerMoveTest::saleOnScreenStaysWhenTheTillMovesToItsServer() {
    QVERIFY2(PrivateServer::Unavailable().isEmpty(), qPrintable(PrivateServer::Unavailable()));
    PrivateServer server;
    PaymentFixture f;
    f.addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 3, 1, 100, u"瓶"_s);
    f.addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 5, 2, 50, u"袋"_s);
    // The station's own file; this computer's server is to listen on the private server's port.
    Database& db = f.context.db();
    db.close();
    f.t.db().close();
    IniFile ini(f.t.paths().path(u"Privates\\connection.ini"_s));
    QVERIFY(ini.writeString(u"Connection"_s, u"Port"_s, QString::number(server.port())));
    f.context.setLocalMode(Database::LocalMode::Auto);
    Tform_main main(f.context);
    QVERIFY(main.openAndShow());
    QVERIFY(db.isEmbedded());
    QVERIFY(f.open());
    f.window->lineEntry().itemSearch().waitForIndex();
    f.scan(u"6901234567892"_s);
    payCash(f, u"3"_s);
    f.scan(u"6901234567892"_s);
    f.scan(u"6920202888883"_s);
    QCOMPARE(f.window->engine().lines().count(), 2);

    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(!db.isEmbedded() && db.isOpen(), 60000);
    QCOMPARE(f.window->engine().lines().count(), 2);
    QCOMPARE(f.window->Edit_Total->text(), u"8.00"_s);
    const std::unique_ptr<Database> till = server.connect(u"another-till"_s, f.t.file());
    QCOMPARE(LoginCheck::Check_Login(*till, u"admin"_s, QString()).kind, LoginCheck::Outcome::Success);
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 1);

    payCash(f, u"10"_s);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(till->scalar(u"SELECT SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO"_s).toDouble(), 11.0);
    QCOMPARE(till->scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 98.0);
    delete f.window;
}

QTEST_MAIN(ServerMoveTest)
#include "server_move_test.moc"
