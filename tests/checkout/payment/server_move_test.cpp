// A till whose database file is its own opened it with its own engine (no server answered when
// it started). Once a Firebird server on this computer answers, the till moves to it within
// seconds, at a moment when nothing waits for an answer: the sale on screen stays and is paid
// through the server, the sale paid before is there, and another till logs in meanwhile. When
// that server is gone again, the till goes on with its own engine: the sale on screen stays, and
// a payment whose commit the server's end cut off is stored once.
#include "PaymentFixture.h"
#include "core/logic/LoginCheck.h"
#include "core/windows/Tform_main.h"
#include "support/PrivateServer.h"

#include <QSqlError>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// When the server on this computer goes while the till works through it.
enum class Gone {
    Idle,          // between two scans
    BeforeCommit,  // as a payment's commit is sent: nothing is stored
    AfterCommit,   // once the payment is stored, its answer lost with the server
};
Q_DECLARE_METATYPE(Gone)

class ServerMoveTest : public QObject {
    Q_OBJECT
private slots:
    void saleOnScreenStaysWhenTheTillMovesToItsServer();
    void tillGoesOnAloneWhenItsServerIsGone_data();
    void tillGoesOnAloneWhenItsServerIsGone();

private:
    // Pays the sale on screen in cash through the payment window (left with Esc when it is not
    // paid); `beforeEnter` runs with the amount typed, right before Enter.
    static void payCash(PaymentFixture& f, const QString& amount,
                        const std::function<void()>& beforeEnter = {});
    // A till whose file is its own, its main window shown.
    struct Till {
        PrivateServer server;
        PaymentFixture f;
        Tform_main main{f.context};
    };
    // The till opens its own file (no server answers on its port), sells one bottle of water,
    // rings up water and noodles (8.00), and moves to its server once it is started; none when
    // a step failed.
    static std::unique_ptr<Till> sellThenMoveToServer();
    static void sellThenMoveToServer(Till& till);
};

void ServerMoveTest::payCash(PaymentFixture& f, const QString& amount,
                             const std::function<void()>& beforeEnter) {
    int shown = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto* pay = qobject_cast<Tform_payment*>(QApplication::activeModalWidget());
        if (!pay)
            return;
        ++shown;
        PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, amount);
        if (beforeEnter)
            beforeEnter();
        PaymentFixture::key(pay, Qt::Key_Return);
        // Not paid (the cashier was told why): the window is left as a cashier leaves it.
        if (pay->isVisible())
            PaymentFixture::key(pay, Qt::Key_Escape);
    });
    Press_Key(f.window->Edit_Barcode, Qt::Key_End);
    QCOMPARE(shown, 1);
    QTRY_VERIFY(!f.context.windows().find(u"form_payment"_s));
}

std::unique_ptr<ServerMoveTest::Till> ServerMoveTest::sellThenMoveToServer() {
    if (!PrivateServer::Unavailable().isEmpty()) {
        QTest::qFail(qPrintable(PrivateServer::Unavailable()), __FILE__, __LINE__);
        return nullptr;
    }
    auto till = std::make_unique<Till>();
    sellThenMoveToServer(*till);
    if (QTest::currentTestFailed())
        return nullptr;
    return till;
}

void ServerMoveTest::sellThenMoveToServer(Till& till) {
    PaymentFixture& f = till.f;
    PrivateServer& server = till.server;
    f.addItem(1, u"6901234567892"_s, u"农夫山泉饮用天然水"_s, 3, 1, 100, u"瓶"_s);
    f.addItem(2, u"6920202888883"_s, u"康师傅红烧牛肉面"_s, 5, 2, 50, u"袋"_s);
    // The station's own file; this computer's server is to listen on the private server's port.
    Database& db = f.context.db();
    db.close();
    f.t.db().close();
    IniFile ini(f.t.paths().path(u"Privates\\connection.ini"_s));
    QVERIFY(ini.writeString(u"Connection"_s, u"Port"_s, QString::number(server.port())));
    f.context.setLocalMode(Database::LocalMode::Auto);
    QVERIFY(till.main.openAndShow());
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
}

void ServerMoveTest::saleOnScreenStaysWhenTheTillMovesToItsServer() {
    const std::unique_ptr<Till> moved = sellThenMoveToServer();
    if (!moved)
        return;
    PaymentFixture& f = moved->f;
    const std::unique_ptr<Database> till = moved->server.connect(u"another-till"_s, f.t.file());
    QCOMPARE(LoginCheck::Check_Login(*till, u"admin"_s, QString()).kind, LoginCheck::Outcome::Success);
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 1);

    payCash(f, u"10"_s);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(till->scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(till->scalar(u"SELECT SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO"_s).toDouble(), 11.0);
    QCOMPARE(till->scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 98.0);
    delete f.window;
}

void ServerMoveTest::tillGoesOnAloneWhenItsServerIsGone_data() {
    QTest::addColumn<Gone>("gone");
    QTest::newRow("server gone between two scans") << Gone::Idle;
    QTest::newRow("server gone as the payment's commit is sent") << Gone::BeforeCommit;
    QTest::newRow("server gone once the payment is stored, its answer lost") << Gone::AfterCommit;
}

void ServerMoveTest::tillGoesOnAloneWhenItsServerIsGone() {
    QFETCH(Gone, gone);
    const std::unique_ptr<Till> moved = sellThenMoveToServer();
    if (!moved)
        return;
    PaymentFixture& f = moved->f;
    PrivateServer& server = moved->server;
    Database& db = f.context.db();
    QString amount = u"10"_s;
    double due = 8.0;
    if (gone == Gone::Idle) {
        server.kill();
        f.scan(u"6920202888883"_s);
        QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.messages.join(u"\n----\n")));
        QCOMPARE(f.window->Edit_Total->text(), u"13.00"_s);
        amount = u"15"_s;
        due = 13.0;
    }
    const int lines = int(f.window->engine().lines().count());
    // The payment's own commit is cut (the first after Enter).
    bool cut = false;
    const auto cutPayment = [&] {
        db.setCommitHook([&](Database::CommitStep step) {
            if (cut || step != (gone == Gone::BeforeCommit ? Database::CommitStep::Before
                                                           : Database::CommitStep::After))
                return;
            cut = true;
            server.kill();
            if (gone == Gone::AfterCommit)
                throw DbError(Database::Outcome_Unknown_Text,
                              QSqlError(u"Error reading data from the connection."_s, QString(),
                                        QSqlError::ConnectionError),
                              true);
        });
    };
    payCash(f, amount, gone == Gone::Idle ? std::function<void()>() : cutPayment);
    db.setCommitHook({});
    QCOMPARE(cut, gone != Gone::Idle);
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.messages.join(u"\n----\n")));
    QVERIFY(db.isOpen() && db.isEmbedded());
    QCOMPARE(f.window->engine().lines().count(), 0);
    // The sale before the move and this one, each once, under numbers of their own.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(DISTINCT LIU_SHUI_HAO) FROM ZHI_FU_BIAO"_s).toInt(), 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM XIAO_SHOU_BIAO"_s).toInt(), 1 + lines);
    QCOMPARE(db.scalar(u"SELECT SUM(SHI_SHOU_JIN_E) FROM XIAO_SHOU_BIAO"_s).toDouble(), 3.0 + due);
    QCOMPARE(db.scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 1"_s).toDouble(), 98.0);
    QCOMPARE(db.scalar(u"SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = 2"_s).toDouble(),
             gone == Gone::Idle ? 48.0 : 49.0);
    delete f.window;
}

QTEST_MAIN(ServerMoveTest)
#include "server_move_test.moc"
