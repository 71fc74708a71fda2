#include "ShellFixture.h"
#include "core/db/Transaction.h"
#include "core/logic/LoginCheck.h"
#include "core/maintenance/DatabaseService.h"
#include "core/windows/Tform_login.h"
#include "support/CutProxy.h"
#include "support/LockWait.h"
#include "support/PrivateServer.h"
#include "support/QueuedEvents.h"
#include "support/ServerDb.h"
#include "support/WindowKeys.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void writeConnection(ShellFixture& f, const QString& ip, const QString& port, const QString& file) {
    IniFile ini(f.t.paths().path(QStringLiteral("Privates\\connection.ini")));
    ini.setCacheUpdates(true);
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("Ip"), ip);
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("Port"), port);
    ini.writeString(QStringLiteral("Connection"), QStringLiteral("File"), file);
    QVERIFY(ini.save());
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// The initial password typed into the login window and Enter pressed, as a cashier does.
void logIn(Tform_login& login) {
    auto* edit = login.findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
    edit->setFocus();
    Type_Keys(edit, QStringLiteral("946"));
    Press_Key(edit, Qt::Key_Return);
}

bool onLoginPage(const Tform_login& login) {
    return login.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentWidget() ==
           login.findChild<QWidget*>(QStringLiteral("TabSheet_User"));
}

// A port on loopback that takes connections into its queue and never answers.
class SilentServer {
public:
    SilentServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            qFatal("no loopback port");
        m_port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A server text as a till shows it: the reason in Chinese first, with what to do, then the
// engine's words under their heading; none of the hints about starting a server here.
void Check_Server_Text(const QString& message, const QString& reason, const QString& toDo) {
    const qsizetype technical = message.indexOf(QStringLiteral("\n技术信息："));
    QVERIFY2(message.startsWith(reason), qPrintable(message));
    QVERIFY2(technical > 0 && message.left(technical).contains(toDo), qPrintable(message));
    const QString words = message.mid(technical + 6).trimmed();
    QVERIFY2(!words.isEmpty() && !message.left(technical).contains(words.section(u'\n', 0, 0)),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("初次使用前")) &&
                 !message.contains(QStringLiteral("服务器连接不正确")),
             qPrintable(message));
}

// The login window opened, the initial password typed and Enter pressed, on a station whose
// login fails: the one message the login gave (the hints that a computer without a server of its
// own gets when the window opens are left out), and whether the user tab stayed in front. The
// window stays open, no one logged in.
void Failed_Login(ShellFixture& f, QString* message, bool* userPage) {
    Tform_login login(f.context, false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(Run_Queued_Events());
    f.prompts.messages.clear();
    logIn(login);
    QVERIFY2(f.prompts.messages.size() == 1, qPrintable(f.prompts.messages.join(u"\n----\n")));
    *message = f.prompts.messages.first();
    *userPage = onLoginPage(login);
    QVERIFY(login.isVisible());
    QVERIFY(f.context.session().Current_User_Code.isEmpty());
}

}  // namespace

// The login's connection step: what failed is said, a silent server is given up within the
// timeout, a bad port counts as the default one.
class LoginConnectTest : public QObject {
    Q_OBJECT
private slots:
    void serverThatNeverAnswers() {
        ShellFixture f;
        SilentServer server;
        writeConnection(f, QStringLiteral("127.0.0.1"), QString::number(server.port()),
                        QStringLiteral("/srv/shop/data.db"));
        f.context.setLocalMode(Database::LocalMode::Auto);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // The window's events are handled while the connection waits.
        bool painted = false;
        QTimer::singleShot(1000, &login, [&] { painted = true; });
        QElapsedTimer clock;
        clock.start();
        login.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
        const qint64 elapsed = clock.elapsed();
        // The connection's own time-out, not the system's (minutes): the bound only tells them apart.
        QVERIFY2(elapsed < 60000, qPrintable(QString::number(elapsed)));
        QVERIFY(painted);
        QVERIFY(login.isVisible());
        QCOMPARE(f.prompts.messages.size(), 1);
        // It runs: told as not answering, not as one to start.
        Check_Server_Text(
            f.prompts.messages.first(),
            QStringLiteral("本机的数据库服务器没有应答（地址127.0.0.1，端口%1）").arg(server.port()),
            QStringLiteral("请重新启动本机的Firebird数据库服务器"));
        QVERIFY2(!f.prompts.messages.first().contains(QStringLiteral("没有运行")),
                 qPrintable(f.prompts.messages.first()));
    }

    // A till whose server (on this computer or on the host named by its address) is not there,
    // takes the connection and never answers, or has no such file: the reason in Chinese, what
    // to do, the engine's words under their heading, as every other server text.
    void serverNotThereOrWithoutTheFile_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("away");  // 0 nothing on the port, 1 silent, 2 closes at once, 3 no such file
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("toDo");
        QTest::newRow("this computer's server not running")
            << u"127.0.0.1"_s << 0 << u"本机的数据库服务器没有运行（地址127.0.0.1，端口%1）"_s
            << u"请启动本机的Firebird数据库服务器"_s;
        QTest::newRow("the host's server not running")
            << u"127.0.0.2"_s << 2 << u"主机127.0.0.2上的数据库服务器没有运行（端口%1）"_s
            << u"请在主机上启动Firebird数据库服务器"_s;
        QTest::newRow("the host's server never answers")
            << u"127.0.0.2"_s << 1 << u"主机127.0.0.2上的数据库服务器没有应答（端口%1）：它接受了连接"_s
            << u"请在主机上重新启动Firebird数据库服务器"_s;
        QTest::newRow("the host's server has no such file")
            << u"127.0.0.2"_s << 3 << u"主机127.0.0.2上的数据库服务器打不开数据库文件/srv/no-shop/data.db。"_s
            << u"请检查连接设置中的数据库文件是不是主机上的路径"_s;
    }
    void serverNotThereOrWithoutTheFile() {
        QFETCH(QString, ip);
        QFETCH(int, away);
        QFETCH(QString, reason);
        QFETCH(QString, toDo);
        auto proxy = std::make_unique<CutProxy>(3050, ip == u"127.0.0.2" ? 0x7F000002 : INADDR_LOOPBACK);
        const quint16 port = proxy->port();
        if (away == 0)
            proxy.reset();  // nothing listens there now
        else if (away == 1)
            proxy->setSilent(true);
        else if (away == 2)
            proxy->setRefusing(true);
        ShellFixture f;
        writeConnection(f, ip, QString::number(port), u"/srv/no-shop/data.db"_s);
        f.context.setLocalMode(Database::LocalMode::Auto);
        QString message;
        bool userPage = false;
        Failed_Login(f, &message, &userPage);
        if (QTest::currentTestFailed())
            return;
        Check_Server_Text(message, reason.contains(u"%1") ? reason.arg(port) : reason, toDo);
    }

    // A damaged database file: the engine's reason, not the hint about the IP address; the
    // file is not touched.
    void damagedDatabaseFile() {
        ShellFixture f;
        const QString damaged = f.t.paths().path(QStringLiteral("damaged.db"));
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            out.write(QByteArray::number(i * 7919 % 65536, 16));
        out.close();
        const QByteArray before = fileHash(damaged);
        writeConnection(f, QString(), QStringLiteral("3050"), damaged);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
        QCOMPARE(f.prompts.messages.size(), 1);
        const QString message = f.prompts.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("打开数据库失败：")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("请检查IP地址")), qPrintable(message));
        QCOMPARE(fileHash(damaged), before);
    }

    // A till of another computer (no server of its own) while the host's database is shut down,
    // as a restore killed on the host leaves it: the message says to start the host's till,
    // not to start a server here.
    void hostsDatabaseShutDown() {
        ServerDb shop;
        QString error;
        QVERIFY2(DatabaseService::Shutdown(QStringLiteral("localhost"), 3050, shop.file(), &error),
                 qPrintable(error));
        auto online = qScopeGuard(
            [&] { DatabaseService::Bring_Online(QStringLiteral("localhost"), 3050, shop.file(), nullptr); });
        ShellFixture f;
        CutProxy host(3050, 0x7F000002);
        writeConnection(f, QStringLiteral("127.0.0.2"), QString::number(host.port()), shop.file());
        f.context.setLocalMode(Database::LocalMode::Auto);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // Opening the window on a computer without a server of its own gives the hints about
        // starting one, as always.
        QTRY_COMPARE(f.prompts.messages.size(), 1);
        f.prompts.messages.clear();
        logIn(login);
        QVERIFY2(f.prompts.messages.size() == 1, qPrintable(f.prompts.messages.join(u"\n----\n")));
        const QString message = f.prompts.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("主机上的数据库处于关闭状态：")) &&
                     message.contains(QStringLiteral("请先在主机（数据库所在的电脑）上启动收银程序")) &&
                     message.contains(QStringLiteral("shutdown")),
                 qPrintable(message));
        QVERIFY(login.isVisible());
        QVERIFY(f.context.session().Current_User_Code.isEmpty());
    }

    // Tills started together log in as the same employee: the login time one writes meets the
    // other's, not yet committed. The login waits for the other till and logs in (it showed
    // "记录正被其他收银台修改" and stayed at the login window).
    void sameEmployeeOnAnotherTillAtOnce() {
        ServerDb shop;
        ShellFixture f;
        writeConnection(f, QStringLiteral("127.0.0.1"), QStringLiteral("3050"), shop.file());
        f.context.setLocalMode(Database::LocalMode::Auto);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));

        // The other till has written the employee's login time; it commits once this till's
        // write waits for it.
        std::atomic<bool> updated = false, loggedIn = false, waited = false;
        QString failure;
        QThread* other = QThread::create([&] {
            try {
                auto db = shop.connectTill(QStringLiteral("other-till"));
                Transaction tx(*db);
                db->exec(QStringLiteral("UPDATE YUAN_GONG_BIAO SET KAI_SHI_SHI_JIAN = ? WHERE DAI_MA = ?"),
                         {QStringLiteral("08:00:00"), QStringLiteral("admin")});
                updated = true;
                waited = Wait_Until_Waiting(
                    *shop.connectTill(QStringLiteral("observer")), [&] { return loggedIn.load(); },
                    QStringLiteral("KAI_SHI_SHI_JIAN"));
                tx.commit();
            } catch (const DbError& e) {
                failure = e.message();
            }
        });
        other->start();
        QTRY_VERIFY_WITH_TIMEOUT(updated || other->isFinished(), 120000);
        logIn(login);
        loggedIn = true;
        QVERIFY(other->wait(120000));
        delete other;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(waited, "the login did not wait for the other till");
        QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.messages.join(u"\n----\n")));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(f.context.session().Current_User_Code, QStringLiteral("admin"));
        // This till's time, written after the other's.
        QCOMPARE(shop.connectTill(QStringLiteral("check"))
                     ->scalar(QStringLiteral("SELECT KAI_SHI_SHI_JIAN FROM YUAN_GONG_BIAO WHERE DAI_MA = ?"),
                              {QStringLiteral("admin")})
                     .toString(),
                 f.context.session().Login_Time);
    }

    // The host set up for several tills, started before its server: it never opens the file
    // itself (the server could then not open it for the other tills). The login page says that
    // the server does not answer, a login asked for meanwhile waits, and goes on by itself
    // within seconds of the server's answering; another till then logs in too.
    void hostWaitsForItsServer() {
        PrivateServer server;
        const QString file = server.copyTemplate(QStringLiteral("shop.db"));
        ShellFixture f;
        writeConnection(f, QString(), QString::number(server.port()), file);
        // What a file of the server's account makes of Auto.
        f.context.setLocalMode(Database::LocalMode::ServerOnly);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto* notice = login.findChild<QLabel*>(QStringLiteral("Label_Server_Wait"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        // The address and port it asks, which the server's settings must match.
        QVERIFY2(
            notice->text().startsWith(
                QStringLiteral("本机的数据库服务器没有运行（地址127.0.0.1，端口%1）").arg(server.port())),
            qPrintable(notice->text()));
        logIn(login);
        QVERIFY(login.isVisible());
        QVERIFY(notice->isVisible());
        QVERIFY(onLoginPage(login));
        QCOMPARE(f.prompts.messages, QStringList());

        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(login.result(), int(QDialog::Accepted), 60000);
        QCOMPARE(f.context.session().Current_User_Code, QStringLiteral("admin"));
        QCOMPARE(f.prompts.messages, QStringList());
        QVERIFY2(f.context.openMainConnection(&error), qPrintable(error));
        QVERIFY(!f.context.db().isEmbedded());
        const std::unique_ptr<Database> till = server.connect(QStringLiteral("another-till"), file);
        QCOMPARE(LoginCheck::Check_Login(*till, QStringLiteral("admin"), QString()).kind,
                 LoginCheck::Outcome::Success);
    }

    // A server on this computer that takes the connection and never answers: the host set up
    // for several tills names it as a till of this computer does, in the same words (to be
    // restarted, not started), and the login asked for waits on its page.
    void hostTellsAHungServerAsATillDoes() {
        SilentServer server;
        QString tills;
        {
            ShellFixture f;
            writeConnection(f, u"127.0.0.1"_s, QString::number(server.port()), u"/srv/shop/data.db"_s);
            f.context.setLocalMode(Database::LocalMode::Auto);
            bool userPage = false;
            Failed_Login(f, &tills, &userPage);
            if (QTest::currentTestFailed())
                return;
            tills = tills.section(u"\n技术信息："_s, 0, 0);
        }
        ShellFixture f;
        writeConnection(f, QString(), QString::number(server.port()), u"/srv/shop/data.db"_s);
        f.context.setLocalMode(Database::LocalMode::ServerOnly);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto* notice = login.findChild<QLabel*>(u"Label_Server_Wait"_s);
        QVERIFY(notice);
        logIn(login);
        QVERIFY(notice->isVisible());
        const QString text = notice->text();
        QVERIFY2(
            text.startsWith(u"本机的数据库服务器没有应答（地址127.0.0.1，端口%1）"_s.arg(server.port())) &&
                text.contains(u"请重新启动本机的Firebird数据库服务器"_s) && !text.contains(u"请启动本机"_s),
            qPrintable(text));
        QVERIFY2(!tills.isEmpty() && text.startsWith(tills), qPrintable(tills + u"\n----\n"_s + text));
        QVERIFY(login.isVisible());
        QVERIFY(onLoginPage(login));
        QCOMPARE(f.prompts.messages, QStringList());
    }

    // A till refused by the server because another program opened the file with its own engine
    // (the host's till started before its server, or set to another port than the server's) is
    // told so in Chinese on its login page: when the host's till moves to the server (its port
    // is the one this till asked), and what to check on the host; the engine's words follow.
    // Its connection settings are right.
    void fileHeldByTheHostsProgram() {
        ServerDb shop;
        Database hostsProgram(QStringLiteral("hosts-program"));
        hostsProgram.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings own;
        own.file = shop.file();
        QString error;
        QVERIFY2(hostsProgram.open(own, &error), qPrintable(error));
        ShellFixture f;
        writeConnection(f, QStringLiteral("127.0.0.1"), QStringLiteral("3050"), shop.file());
        f.context.setLocalMode(Database::LocalMode::Auto);
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        logIn(login);
        QVERIFY2(f.prompts.messages.size() == 1, qPrintable(f.prompts.messages.join(u"\n----\n")));
        const QString message = f.prompts.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("主机上的收银程序正在独自使用数据库文件")),
                 qPrintable(message));
        QVERIFY2(
            !message.contains(QStringLiteral("主机上的收银程序会在数据库服务器响应后几秒内自动改用服务器")),
            qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("主机上收银程序的连接设置中的端口是3050")) &&
                     message.contains(QStringLiteral(
                         "请在主机上确认数据库服务器已经启动、收银程序连接设置中的端口是3050")),
                 qPrintable(message));
        const qsizetype technical = message.indexOf(QStringLiteral("\n技术信息："));
        QVERIFY2(technical > 0 && message.indexOf(QStringLiteral("already opened"), technical) > technical,
                 qPrintable(message));
        QVERIFY(onLoginPage(login));
        QVERIFY(login.isVisible());
        QVERIFY(f.context.session().Current_User_Code.isEmpty());
    }

    // The server answers but may not read or write the database file (its folder is not the
    // server's to enter): the host's till and another computer's are told so in Chinese first,
    // with the README's set-up step, and the other till what to check on the host; the engine's
    // words follow under their heading. The login page stays, as the settings are right.
    void serverMayNotReadTheFile_data() {
        QTest::addColumn<bool>("host");
        QTest::newRow("the host's own till") << true;
        QTest::newRow("another computer's till") << false;
    }
    void serverMayNotReadTheFile() {
        QFETCH(bool, host);
        // A folder of the test's user alone: the server runs as its own user.
        QTemporaryDir folder;
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString file = folder.filePath(QStringLiteral("shop.db"));
        QVERIFY(QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), file));
        ShellFixture f;
        std::unique_ptr<CutProxy> otherComputer;
        if (host) {
            writeConnection(f, QString(), QStringLiteral("3050"), file);
            // What a file of the server's account makes of Auto.
            f.context.setLocalMode(Database::LocalMode::ServerOnly);
        } else {
            otherComputer = std::make_unique<CutProxy>(3050, 0x7F000002);
            writeConnection(f, QStringLiteral("127.0.0.2"), QString::number(otherComputer->port()), file);
            f.context.setLocalMode(Database::LocalMode::Auto);
        }
        QString message;
        bool userPage = false;
        Failed_Login(f, &message, &userPage);
        if (QTest::currentTestFailed())
            return;
        const QString reason = host ? QStringLiteral("本机的数据库服务器无法读写数据库文件")
                                    : QStringLiteral("主机127.0.0.2上的数据库服务器无法读写数据库文件");
        QVERIFY2(message.startsWith(reason + file), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("README中“One till or several”一节的第4步")),
                 qPrintable(message));
        if (!host)
            QVERIFY2(message.contains(QStringLiteral("请在主机上检查")), qPrintable(message));
        const qsizetype technical = message.indexOf(QStringLiteral("\n技术信息："));
        QVERIFY2(technical > 0 && message.indexOf(QStringLiteral("Permission denied"), technical) > technical,
                 qPrintable(message));
        QVERIFY(userPage);
    }

    void portThatIsNotANumber() {
        ShellFixture f;
        writeConnection(f, QString(), QStringLiteral("30x50"), f.t.file());
        Tform_login login(f.context, false);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
        QCOMPARE(f.prompts.messages, QStringList());
        QCOMPARE(f.context.session().Current_User_Code, QStringLiteral("admin"));
        QCOMPARE(ConnectionSettings::read(f.t.paths()).port, ConnectionSettings::Default_Port);
    }
};

QTEST_MAIN(LoginConnectTest)
#include "login_connect_test.moc"
