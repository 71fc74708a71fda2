#pragma once

#include "core/db/Database.h"
#include "core/db/ServerProbe.h"
#include "support/OpenTestConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A Firebird server of the test's own, for tests that kill a server or start it again: the
// shared server on port 3050 serves every other test and is never stopped. It runs the
// system's server program (/usr/sbin/firebird, no guardian to start it again) as the test's
// user, on a free port of 127.0.0.1, with its own root folder (its firebird.conf naming the
// port, a copy of the system's security database, the engine's other files linked), its own
// lock folder and its own databases, which no other server opens.
class PrivateServer {
public:
    static constexpr int Answer_Deadline_Ms = 120000;
    static constexpr const char* Server_Program = "/usr/sbin/firebird";
    static constexpr const char* Security_Database = "/var/lib/firebird/3.0/system/security3.fdb";

    PrivateServer() {
        if (!m_dir.isValid())
            qFatal("no folder for the private server");
        m_port = freePort();
        const QDir dir(m_dir.path());
        for (const char* sub : {"root", "lock", "data"})
            dir.mkpath(QString::fromLatin1(sub));
        const QString root = dir.filePath(QStringLiteral("root"));
        const QString engine = engineFolder();
        for (const char* part : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf"})
            QFile::link(engine + u'/' + QLatin1StringView(part), root + u'/' + QLatin1StringView(part));
        // The program's database user is in the system's security database.
        const QString security = root + QStringLiteral("/security3.fdb");
        if (!QFile::copy(QString::fromLatin1(Security_Database), security))
            qFatal("cannot copy the security database (the private server runs as root)");
        writeText(root + QStringLiteral("/firebird.conf"),
                  QStringLiteral("RemoteBindAddress = 127.0.0.1\nRemoteServicePort = %1\n"
                                 "SecurityDatabase = %2\n")
                      .arg(m_port)
                      .arg(security));
        writeText(root + QStringLiteral("/databases.conf"),
                  QStringLiteral("security.db = %1\n").arg(security));
    }
    ~PrivateServer() { kill(); }

    // Why no private server can run here (empty when one can): it needs root, the system's
    // server program and its security database.
    static QString Unavailable() {
        if (::geteuid() != 0)
            return QStringLiteral("the private Firebird server needs root");
        if (!QFileInfo(QString::fromLatin1(Server_Program)).isExecutable())
            return QStringLiteral("no Firebird server program at ") + QLatin1StringView(Server_Program);
        if (!QFileInfo(QString::fromLatin1(Security_Database)).isReadable())
            return QStringLiteral("no Firebird security database at ") + QLatin1StringView(Security_Database);
        return QString();
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    quint16 port() const { return m_port; }

    // A copy of the test template database among the server's files.
    QString copyTemplate(const QString& name) const {
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("data/") + name);
        if (!QFile::copy(qEnvironmentVariable("POS_TEST_TEMPLATE_DB"), file))
            qFatal("cannot copy the template database");
        return file;
    }

    // Starts the server (again, on the same port, root and lock folders) and waits until it
    // answers an attach, not only on its port: the first attach of a server just started loads
    // its security database and plugins, which on a crowded machine takes longer than a till
    // waits for a connection. False, with what it wrote, when it ends or stays silent.
    bool start(QString* error = nullptr) {
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), QDir(m_dir.path()).filePath(QStringLiteral("root")));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(m_dir.path()).filePath(QStringLiteral("lock")));
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setWorkingDirectory(m_dir.path());
        m_process->start(QString::fromLatin1(Server_Program), {});
        const QDeadlineTimer deadline(Answer_Deadline_Ms);
        while (!answers() || !answersAttach()) {
            if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
                if (error)
                    *error = QStringLiteral("the private Firebird server does not answer on port %1: %2")
                                 .arg(m_port)
                                 .arg(QString::fromLocal8Bit(m_process->readAll()));
                kill();
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    // Ends the server at once (SIGKILL), as a crash does: nothing in its memory reaches the
    // files. Returns once the process is gone.
    void kill() {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(Answer_Deadline_Ms);
        }
        m_process.reset();
    }

    // A connection to `file` through this server, or through a proxy on `port` in front of it.
    std::unique_ptr<Database> connect(const QString& connectionName, const QString& file,
                                      quint16 port = 0) const {
        auto db = std::make_unique<Database>(connectionName);
        ConnectionSettings s;
        s.ip = QStringLiteral("127.0.0.1");
        s.port = port > 0 ? port : m_port;
        s.file = file;
        QString error;
        if (!Open_Test_Connection(*db, s, &error))
            qFatal("cannot reach the private server: %s", qPrintable(error));
        return db;
    }

    // Whether the server answers an attach to each of its databases (to a file it does not have
    // when it has none yet: any answer of the engine's, not of the network, will do).
    bool answersAttach() const {
        const QDir data(QDir(m_dir.path()).filePath(QStringLiteral("data")));
        QStringList files;
        for (const QString& name : data.entryList(QDir::Files))
            files << data.filePath(name);
        if (files.isEmpty())
            files << data.filePath(QStringLiteral("none.fdb"));
        for (const QString& file : files)
            if (Probe_Server_Database(QStringLiteral("127.0.0.1"), m_port, file, 30).network)
                return false;
        return true;
    }

    // Whether something accepts connections on the server's port.
    bool answers() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

private:
    // A port below the range the system hands out to outgoing connections, so that none of the
    // test's own connections takes it while the server is down between a kill and a start.
    static quint16 freePort() {
        for (int tries = 0; tries < 1000; ++tries) {
            const quint16 port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(port);
            const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (free)
                return port;
        }
        qFatal("no free port");
    }
    // The system's engine files (Debian keeps them under the library folder of the machine's
    // architecture).
    static QString engineFolder() {
        for (const QString& arch :
             QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(arch);
            if (QFile::exists(folder + QStringLiteral("/firebird.msg")))
                return folder;
        }
        qFatal("the Firebird engine's files are not installed");
    }
    static void writeText(const QString& path, const QString& text) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/pos-own-server-XXXXXX")};
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};
