#include "ShellFixture.h"
#include "core/maintenance/DatabaseService.h"
#include "core/windows/Tform_login.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"
#include "support/WindowKeys.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        QVERIFY2(f.prompts.messages.first().contains(QStringLiteral("连接数据库服务器超时")),
                 qPrintable(f.prompts.messages.first()));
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
        auto* edit = login.findChild<QLineEdit*>(QStringLiteral("Edit_Login_Password"));
        edit->setFocus();
        Type_Keys(edit, QStringLiteral("946"));
        Press_Key(edit, Qt::Key_Return);
        QVERIFY2(f.prompts.messages.size() == 1, qPrintable(f.prompts.messages.join(u"\n----\n")));
        const QString message = f.prompts.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("主机上的数据库处于关闭状态：")) &&
                     message.contains(QStringLiteral("请先在主机（数据库所在的电脑）上启动收银程序")) &&
                     message.contains(QStringLiteral("shutdown")),
                 qPrintable(message));
        QVERIFY(login.isVisible());
        QVERIFY(f.context.session().Current_User_Code.isEmpty());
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
