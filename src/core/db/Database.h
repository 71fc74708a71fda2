#pragma once

#include "core/base/Money.h"
#include "core/db/ConnectionSettings.h"
#include "core/db/DbError.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

class IscReservingTransaction;
class KeptReads;
class StatementWatch;

// The program's one database connection (the main window's ZConnection1) with the shared
// procedures that every window uses: generators, server time, catalogue probes.
// Statements run in auto-commit mode unless a Transaction is open (see Transaction.h).
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("ZConnection1"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // How an empty Ip is served. Auto: a database file that belongs to the Firebird server's
    // account (a host set up for several tills, as the README's "One till or several" has it)
    // only through the server on this computer, as ServerOnly; any other file through a server
    // on this computer when one answers and can open it, else by the embedded engine. Tests
    // force either way (a test station's file is its own: Auto never makes it a host).
    enum class LocalMode { Auto, EmbeddedOnly, ServerOnly };
    void setLocalMode(LocalMode mode) { m_localMode = mode; }
    LocalMode localMode() const { return m_localMode; }
    // The way `mode` serves an empty Ip for `file`: Auto for a file of the server's account is
    // ServerOnly.
    static LocalMode Resolve_Local_Mode(LocalMode mode, const QString& file);
    // The file or its folder belongs to the account the Firebird server runs as ("firebird"),
    // which is not the account of this program.
    static bool Owned_By_Server_Account(const QString& file);
    // What a host set up for several tills says while its server, asked on `port`, takes no
    // connection, or takes one and does not answer (`hung`): this computer's server named as a
    // till of this computer names it, then that the host waits for it.
    static QString Host_Server_Silent_Text(int port, bool hung);

    // Opens the connection as connection.ini describes. On failure returns false and
    // sets `error` to a message for the user: a Chinese sentence saying what failed with the
    // engine's text below it. A server that does not answer is given up after
    // Connect_Timeout_Seconds.
    bool open(const ConnectionSettings& settings, QString* error = nullptr);
    // What made the last open fail.
    // ShutDown: the database's header says it is shut down, as a restore that was interrupted
    // on the database host leaves it until the host's till starts again (an engine that has
    // ended answers "connection shutdown" for a healthy database: that is a Database failure).
    // InUse: another program's embedded engine holds the file (refused by this program's
    // engine, or by the server). FileDenied: the server answered that its account may not read
    // or write the file.
    enum class OpenFailure { None, Network, TimedOut, InUse, ShutDown, Database, FileDenied };
    OpenFailure lastOpenFailure() const { return m_failure; }
    // Opens a second connection to the database `other` is connected to, the same way.
    bool openLike(const Database& other, QString* error = nullptr);
    // Where an open connection goes, for opening another one like it in another thread
    // (a connection is used only in the thread that opened it).
    struct Target {
        ConnectionSettings settings;
        QString host;  // empty: the embedded engine
        int port = ConnectionSettings::Default_Port;
        QString file;
    };
    Target target() const;
    bool openAt(const Target& target, QString* error = nullptr);
    void close();
    bool isOpen() const;
    // True when the file is opened in-process by the embedded engine.
    bool isEmbedded() const { return m_embedded; }
    // An empty Ip served by the embedded engine goes to the Firebird server on this computer,
    // which the file stands in the way of as long as this program holds it: called at a moment
    // when nothing runs on the connection (no transaction, no statement, and `idle` true), it
    // is closed and opened through the server. What was open on it is dropped, as when it is
    // lost. The caller has asked the server first, while the file was still held, away from
    // the window thread (LocalServerMove): only one that can open it (refused only because this
    // program holds it) is moved to. False when it did not move: `retry` tells whether a later
    // try may succeed (the server gone again, another connection of this program holding the
    // file a moment longer); the connection is then open as before.
    bool moveToLocalServer(const std::function<bool()>& idle = {}, bool* retry = nullptr,
                           QString* error = nullptr);
    // The host of the open connection ("" for this computer).
    const QString& host() const { return m_host; }
    const ConnectionSettings& settings() const { return m_settings; }
    QSqlDatabase handle() const;
    // The database file as the connection names it.
    const QString& file() const { return m_file; }
    const QString& connectionName() const { return m_name; }

    // A query on this connection.
    QSqlQuery query() const;
    // Prepares and runs a statement with bound values; throws DbError on failure. A read
    // finds nothing by a text longer than the column it is compared with (fitTexts).
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) const;
    // Runs a statement with named bound values (":NAME").
    QSqlQuery execNamed(const QString& sql, const QVariantMap& values) const;
    // The first column of the first row, or an invalid variant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    // Every row of a select, read whole and the query released; a row that cannot be read
    // throws instead of ending the list early.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const;
    // The same for a select whose number of columns the caller knows (the statement is not
    // asked to describe them).
    QList<QVariantList> rows(const QString& sql, const QVariantList& values, int columns) const;
    // As rows(), each row by its columns' names upper-cased; at most `most` rows (-1: all).
    QList<QVariantMap> rowMaps(const QString& sql, const QVariantList& values = {}, int most = -1) const;
    // The first column of every row.
    QVariantList column(const QString& sql, const QVariantList& values = {}) const;
    // The rows of a short read that a till repeats often (the item of a scan), as rows()
    // gives them. Inside a transaction guard it runs in that transaction (and sees what it
    // wrote); otherwise in a read-only, read-committed transaction kept open on the
    // connection with the statement prepared once (KeptReads), so that it sees what others
    // committed without starting and ending a transaction of its own. A failure drops that
    // transaction and its statements, as closing the connection does; the next read starts
    // them again.
    QList<QVariantList> lookupRows(const QString& sql, const QVariantList& values, int columns) const;

    // Generators, named by their middle part ("XIAO_SHOU_BIAO" for S_XIAO_SHOU_BIAO_ID).
    // A value that cannot be read throws DbError("生成子加1错误").
    qint64 Next_Generator_Id(const QString& name) const;
    qint64 Current_Generator_Id(const QString& name) const;
    qint64 Peek_Next_Generator_Id(const QString& name) const;

    // The server's clock; the local clock when closed or unreadable.
    QDateTime Server_Now() const;
    // True when the configured host is this computer: empty, "127.0.0.1" or "localhost".
    bool Database_Is_Local() const;
    static bool hostIsLocal(const QString& host);

    // Catalogue probes (names bound as values).
    bool Table_Exists(const QString& table) const;
    bool Generator_Exists(const QString& generator) const;
    bool Field_Exists(const QString& column, const QString& table) const;
    bool Index_Exists(const QString& index) const;
    int Column_Count(const QString& table) const;
    int Column_Position(const QString& column, const QString& table) const;
    // The character length of each CHAR and VARCHAR column of the table, by upper-case column
    // name: the most characters an input or an imported value may hold. Read once per table
    // and connection.
    QHash<QString, int> Column_Lengths(const QString& table) const;

    // Transactions of the Transaction guard; nested guards join the outer one.
    int transactionDepth() const { return m_depth; }

    // A connection lost (a network blip, a restart of the server) is opened again by the next
    // statement, in whatever window it runs; what the cashier reads while the server does not
    // answer starts with these sentences, the driver's words after them.
    static const QString Connection_Lost_Text;
    static const QString Outcome_Unknown_Text;  // lost while a commit was under way
    static const QString Not_Open_Text;         // closed on purpose (a backup copying the file)
    // Runs `step` (statements outside a transaction, or the start of one). When the connection
    // turns out lost (its error codes), it is opened again and the step runs once more - not
    // when the step may have reached its commit (DbError::outcomeUnknown: the caller finds out
    // what was stored), nor inside a transaction, whose posting decides. While the server does
    // not answer, throws DbError with Connection_Lost_Text.
    template <class Step>
    auto attempt(Step&& step) const -> decltype(step());
    // A statement of this connection failed: true when the connection is lost, which the next
    // statement then opens again.
    bool noteFailure(const DbError& error) const;
    // Lost and not yet open again.
    bool lost() const { return m_lost; }
    // A failure of a lost connection as the user reads it: Connection_Lost_Text first.
    static DbError Lost_Error(const DbError& failed);
    static constexpr int Lost_Attempts = 2;

    // The engine's number of this connection (CURRENT_CONNECTION), read when it opened; 0 when
    // it could not be read.
    qint64 attachmentId() const { return m_attachmentId; }
    // A number for this opening of the connection, unique in the program (0 while closed):
    // what is kept in the program for one connection is dropped when it changes.
    quint64 openSerial() const { return m_openSerial; }
    // Opens the connection again after it was lost (Connection_Lost_Text). The lost connection's
    // transaction may still be running on the server, committing or not: the new connection
    // waits until the server has ended it (and ends it itself when it lingers), so that what
    // is read afterwards is final. False, with the message, when either cannot be done.
    // A station whose own file the server on this computer served (an empty Ip, a file that
    // does not belong to the server's account) goes on with its own engine when that server
    // does not answer: the engine opens the file only once no server holds it, so whatever the
    // server did with it is over. A host's file stays the server's (it waits for the server).
    bool reconnect(QString* error = nullptr);
    static constexpr int Lost_Attachment_Wait_Ms = 10000;

    // Called by the outermost transaction guard right before and right after its commit; a
    // test seam for failures at that moment (a hook that throws DbError fails the commit
    // step: before, nothing is committed; after, everything is).
    enum class CommitStep { Before, After };
    void setCommitHook(std::function<void(CommitStep)> hook) { m_commitHook = std::move(hook); }
    const std::function<void(CommitStep)>& commitHook() const { return m_commitHook; }

    // Called by runPosting for every update conflict it rolls back (before it decides whether
    // to run the step again): a seam for counting what the tills contend for.
    void setConflictHook(std::function<void(const DbError&)> hook) { m_conflictHook = std::move(hook); }
    void noteConflict(const DbError& conflict) const {
        if (m_conflictHook)
            m_conflictHook(conflict);
    }

    // Called by a posting right before it asks for its turn (PostingTurn.h) and once it has it
    // (or goes on without): a test seam for a till that is to wait for its turn, and for
    // measuring how long tills wait.
    enum class TurnStep { Asking, Had };
    void setTurnHook(std::function<void(TurnStep)> hook) { m_turnHook = std::move(hook); }

    // Called after every statement this connection prepared and ran (Statement's runs and the
    // reads and writes above; not the transactions' starts and commits), with its text and
    // how long preparing, binding and running it took: a seam for counting what a posting runs
    // and for timing its statements. Statements that fail are not told.
    using StatementHook = std::function<void(const QString& sql, qint64 ns)>;
    void setStatementHook(StatementHook hook) { m_statementHook = std::move(hook); }
    const StatementHook& statementHook() const { return m_statementHook; }

private:
    friend class Transaction;
    friend class PostingTurn;
    // A statement's time on a connection to a server, watched so that it ends when the server
    // is gone (StatementWatch.h); nested ones count as the outermost.
    class Watched {
    public:
        explicit Watched(const Database& db);
        ~Watched() { end(); }
        Watched(const Watched&) = delete;
        Watched& operator=(const Watched&) = delete;
        // True when the watch closed the connection under the statement.
        bool end();

    private:
        const Database& m_db;
        bool m_watching = false;
        bool m_ended = false;
        bool m_gaveUp = false;
    };

    bool openWith(const QString& host, int port, const QString& file, QString* error);
    // The connection goes (went, when lost) through the server on this computer to the
    // station's own file.
    bool servesOwnFileThroughLocalServer() const;
    // After that server failed to answer an opening: the file opened by this program's engine.
    bool openOwnEngineInstead();
    // One try of a statement; the commit that the driver runs after a write in auto-commit
    // mode failing with a lost connection is an unknown outcome.
    QSqlQuery execOnce(const QString& sql, const std::function<void(QSqlQuery&)>& bind) const;
    QSqlQuery execOnce(const QString& sql, const QVariantList& values) const;
    void reopenIfLost() const;
    QVariantList fitTexts(const QString& sql, const QVariantList& values) const;
    qint64 generatorValue(const QString& name, int step) const;

    QString m_name;
    QString m_host;      // as configured ("" for this computer)
    QString m_openHost;  // as connected ("localhost" when a local server serves an empty Ip)
    int m_port = ConnectionSettings::Default_Port;
    QString m_file;
    ConnectionSettings m_settings;
    LocalMode m_localMode = LocalMode::Auto;
    OpenFailure m_failure = OpenFailure::None;
    QString m_engineText;  // the engine's words when a server refused the last opening
    bool m_embedded = false;
    int m_depth = 0;
    qint64 m_attachmentId = 0;
    quint64 m_openSerial = 0;
    qint64 m_lostAttachmentId = 0;  // a lost connection not yet known to be gone
    mutable bool m_lost = false;    // found lost; the next statement opens it again
    mutable QString m_lostText;     // the driver's words when it was found lost
    bool m_reconnecting = false;    // reconnect's own statements are not tried again
    bool m_eventsHeld = false;      // opening, the window's events wait (moveToLocalServer, reconnect)
    bool m_reopening = false;       // opening again, or beside a connection that worked
    std::function<void(CommitStep)> m_commitHook;
    std::function<void(const DbError&)> m_conflictHook;
    std::function<void(TurnStep)> m_turnHook;
    StatementHook m_statementHook;
    mutable QHash<QString, QHash<QString, int>> m_columnLengths;  // by upper-case table name
    mutable QHash<QString, QVector<int>> m_parameterLengths;      // by statement
    mutable std::unique_ptr<KeptReads> m_keptReads;
    // The watch over the statements of a connection to a server (none for the embedded engine
    // or while closed), and how many are running inside one another.
    std::unique_ptr<StatementWatch> m_watch;
    mutable int m_watched = 0;
    // The transaction of a posting's turn (PostingTurn.h), ended before the connection closes.
    std::unique_ptr<IscReservingTransaction> m_turn;
};

template <class Step>
auto Database::attempt(Step&& step) const -> decltype(step()) {
    for (int round = 1;; ++round) {
        reopenIfLost();
        Watched watched(*this);
        try {
            return step();
        } catch (const DbError& e) {
            // The watch found no server: opening the connection again would only ask once more.
            const bool gaveUp = watched.end();
            if (!noteFailure(e) || m_depth > 0 || e.outcomeUnknown() || m_reconnecting)
                throw;
            if (round >= Lost_Attempts || gaveUp)
                throw Lost_Error(e);
        }
    }
}

// Money and the driver: NUMERIC columns arrive as double (or text) and are rounded to the
// nearest 1/10000; amounts are bound as numbers the driver scales itself.
Money toMoney(const QVariant& value);
QVariant moneyValue(Money m);

// Keeps the program's handlers of SIGTERM, SIGINT and SIGHUP across a call into the Firebird
// client: an attach installs the client's own handler, which drops every connection on a
// termination signal and leaves the program running on dead handles.
class KeepSignalHandlers {
public:
    KeepSignalHandlers();
    ~KeepSignalHandlers();
    KeepSignalHandlers(const KeepSignalHandlers&) = delete;
    KeepSignalHandlers& operator=(const KeepSignalHandlers&) = delete;

private:
    struct Saved;
};
