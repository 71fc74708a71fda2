#include "core/db/Database.h"

#include "core/db/DatabaseHeader.h"
#include "core/db/EmbeddedEngine.h"
#include "core/db/IscApi.h"
#include "core/db/KeptReads.h"
#include "core/db/ServerProbe.h"
#include "core/db/StatementWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <utility>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Generator_Error = QStringLiteral("生成子加1错误");

// The driver's own words (English) are for a technician: they follow the sentence a shop
// reads, under a heading of their own.
QString With_Technical_Text(const QString& sentence, const QStringList& technical) {
    QStringList kept;
    for (const QString& text : technical) {
        if (!text.trimmed().isEmpty())
            kept << text.trimmed();
    }
    return kept.isEmpty() ? sentence : sentence + QStringLiteral("\n技术信息：") + kept.join(u'\n');
}

// A server refused the file because another program opened it with its own engine: on a shop's
// network that is the host's till, started before its server or set to another port than the
// server's (it then never moves to the server).
QString Held_By_Another_Program_Text(int port) {
    return QStringLiteral(
               "主机上的收银程序正在独自使用数据库文件（它没有通过数据库服务器打开文件），其他收银机暂时"
               "无法登陆。主机上收银程序的连接设置中的端口是%"
               "1（本收银机连接数据库服务器所用的端口）时，它会在"
               "数据库服务器响应后几秒内自动改用服务器，请稍后再登陆；如果一直如此，请在主机上确认数据库"
               "服务器已经启动、收银程序连接设置中的端口是%1，然后在主机上退出收银程序，再重新启动它。")
        .arg(port);
}

// The server answered but may not read or write the file: the database or its folder is not
// the server account's, as the README's set-up for several tills makes it (its step 4).
QString Server_File_Denied_Text(const QString& configuredHost, const QString& file) {
    if (Database::hostIsLocal(configuredHost))
        return QStringLiteral(
                   "本机的数据库服务器无法读写数据库文件%1：服务器以用户firebird运行，没有读写这个文件或它"
                   "所在文件夹的权限。请按说明文件README中“One till or several”一节的第4步，把数据库放进"
                   "数据库服务器拥有、可以写的文件夹（例如 chown -R firebird:firebird /srv/shop、chmod 770 "
                   "/srv/shop、chmod 660 /srv/shop/data.db），然后重新登陆。")
            .arg(file);
    return QStringLiteral(
               "主机%1上的数据库服务器无法读写数据库文件%2：服务器没有读写这个文件或它所在文件夹的权限。"
               "请在主机上检查：数据库文件和它所在的文件夹属于数据库服务器的用户firebird，并且可以读写"
               "（见说明文件README中“One till or several”一节的第4步）。设置好后再登陆。")
        .arg(configuredHost.trimmed(), file);
}

// This computer's server that took no connection, or took one and did not answer within the
// time-out (hung): one text for a till of this computer and for the host of several tills.
QString Local_Server_Text(const QString& host, int port, bool hung) {
    if (hung)
        return QStringLiteral(
                   "本机的数据库服务器没有应答（地址%1，端口%2）：它在%3秒内没有回应，可能正忙或已停止"
                   "响应。请稍后再登陆；如果一直如此，请重新启动本机的Firebird数据库服务器（sudo "
                   "systemctl restart firebird3.0）。")
            .arg(host, QString::number(port), QString::number(Connect_Timeout_Seconds));
    return QStringLiteral(
               "本机的数据库服务器没有运行（地址%1，端口%2）：这个端口上没有数据库服务器接受连接。"
               "请启动本机的Firebird数据库服务器（sudo systemctl start firebird3.0），并确认它"
               "监听的端口（firebird.conf中的RemoteServicePort）与连接设置中的端口%2一致，然后"
               "再登陆。")
        .arg(host, QString::number(port));
}

// A server that was not reached when a connection was first opened: what the till knows of
// the reason (nothing took the connection; it was taken and not answered; the computer did not
// answer at all), what to do about it, and the engine's words. `host` is the address asked.
QString Server_Unreachable_Text(const QString& configuredHost, const QString& host, int port,
                                const ServerProbeResult& probe) {
    const QString technical = probe.engineText.trimmed().isEmpty()
                                  ? QStringLiteral("no answer from %1/%2 within %3 s")
                                        .arg(host)
                                        .arg(port)
                                        .arg(Connect_Timeout_Seconds)
                                  : probe.engineText;
    const QString seconds = QString::number(Connect_Timeout_Seconds);
    QString sentence;
    if (Database::hostIsLocal(configuredHost)) {
        sentence = Local_Server_Text(host, port, probe.timedOut);
    } else if (probe.timedOut && probe.unreachable) {
        sentence = QStringLiteral(
                       "主机%1没有应答（端口%2）：%3秒内连不上这台电脑。请检查主机已经开机、网络连接正常、"
                       "连接设置中的服务器IP正确，然后再登陆。")
                       .arg(configuredHost.trimmed(), QString::number(port), seconds);
    } else if (probe.timedOut) {
        sentence = QStringLiteral(
                       "主机%1上的数据库服务器没有应答（端口%2）：它接受了连接，但在%3秒内没有回应，可能"
                       "正忙或已停止响应。请稍后再登陆；如果一直如此，请在主机上重新启动Firebird数据库"
                       "服务器。")
                       .arg(configuredHost.trimmed(), QString::number(port), seconds);
    } else {
        sentence = QStringLiteral(
                       "主机%1上的数据库服务器没有运行（端口%2）：主机上这个端口没有数据库服务器接受连接。"
                       "请在主机上启动Firebird数据库服务器，并确认它监听的端口与连接设置中的端口%2一致、"
                       "连接设置中的服务器IP正确，然后再登陆。")
                       .arg(configuredHost.trimmed(), QString::number(port));
    }
    return With_Technical_Text(sentence, {technical});
}

// The server answered but did not open the file (none at that path, or not a database).
QString Server_Cannot_Open_Text(const QString& configuredHost, const QString& file) {
    if (Database::hostIsLocal(configuredHost))
        return QStringLiteral(
                   "本机的数据库服务器打不开数据库文件%1。请检查连接设置中的数据库文件路径是否正确、"
                   "文件是否存在并且完好，然后再登陆。")
            .arg(file);
    return QStringLiteral(
               "主机%1上的数据库服务器打不开数据库文件%2。请检查连接设置中的数据库文件是不是主机上的"
               "路径（例如/srv/shop/data.db），并在主机上确认这个文件存在并且完好，然后再登陆。")
        .arg(configuredHost.trimmed(), file);
}

bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'$')
            return false;
    }
    return true;
}

bool isRead(const QString& sql) {
    static const QRegularExpression read(QStringLiteral(R"(^\s*(select|with)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

bool isText(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<QString>();
}

// Characters as the engine counts them: a pair of surrogates is one.
qsizetype engineChars(const QString& text) {
    return text.size() -
           std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

}  // namespace

bool DbError::isUpdateConflict() const {
    return ::isUpdateConflict(m_sqlError);
}

bool isUpdateConflict(const QSqlError& error) {
    const QString text = error.databaseText().toLower() + u' ' + error.driverText().toLower();
    return error.nativeErrorCode() == u"-913" || text.contains(u"update conflicts with concurrent update") ||
           text.contains(u"deadlock") || text.contains(u"lock conflict");
}

bool DbError::isConnectionLost() const {
    return ::isConnectionLost(m_sqlError);
}

bool isConnectionLost(const QSqlError& error) {
    const QString text = error.databaseText().toLower() + u' ' + error.driverText().toLower();
    for (const char* sign : {"shutdown", "connection lost", "from the connection", "to the connection",
                             "network request", "connection rejected", "broken pipe", "connection reset"}) {
        if (text.contains(QLatin1StringView(sign)))
            return true;
    }
    return false;
}

QString Engine_Error_Text(const DbError& error) {
    const QSqlError& e = error.sqlError();
    const QString text = (e.databaseText() + u' ' + e.driverText() + u' ' + error.message()).toLower();
    QString sentence = QStringLiteral("数据库操作失败：");
    if (text.contains(u"string right truncation") || text.contains(u"string truncation"))
        sentence = QStringLiteral("输入的内容超过了字段允许的长度。");
    else if (text.contains(u"unique key") || text.contains(u"attempt to store duplicate value"))
        sentence = QStringLiteral("输入的值与已有记录重复。");
    else if (isUpdateConflict(e))
        sentence = QStringLiteral("记录正被其他收银台修改，请稍后重试。");
    else if (error.outcomeUnknown())
        sentence = Database::Outcome_Unknown_Text;
    else if (error.isConnectionLost())
        sentence = Database::Connection_Lost_Text;
    return sentence + u'\n' + error.message();
}

QString Shown_Error_Text(const DbError& error) {
    const QString& m = error.message();
    if (!m.isEmpty() && m.front().script() == QChar::Script_Han)
        return m;
    return Engine_Error_Text(error);
}

// Attaches may run on several threads at once (a trial attach beside the window thread's):
// the first to begin keeps the program's handlers, the last to end puts them back.
struct KeepSignalHandlers::Saved {
    static constexpr int Signals[3] = {SIGTERM, SIGINT, SIGHUP};
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static inline int keepers = 0;
    static inline struct sigaction actions[3];
};

KeepSignalHandlers::KeepSignalHandlers() {
    const std::lock_guard lock(Saved::mutex());
    if (Saved::keepers++ == 0) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(Saved::Signals[i], nullptr, &Saved::actions[i]);
    }
}

KeepSignalHandlers::~KeepSignalHandlers() {
    const std::lock_guard lock(Saved::mutex());
    if (--Saved::keepers == 0) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(Saved::Signals[i], &Saved::actions[i], nullptr);
    }
}

Money toMoney(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Money>())
        return *static_cast<const Money*>(value.constData());
    if (!value.isValid() || value.isNull())
        return Money();
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return Money::fromDouble(value.toDouble());
        case QMetaType::QString:
            return Money::parseOrZero(value.toString());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return Money::fromUnits(value.toLongLong());
        default:
            if (value.metaType() == QMetaType::fromType<Money>())
                return value.value<Money>();
            return Money::fromDouble(value.toDouble());
    }
}

QVariant moneyValue(Money m) {
    // The driver multiplies by 10^4 and may cut toward zero; a quarter unit of margin makes
    // both cutting and rounding land on the exact count.
    const double margin = m.raw() > 0 ? 0.25 : (m.raw() < 0 ? -0.25 : 0.0);
    return (double(m.raw()) + margin) / double(Money::Scale);
}

namespace {
// Money travels as a number the driver scales itself.
QVariant boundValue(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>() ? moneyValue(v.value<Money>()) : v;
}
}  // namespace

namespace {

// Only this program shuts a database down, to swap it for a backup; a restore killed meanwhile
// leaves it so until the next start on the database host finishes or undoes the restore.
QString shutDownText(const QString& configuredHost) {
    if (Database::hostIsLocal(configuredHost))
        return QStringLiteral(
            "数据库处于关闭状态：上次的数据恢复在完成前中断了。请关闭本机上所有的收银程序，再重新启动，"
            "程序启动时会完成或撤销中断的数据恢复。\n");
    return QStringLiteral(
        "主机上的数据库处于关闭状态：主机上的数据恢复在完成前中断了。请先在主机（数据库所在的电脑）"
        "上启动收银程序，它会完成或撤销中断的数据恢复，然后再在本机登录。\n");
}

// The engine refuses an attachment with "shutdown" in its words also when it has ended itself
// ("connection shutdown" from this program's engine, or from a server that is stopping): only a
// database whose header says so is shut down. The header is read from the file where this
// computer holds it; for a database on another computer the server's answer to a trial attach
// tells.
bool shutDownByItsHeader(const QString& host, int port, const QString& file) {
    if (Database::hostIsLocal(host)) {
        const DatabaseHeaderState header = Read_Database_Header(file);
        if (header.read)
            return header.shutDown;
    }
    return !host.isEmpty() && Probe_Server_Database(host, port, file).shutDown;
}

}  // namespace

const QString Database::Connection_Lost_Text =
    QStringLiteral("与数据库服务器的连接中断，现在连不上服务器。请检查网络和数据库服务器，然后再试一次。");
const QString Database::Outcome_Unknown_Text = QStringLiteral(
    "与数据库服务器的连接在保存时中断，无法确认刚才的修改是否已经保存。请查看后再决定是否重做。");
const QString Database::Not_Open_Text = QStringLiteral("数据库没有连接。");
QString Database::Host_Server_Silent_Text(int port, bool hung) {
    return Local_Server_Text(QStringLiteral("127.0.0.1"), port, hung) +
           QStringLiteral(
               "本机是多台收银机共用数据库的主机，收银程序只通过数据库服务器打开数据库，否则其他收银机"
               "无法登陆。程序每隔几秒自动重试，服务器响应后即可登陆。");
}

Database::LocalMode Database::Resolve_Local_Mode(LocalMode mode, const QString& file) {
    return mode == LocalMode::Auto && Owned_By_Server_Account(file) ? LocalMode::ServerOnly : mode;
}

bool Database::Owned_By_Server_Account(const QString& file) {
    passwd entry{};
    passwd* server = nullptr;
    char buffer[4096];
    if (getpwnam_r("firebird", &entry, buffer, sizeof buffer, &server) != 0 || !server ||
        server->pw_uid == ::geteuid())
        return false;
    // A restore run by the host's till leaves the file its user's; the folder stays the server's.
    const QFileInfo info(file);
    const auto servers = [server](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == server->pw_uid;
    };
    return servers(info.absoluteFilePath()) || servers(info.absolutePath());
}

Database::Database(QString connectionName) : m_name(std::move(connectionName)) {}

Database::~Database() {
    close();
    QSqlDatabase::removeDatabase(m_name);
}

bool Database::open(const ConnectionSettings& settings, QString* error) {
    close();
    m_settings = settings;
    const QString host = settings.ip.trimmed();
    const int port = settings.port > 0 ? settings.port : ConnectionSettings::Default_Port;
    if (!host.isEmpty())
        return openWith(host, port, settings.file, error);
    const LocalMode mode = Resolve_Local_Mode(m_localMode, settings.file);
    if (mode != LocalMode::EmbeddedOnly && Server_Port_Answers(QStringLiteral("127.0.0.1"), port)) {
        QString serverError;
        if (openWith(QStringLiteral("localhost"), port, settings.file, &serverError)) {
            m_host.clear();
            return true;
        }
        // A database the server found shut down is no better through this program's engine.
        if (mode == LocalMode::ServerOnly || m_failure == OpenFailure::ShutDown) {
            if (error) {
                const bool silent = m_failure == OpenFailure::Network || m_failure == OpenFailure::TimedOut;
                *error = silent && mode == LocalMode::ServerOnly
                             ? With_Technical_Text(
                                   Host_Server_Silent_Text(port, m_failure == OpenFailure::TimedOut),
                                   {m_engineText})
                             : serverError;
            }
            return false;
        }
    } else if (mode == LocalMode::ServerOnly) {
        m_failure = OpenFailure::Network;
        if (error)
            *error = Host_Server_Silent_Text(port, false);
        return false;
    }
    return openWith(QString(), port, settings.file, error);
}

bool Database::openWith(const QString& host, int port, const QString& file, QString* error) {
    m_failure = OpenFailure::None;
    m_engineText.clear();
    if (host.isEmpty()) {
        prepareEmbeddedEngine();
    } else {
        const ServerProbeResult probe =
            Probe_Server_Database(host, port, file, Connect_Timeout_Seconds, !m_eventsHeld);
        if (!probe.ok) {
            m_failure = probe.timedOut     ? OpenFailure::TimedOut
                        : probe.network    ? OpenFailure::Network
                        : probe.shutDown   ? OpenFailure::ShutDown
                        : probe.inUse      ? OpenFailure::InUse
                        : probe.fileDenied ? OpenFailure::FileDenied
                                           : OpenFailure::Database;
            m_engineText = probe.engineText;
            if (error) {
                // A server that went away from a connection that worked is told as the loss of
                // that connection, whichever connection of the program finds it first.
                if (probe.network && m_reopening)
                    *error = With_Technical_Text(Connection_Lost_Text, {probe.engineText});
                else if (probe.network)
                    *error = Server_Unreachable_Text(m_settings.ip, host, port, probe);
                else if (probe.shutDown)
                    *error = shutDownText(m_settings.ip) + probe.engineText;
                else if (probe.inUse)
                    *error = With_Technical_Text(Held_By_Another_Program_Text(port), {probe.engineText});
                else if (probe.fileDenied)
                    *error =
                        With_Technical_Text(Server_File_Denied_Text(m_settings.ip, file), {probe.engineText});
                else
                    *error =
                        With_Technical_Text(Server_Cannot_Open_Text(m_settings.ip, file), {probe.engineText});
            }
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("找不到Firebird数据库驱动。");
        return false;
    }
    db.close();
    db.setHostName(host);
    db.setPort(host.isEmpty() ? -1 : port);
    db.setDatabaseName(file);
    db.setUserName(Db_Credentials::User);
    db.setPassword(Db_Credentials::Password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    bool opened = false;
    {
        const KeepSignalHandlers keep;
        opened = db.open();
    }
    if (!opened) {
        const QString text = db.lastError().databaseText();
        const bool refusedAsShutDown = text.contains(u"shutdown");
        m_failure = host.isEmpty() && text.contains(u"engine instance")          ? OpenFailure::InUse
                    : refusedAsShutDown && shutDownByItsHeader(host, port, file) ? OpenFailure::ShutDown
                                                                                 : OpenFailure::Database;
        // The server went away between the probe and the open: told as the loss of the
        // connection that worked, as the probe tells it.
        if (m_failure == OpenFailure::Database && m_reopening && !host.isEmpty() &&
            Probe_Server_Database(host, port, file, Connect_Timeout_Seconds, !m_eventsHeld).network)
            m_failure = OpenFailure::Network;
        if (error) {
            if (m_failure == OpenFailure::Network)
                *error = With_Technical_Text(Connection_Lost_Text, {text});
            else if (m_failure == OpenFailure::ShutDown)
                *error = shutDownText(m_settings.ip) + text;
            else if (m_failure == OpenFailure::InUse)
                *error = QStringLiteral(
                             "数据库文件正被另一个程序使用。多台收银机共用一个数据库时，请在主机上运行"
                             "Firebird数据库服务器，并在连接设置中填写主机地址。\n") +
                         text;
            else if (refusedAsShutDown && host.isEmpty())
                *error = QStringLiteral(
                             "打开数据库失败：本程序内的数据库引擎已经停止工作（数据库本身没有关闭）。"
                             "请重新启动本程序。\n") +
                         text;
            else
                *error = QStringLiteral("打开数据库失败：\n") + text;
        }
        return false;
    }
    m_host = host;
    m_openHost = host;
    m_port = port;
    m_file = file;
    m_embedded = host.isEmpty();
    if (!m_embedded) {
        try {
            m_watch = std::make_unique<StatementWatch>(Attachment_Of(*this), host, port, file);
        } catch (const DbError&) {
            // Not watched: a statement waits as the client library lets it.
        }
    }
    static std::atomic<quint64> serials{0};
    m_openSerial = ++serials;
    // Known while the connection works, so that a lost one can be told apart later.
    {
        QSqlQuery q(db);
        m_attachmentId = q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next()
                             ? q.value(0).toLongLong()
                             : 0;
    }
    return true;
}

bool Database::reconnect(QString* error) {
    m_reconnecting = true;
    const QScopedValueRollback reopening(m_reopening, true);
    // While the connection is closed nothing else runs on it: a page shown or a timer meanwhile
    // would find no connection instead of the one opened again.
    const QScopedValueRollback held(m_eventsHeld, true);
    const auto done = qScopeGuard([this] { m_reconnecting = false; });
    // Remembered until the lost connection is known to be gone, across reconnects that fail.
    if (m_attachmentId > 0)
        m_lostAttachmentId = m_attachmentId;
    const QString host = m_host;
    const bool ownFileThroughServer = servesOwnFileThroughLocalServer();
    close();
    if (!openWith(m_openHost, m_port, m_file, error)) {
        if (!ownFileThroughServer || !openOwnEngineInstead()) {
            m_lost = true;
            return false;
        }
        // This program's engine holds the file: no connection of the server's lingers on it.
        m_host = host;
        m_lostAttachmentId = 0;
        return true;
    }
    m_host = host;
    const qint64 lost = std::exchange(m_lostAttachmentId, 0);
    if (lost <= 0 || lost == m_attachmentId)
        return true;
    // The server ends a connection whose client is gone when it notices; until then its
    // transaction may still commit. It is ended here at once (same user, so allowed) and
    // awaited.
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    for (;;) {
        try {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"),
                       {lost})
                    .toInt() == 0)
                return true;
            if (!ended) {
                ended = true;
                exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {lost});
                continue;
            }
        } catch (const DbError& e) {
            if (e.isConnectionLost() || waited.elapsed() > Lost_Attachment_Wait_Ms) {
                close();
                m_lost = true;
                m_lostAttachmentId = lost;
                if (error)
                    *error = QStringLiteral("读取数据库连接状态失败：\n") + e.message();
                return false;
            }
        }
        if (waited.elapsed() > Lost_Attachment_Wait_Ms) {
            close();
            m_lost = true;
            m_lostAttachmentId = lost;
            if (error)
                *error =
                    QStringLiteral("中断的数据库连接在%1秒内没有结束。").arg(Lost_Attachment_Wait_Ms / 1000);
            return false;
        }
        QThread::msleep(50);
    }
}

bool Database::servesOwnFileThroughLocalServer() const {
    return m_openHost == u"localhost" && m_settings.ip.trimmed().isEmpty() &&
           Resolve_Local_Mode(m_localMode, m_file) == LocalMode::Auto;
}

bool Database::openOwnEngineInstead() {
    const OpenFailure serverFailure = m_failure;
    if (serverFailure != OpenFailure::Network && serverFailure != OpenFailure::TimedOut)
        return false;
    // Refused while a server still holds the file (it runs on, silent): the server's failure
    // is what the caller learns.
    QString refused;
    if (!openWith(QString(), m_port, m_file, &refused)) {
        m_failure = serverFailure;
        return false;
    }
    qInfo(
        "The server on this computer does not answer: the database is opened by this program's own "
        "engine again.");
    return true;
}

bool Database::moveToLocalServer(const std::function<bool()>& idle, bool* retry, QString* error) {
    const auto stay = [&](bool again, const QString& why) {
        if (retry)
            *retry = again;
        if (error)
            *error = why;
        return false;
    };
    const auto busy = [&] {
        return !isOpen() || !m_embedded || m_depth > 0 || m_watched > 0 || (idle && !idle());
    };
    if (busy())
        return stay(true, QStringLiteral("数据库连接正在使用。"));
    const QString configured = m_host;
    const QString file = m_file;
    const int port = m_port;
    // While the connection is closed nothing else runs (a statement would find no connection,
    // the exit steps no database to copy).
    const QScopedValueRollback held(m_eventsHeld, true);
    close();
    QString reason;
    if (openWith(QStringLiteral("localhost"), port, file, &reason)) {
        m_host = configured;
        return true;
    }
    // Another connection of this program (a search's, a report's) held the file a moment longer,
    // or the server went again since it was asked.
    const bool again = m_failure == OpenFailure::InUse || m_failure == OpenFailure::Network ||
                       m_failure == OpenFailure::TimedOut;
    QString reopenError;
    if (!openWith(QString(), port, file, &reopenError)) {
        // Taken meanwhile: the next statement opens the connection again, or says why not.
        m_lost = true;
        m_lostText = reopenError;
    }
    m_host = configured;
    return stay(again, reason);
}

bool Database::openLike(const Database& other, QString* error) {
    return openAt(other.target(), error);
}

Database::Target Database::target() const {
    return Target{m_settings, m_embedded ? QString() : m_openHost, m_port, m_file};
}

bool Database::openAt(const Target& target, QString* error) {
    close();
    m_settings = target.settings;
    // Another connection to a database the program works with.
    const QScopedValueRollback reopening(m_reopening, true);
    return openWith(target.host, target.port, target.file, error);
}

void Database::close() {
    // The kept reads, a posting's turn and the watch go before the attachment they run on.
    m_keptReads.reset();
    m_turn.reset();
    m_watch.reset();
    m_columnLengths.clear();
    m_parameterLengths.clear();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            db.close();
        }
    }
    m_depth = 0;
    m_embedded = false;
    m_attachmentId = 0;
    m_openSerial = 0;
    m_lost = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::query() const {
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    return q;
}

// A text longer than the column it is compared with cannot equal or lie within any of its
// values: a read binds NULL in its place, so it finds what its other conditions find, as for
// any text the column does not hold, instead of failing with "string right truncation" (or a
// malformed string where the driver cuts the text to the parameter's bytes). The lengths of
// a statement's parameters are asked of the engine once per connection.
QVariantList Database::fitTexts(const QString& sql, const QVariantList& values) const {
    if (std::none_of(values.cbegin(), values.cend(), isText) || !isRead(sql))
        return values;
    auto it = m_parameterLengths.constFind(sql);
    if (it == m_parameterLengths.cend()) {
        QVector<int> lengths;
        try {
            lengths = Parameter_Char_Lengths(*this, sql);
        } catch (const DbError&) {
            // The statement itself fails; running it says why.
            return values;
        }
        if (m_parameterLengths.size() >= 1000)
            m_parameterLengths.clear();
        it = m_parameterLengths.insert(sql, lengths);
    }
    QVariantList fitted = values;
    for (qsizetype i = 0; i < fitted.size() && i < it->size(); ++i) {
        if (it->at(i) >= 0 && isText(fitted.at(i)) && engineChars(fitted.at(i).toString()) > it->at(i))
            fitted[i] = QVariant(QMetaType::fromType<QString>());
    }
    return fitted;
}

Database::Watched::Watched(const Database& db) : m_db(db) {
    if (m_db.m_watched++ == 0 && m_db.m_watch) {
        m_db.m_watch->begin();
        m_watching = true;
    }
}

bool Database::Watched::end() {
    if (!m_ended) {
        m_ended = true;
        --m_db.m_watched;
        if (m_watching && m_db.m_watch)
            m_gaveUp = m_db.m_watch->end();
    }
    return m_gaveUp;
}

bool Database::noteFailure(const DbError& error) const {
    if (!error.isConnectionLost())
        return false;
    m_lost = true;
    m_lostText = error.sqlError().text().trimmed();
    if (m_lostText.isEmpty())
        m_lostText = error.message();
    return true;
}

DbError Database::Lost_Error(const DbError& failed) {
    if (failed.message().startsWith(Connection_Lost_Text))
        return failed;
    return DbError(With_Technical_Text(Connection_Lost_Text, {failed.message()}), failed.sqlError());
}

void Database::reopenIfLost() const {
    if (!m_lost || m_depth > 0 || m_reconnecting)
        return;
    QString error;
    // Opened again to the same server, file and user: still the connection this object is (no
    // Database is ever made const; the callers only hold it so).
    if (const_cast<Database*>(this)->reconnect(&error))
        return;
    // A server that was not reached again: the engine's words of both, under one heading.
    const bool unreached = m_failure == OpenFailure::Network || m_failure == OpenFailure::TimedOut;
    const QString text =
        With_Technical_Text(Connection_Lost_Text, {m_lostText, unreached ? m_engineText : error});
    throw DbError(text, QSqlError(QString(), QStringLiteral("connection lost"), QSqlError::ConnectionError));
}

QSqlQuery Database::execOnce(const QString& sql, const std::function<void(QSqlQuery&)>& bind) const {
    if (!isOpen())
        throw DbError(Not_Open_Text);
    QElapsedTimer took;
    if (m_statementHook)
        took.start();
    QSqlQuery q = query();
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), q.lastError());
    bind(q);
    if (!q.exec()) {
        DbError failed(q.lastError().text(), q.lastError());
        failed.setStatement(sql);
        throw failed;
    }
    // The driver commits a statement of its own after running it and reports a failed
    // commit (such as a refused ALTER DATABASE) only through lastError(); a write whose commit
    // lost the connection may be stored or not.
    if (q.lastError().isValid()) {
        const QSqlError e = q.lastError();
        if (!isRead(sql) && ::isConnectionLost(e))
            throw DbError(Outcome_Unknown_Text + u'\n' + e.text(), e, true);
        throw DbError(e.text(), e);
    }
    if (m_statementHook)
        m_statementHook(sql, took.nsecsElapsed());
    return q;
}

QSqlQuery Database::execOnce(const QString& sql, const QVariantList& values) const {
    return execOnce(sql, [&](QSqlQuery& q) {
        for (const QVariant& v : fitTexts(sql, values))
            q.addBindValue(boundValue(v));
    });
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) const {
    return attempt([&] { return execOnce(sql, values); });
}

QSqlQuery Database::execNamed(const QString& sql, const QVariantMap& values) const {
    return attempt([&] {
        return execOnce(sql, [&](QSqlQuery& q) {
            for (auto it = values.begin(); it != values.end(); ++it)
                q.bindValue(u':' + it.key(), boundValue(it.value()));
        });
    });
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) const {
    return attempt([&] {
        QSqlQuery q = execOnce(sql, values);
        const bool found = q.next();
        // The driver ends next() without a word when a row cannot be read: that is no "no row".
        if (!found && q.lastError().isValid())
            throw DbError(q.lastError().text(), q.lastError());
        const QVariant v = found ? q.value(0) : QVariant();
        q.clear();
        return v;
    });
}

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& values) const {
    return rows(sql, values, -1);
}

namespace {

// The rows of an executed select, each made by `row` from the query's current row, at most
// `most` (-1: all); the query released. The driver ends next() without a word when a row
// cannot be read: that throws instead of ending the list early.
template <class MakeRow>
auto Read_Rows(QSqlQuery& q, int most, MakeRow row) {
    QList<decltype(row())> result;
    while ((most < 0 || result.size() < most) && q.next())
        result << row();
    if (q.lastError().isValid())
        throw DbError(q.lastError().text(), q.lastError());
    q.clear();
    return result;
}

}  // namespace

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& values, int columns) const {
    return attempt([&] {
        QSqlQuery q = execOnce(sql, values);
        const int count = columns < 0 ? Result_Record(q).count() : columns;
        return Read_Rows(q, -1, [&] {
            QVariantList row;
            row.reserve(count);
            for (int c = 0; c < count; ++c)
                row << q.value(c);
            return row;
        });
    });
}

QList<QVariantMap> Database::rowMaps(const QString& sql, const QVariantList& values, int most) const {
    return attempt([&] {
        QSqlQuery q = execOnce(sql, values);
        const QSqlRecord record = Result_Record(q);
        QStringList names;
        for (int c = 0; c < record.count(); ++c)
            names << record.fieldName(c).toUpper();
        return Read_Rows(q, most, [&] {
            QVariantMap row;
            for (int c = 0; c < names.size(); ++c)
                row.insert(names.at(c), q.value(c));
            return row;
        });
    });
}

QList<QVariantList> Database::lookupRows(const QString& sql, const QVariantList& values, int columns) const {
    if (m_depth > 0)
        return rows(sql, values, columns);
    // A connection found lost is opened again and the read made anew, as for rows().
    return attempt([&] {
        const QVariantList fitted = fitTexts(sql, values);
        try {
            if (!m_keptReads)
                m_keptReads = std::make_unique<KeptReads>(Attachment_Of(*this));
            return m_keptReads->rows(sql, fitted, columns);
        } catch (const DbError&) {
            m_keptReads.reset();
            throw;
        }
    });
}

QVariantList Database::column(const QString& sql, const QVariantList& values) const {
    QVariantList result;
    for (const QVariantList& row : rows(sql, values))
        result << row.value(0);
    return result;
}

qint64 Database::generatorValue(const QString& name, int step) const {
    const QString generator = QStringLiteral("S_") + name.toUpper() + QStringLiteral("_ID");
    if (!validName(generator))
        throw DbError(Generator_Error);
    // A number drawn whose answer was lost is simply not used: generators are outside
    // transactions, and drawing again is safe.
    return attempt([&] {
        if (!isOpen())
            throw DbError(Generator_Error + u'\n' + Not_Open_Text);
        QSqlQuery q = query();
        if (!q.exec(QStringLiteral("SELECT GEN_ID(%1,%2) AS ID FROM RDB$DATABASE").arg(generator).arg(step)))
            throw DbError(Generator_Error + u'\n' + q.lastError().text(), q.lastError());
        bool ok = false;
        const qint64 value = q.next() ? q.value(0).toLongLong(&ok) : 0;
        const QSqlError fetch = q.lastError();
        q.clear();
        if (!ok)
            throw DbError(Generator_Error, fetch);
        return value;
    });
}

qint64 Database::Next_Generator_Id(const QString& name) const {
    return generatorValue(name, 1);
}
qint64 Database::Current_Generator_Id(const QString& name) const {
    return generatorValue(name, 0);
}
qint64 Database::Peek_Next_Generator_Id(const QString& name) const {
    return generatorValue(name, 0) + 1;
}

QDateTime Database::Server_Now() const {
    if (!isOpen() && !m_lost)
        return QDateTime::currentDateTime();
    return attempt([&] {
        if (!isOpen())
            throw DbError(Not_Open_Text);
        QSqlQuery q = query();
        if (!q.exec(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")))
            throw DbError(q.lastError().text(), q.lastError());
        QDateTime t = q.next() ? q.value(0).toDateTime() : QDateTime();
        if (!t.isValid() && ::isConnectionLost(q.lastError()))
            throw DbError(q.lastError().text(), q.lastError());
        q.clear();
        return t.isValid() ? t : QDateTime::currentDateTime();
    });
}

bool Database::hostIsLocal(const QString& host) {
    const QString h = host.trimmed();
    return h.isEmpty() || h == u"127.0.0.1" || h.toLower() == u"localhost";
}

bool Database::Database_Is_Local() const {
    return hostIsLocal(m_host);
}

// The catalogue probes read in the kept read transaction (lookupRows): a start makes hundreds
// of them, and a transaction for each wrote the database's header and transaction pages through
// to the disk.
bool Database::Table_Exists(const QString& table) const {
    return !lookupRows(QStringLiteral("SELECT FIRST 1 1 FROM RDB$RELATION_FIELDS "
                                      "WHERE UPPER(TRIM(RDB$RELATION_NAME))=UPPER(?)"),
                       {table.trimmed()}, 1)
                .isEmpty();
}

bool Database::Generator_Exists(const QString& generator) const {
    return !lookupRows(QStringLiteral(
                           "SELECT FIRST 1 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME)=UPPER(?)"),
                       {generator.trimmed()}, 1)
                .isEmpty();
}

bool Database::Field_Exists(const QString& column, const QString& table) const {
    return !lookupRows(
                QStringLiteral(
                    "SELECT FIRST 1 1 FROM RDB$RELATION_FIELDS WHERE UPPER(TRIM(RDB$FIELD_NAME))=UPPER(?) "
                    "AND UPPER(TRIM(RDB$RELATION_NAME))=UPPER(?)"),
                {column.trimmed(), table.trimmed()}, 1)
                .isEmpty();
}

bool Database::Index_Exists(const QString& index) const {
    return !lookupRows(
                QStringLiteral("SELECT FIRST 1 1 FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME)=UPPER(?)"),
                {index.trimmed()}, 1)
                .isEmpty();
}

int Database::Column_Count(const QString& table) const {
    if (!isOpen() || !Table_Exists(table))
        return -1;
    return lookupRows(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                     "WHERE UPPER(TRIM(RDB$RELATION_NAME))=UPPER(?)"),
                      {table.trimmed()}, 1)
        .value(0)
        .value(0)
        .toInt();
}

int Database::Column_Position(const QString& column, const QString& table) const {
    if (!isOpen() || !Table_Exists(table) || !Field_Exists(column, table))
        return -1;
    // The position among the table's columns in their stored order, 1-based.
    const QList<QVariantList> names =
        lookupRows(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                  "UPPER(TRIM(RDB$RELATION_NAME))=UPPER(?) ORDER BY RDB$FIELD_POSITION"),
                   {table.trimmed()}, 1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].value(0).toString().compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return -1;
}

QHash<QString, int> Database::Column_Lengths(const QString& table) const {
    const QString key = table.trimmed().toUpper();
    if (auto it = m_columnLengths.constFind(key); it != m_columnLengths.cend())
        return *it;
    QHash<QString, int> lengths;
    for (const QVariantList& row :
         rows(QStringLiteral(
                  "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                  "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE "
                  "WHERE UPPER(TRIM(RF.RDB$RELATION_NAME))=? AND F.RDB$FIELD_TYPE IN (14, 37) "
                  "AND F.RDB$CHARACTER_LENGTH IS NOT NULL"),
              {key}))
        lengths.insert(row.at(0).toString().toUpper(), row.at(1).toInt());
    m_columnLengths.insert(key, lengths);
    return lengths;
}
