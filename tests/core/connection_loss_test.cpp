// The connection layer when the connection to the Firebird server is cut (through a proxy on
// loopback): reads and postings that did not reach their commit run again on a connection
// opened again, a commit whose answer was lost is told as an unknown outcome and never run
// twice, and while the server does not answer the error says so in Chinese first. A connection
// closed on purpose is never opened again behind the caller's back.
#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/StatementWatch.h"
#include "core/db/Transaction.h"
#include "support/CutProxy.h"
#include "support/ServerDb.h"
#include "support/TestDb.h"
#include "support/TillThread.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Cut {
    IdleBeforeRead,     // cut while idle, then a read
    IdleBeforeIscRead,  // cut while idle, then a read through the client library
    IdleBeforeLookup,   // a look-up in the kept read transaction, cut while idle, then another
    IdleBeforeWrite,    // cut while idle, then a statement in auto-commit mode
    IdleBeforePosting,  // cut while idle, then a posting
    ReadAnswerLost,     // the answer to a read lost
    InsidePosting,      // cut between two statements of a posting
    CommitAnswerLost,   // the answer to a posting's commit lost
    ServerAway,         // cut, and the server does not answer
};

enum class Outcome {
    Done,        // the step did its work, once, and said nothing
    Unknown,     // DbError::outcomeUnknown, the work stored once
    Unreachable  // DbError beginning with Connection_Lost_Text, nothing stored
};

}  // namespace

class ConnectionLossTest : public QObject {
    Q_OBJECT
private slots:
    void cutConnections_data();
    void cutConnections();
    void serverBackAnswersFirstTime_data();
    void serverBackAnswersFirstTime();
    void serverAwayIsToldWithoutWaitingOnTheNetwork_data();
    void serverAwayIsToldWithoutWaitingOnTheNetwork();
    void silenceDuringALongStatementIsToldAsSoon();
    void aReopenHasOneDeadline_data();
    void aReopenHasOneDeadline();
    void closedOnPurposeStaysClosed();
};

void ConnectionLossTest::cutConnections_data() {
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("cut while idle, then a read") << Cut::IdleBeforeRead << Outcome::Done;
    QTest::newRow("cut while idle, then a read through the client library")
        << Cut::IdleBeforeIscRead << Outcome::Done;
    QTest::newRow("cut while idle, then a look-up in the kept read transaction")
        << Cut::IdleBeforeLookup << Outcome::Done;
    QTest::newRow("cut while idle, then a statement") << Cut::IdleBeforeWrite << Outcome::Done;
    QTest::newRow("cut while idle, then a posting") << Cut::IdleBeforePosting << Outcome::Done;
    QTest::newRow("answer to a read lost") << Cut::ReadAnswerLost << Outcome::Done;
    QTest::newRow("cut inside a posting") << Cut::InsidePosting << Outcome::Done;
    QTest::newRow("answer to a commit lost") << Cut::CommitAnswerLost << Outcome::Unknown;
    QTest::newRow("server away") << Cut::ServerAway << Outcome::Unreachable;
}

void ConnectionLossTest::cutConnections() {
    QFETCH(Cut, cut);
    QFETCH(Outcome, outcome);
    ServerDb shop;
    CutProxy proxy;
    Database db(u"till"_s);
    ConnectionSettings s;
    s.ip = u"127.0.0.1"_s;
    s.port = proxy.port();
    s.file = shop.file();
    QString error;
    QVERIFY2(db.open(s, &error), qPrintable(error));
    const std::unique_ptr<Database> check = shop.connectTill(u"check"_s);
    const auto taxes = [&] { return check->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(); };
    const auto insert = [&](int id) {
        db.exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (?, ?, 5)"_s,
                {id, QString(u"税"_s + QString::number(id))});
    };

    const auto lookUp = [&] {
        const QList<QVariantList> rows = db.lookupRows(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s, {}, 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(0).toString().trimmed(), u"admin"_s);
    };
    // The kept read transaction is open on the connection when it is cut.
    if (cut == Cut::IdleBeforeLookup)
        lookUp();
    if (cut == Cut::ReadAnswerLost)
        proxy.loseNextAnswer();
    else if (cut == Cut::ServerAway) {
        proxy.setRefusing(true);
        proxy.cutAll();
    } else if (cut != Cut::InsidePosting && cut != Cut::CommitAnswerLost)
        proxy.cutAll();
    if (cut == Cut::CommitAnswerLost) {
        db.setCommitHook([&](Database::CommitStep step) {
            if (step == Database::CommitStep::Before)
                proxy.loseNextAnswer();
        });
    }
    int runs = 0;
    try {
        switch (cut) {
            case Cut::IdleBeforeRead:
            case Cut::ReadAnswerLost:
                QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s).toInt(), 1);
                break;
            case Cut::IdleBeforeIscRead: {
                IscRows rows(db, u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s, {});
                QVERIFY(rows.next());
                QCOMPARE(rows.text(0), u"admin"_s);
                break;
            }
            case Cut::IdleBeforeLookup:
                lookUp();
                break;
            case Cut::IdleBeforeWrite:
                insert(1);
                break;
            default:
                runPosting(db, [&] {
                    ++runs;
                    insert(runs);
                    if (cut == Cut::InsidePosting && runs == 1)
                        proxy.cutAll();
                    insert(100 + runs);
                });
        }
        QVERIFY(outcome == Outcome::Done);
    } catch (const DbError& e) {
        QVERIFY2(outcome != Outcome::Done, qPrintable(e.message()));
        QCOMPARE(e.outcomeUnknown(), outcome == Outcome::Unknown);
        QVERIFY2(e.message().startsWith(outcome == Outcome::Unknown ? Database::Outcome_Unknown_Text
                                                                    : Database::Connection_Lost_Text),
                 qPrintable(e.message()));
    }
    db.setCommitHook({});
    const bool wrote = cut != Cut::IdleBeforeRead && cut != Cut::IdleBeforeIscRead &&
                       cut != Cut::IdleBeforeLookup && cut != Cut::ReadAnswerLost;
    const int written = cut == Cut::IdleBeforeWrite ? 1 : 2;
    QCOMPARE(taxes(), wrote && outcome != Outcome::Unreachable ? written : 0);
    // A posting that met the cut before its commit ran again; a lost commit is never run again.
    if (cut == Cut::InsidePosting)
        QCOMPARE(runs, 2);
    if (cut == Cut::CommitAnswerLost)
        QCOMPARE(runs, 1);
    // The server answers again: the next statement goes on, on a connection opened again.
    proxy.setRefusing(false);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s).toInt(), 1);
    QVERIFY(proxy.cuts() > 0);
}

enum class FirstStep { Read, Lookup, Posting };

void ConnectionLossTest::serverBackAnswersFirstTime_data() {
    QTest::addColumn<FirstStep>("first");
    QTest::newRow("a read") << FirstStep::Read;
    QTest::newRow("a look-up in the kept read transaction") << FirstStep::Lookup;
    QTest::newRow("a posting") << FirstStep::Posting;
}

// The server goes away (nothing listens on its port: connects are refused) while a till is
// open on it, the till's steps fail meanwhile, and the server comes back: the till's next step
// works at once, and a posting stores its work once.
void ConnectionLossTest::serverBackAnswersFirstTime() {
    QFETCH(FirstStep, first);
    ServerDb shop;
    auto proxy = std::make_unique<CutProxy>();
    const quint16 port = proxy->port();
    const std::unique_ptr<Database> db = shop.connectTillThrough(port, u"till"_s);
    const std::unique_ptr<Database> check = shop.connectTill(u"check"_s);
    const auto lookUp = [&] {
        return db->lookupRows(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s, {}, 1)
            .value(0)
            .value(0)
            .toString()
            .trimmed();
    };
    int runs = 0;
    const auto post = [&] {
        runPosting(*db, [&] {
            ++runs;
            db->exec(u"INSERT INTO SHUI_LV_BIAO (ID, MING_CHENG, SHUI_LV) VALUES (?, ?, 5)"_s,
                     {runs, QString(u"税"_s + QString::number(runs))});
        });
    };
    QCOMPARE(lookUp(), u"admin"_s);

    proxy.reset();
    // While the server is away, a look-up, a posting and a read each fail, saying so.
    const std::function<void()> whileAway[] = {[&] { lookUp(); }, post,
                                               [&] { db->scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s); }};
    for (const auto& step : whileAway) {
        try {
            step();
            QFAIL("the till answered without its server");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(Database::Connection_Lost_Text), qPrintable(e.message()));
        }
    }
    QCOMPARE(check->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(), 0);

    proxy = std::make_unique<CutProxy>(3050, INADDR_LOOPBACK, port);
    try {
        switch (first) {
            case FirstStep::Read:
                QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s).toInt(), 1);
                break;
            case FirstStep::Lookup:
                QCOMPARE(lookUp(), u"admin"_s);
                break;
            case FirstStep::Posting:
                runs = 0;
                post();
                QCOMPARE(runs, 1);
                break;
        }
    } catch (const DbError& e) {
        QFAIL(qPrintable(u"the first step once the server is back failed: "_s + e.message()));
    }
    QCOMPARE(check->scalar(u"SELECT COUNT(*) FROM SHUI_LV_BIAO"_s).toInt(),
             first == FirstStep::Posting ? 1 : 0);
    QVERIFY(db->isOpen());
    QVERIFY(!db->lost());
}

namespace {

enum class Away {
    Stopped,        // the server ends: the open connection is closed, its port refuses
    Silent,         // the server falls silent: nothing answers on the open connection nor on new ones
    Gone,           // the host is gone: the open connection and connection attempts go unanswered
    GoneAfterLoss,  // the connection was lost before; connection attempts go unanswered
};

// Ends what Away began: the server answers again.
void comeBack(CutProxy& proxy) {
    proxy.setRefusing(false);
    proxy.setUnanswered(false);
    proxy.setSilent(false);
}

enum class TillStep {
    Read,    // a read on the open connection
    Lookup,  // a look-up in the kept read transaction, open since one before
    Open,    // a connection opened
    Beside,  // another connection opened like the till's (a read apart, the upgrade's lock)
};

// A step that ends tells "ends" from "hangs": the system's own time-outs take minutes (a
// connect to a host that does not answer) or for ever (an answer on an open connection).
constexpr int Hang_Ms = 60000;

}  // namespace

void ConnectionLossTest::serverAwayIsToldWithoutWaitingOnTheNetwork_data() {
    QTest::addColumn<Away>("away");
    QTest::addColumn<TillStep>("next");
    QTest::newRow("server stopped, then a read") << Away::Stopped << TillStep::Read;
    QTest::newRow("server silent, then a read") << Away::Silent << TillStep::Read;
    QTest::newRow("server silent, then a look-up") << Away::Silent << TillStep::Lookup;
    QTest::newRow("host gone, then a read") << Away::Gone << TillStep::Read;
    QTest::newRow("host gone, then a look-up") << Away::Gone << TillStep::Lookup;
    QTest::newRow("lost before, host gone, then a read") << Away::GoneAfterLoss << TillStep::Read;
    QTest::newRow("host gone, then a connection opened") << Away::Gone << TillStep::Open;
    QTest::newRow("server silent, then a connection opened") << Away::Silent << TillStep::Open;
    QTest::newRow("server stopped, then a connection beside") << Away::Stopped << TillStep::Beside;
    QTest::newRow("server silent, then a connection beside") << Away::Silent << TillStep::Beside;
}

// However the server went away, a till's next step says so instead of waiting on the network:
// Connection_Lost_Text for a till that worked with it, whichever of its connections finds it
// first, and for a connection opened anew that the server did not answer; the engine's words
// under their heading. Once the server answers again the till's next step works.
void ConnectionLossTest::serverAwayIsToldWithoutWaitingOnTheNetwork() {
    QFETCH(Away, away);
    QFETCH(TillStep, next);
    ServerDb shop;
    std::unique_ptr<Database> db;  // the till's connection through the proxy, used on its thread
    TillThread till([&] { return shop.connectTill(u"till"_s); });
    // Last made, first gone: a till still waiting on it when the test fails is let go.
    CutProxy proxy;
    const QString file = shop.file();
    const quint16 port = proxy.port();
    QString admin;
    const auto lookUp = [&] {
        admin = db->lookupRows(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s, {}, 1).value(0).value(0).toString();
    };
    QVERIFY(till.run([&](Database&) {
        if (next == TillStep::Open)
            return;
        db = shop.connectTillThrough(port, u"through"_s);
        if (next == TillStep::Lookup)
            lookUp();
    }));
    if (away == Away::Stopped || away == Away::GoneAfterLoss)
        proxy.cutAll();
    if (away == Away::Stopped)
        proxy.setRefusing(true);
    if (away == Away::Silent || away == Away::Gone)
        proxy.setSilent(true);
    if (away == Away::Gone || away == Away::GoneAfterLoss)
        proxy.setUnanswered(true);

    Database::OpenFailure failure = Database::OpenFailure::None;
    int employees = 0;
    const auto step = [&](Database&) {
        admin.clear();
        switch (next) {
            case TillStep::Read:
                employees = db->scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s).toInt();
                break;
            case TillStep::Lookup:
                lookUp();
                break;
            case TillStep::Open: {
                db = std::make_unique<Database>(u"through"_s);
                ConnectionSettings s;
                s.ip = u"127.0.0.1"_s;
                s.port = port;
                s.file = file;
                QString error;
                if (!db->open(s, &error)) {
                    failure = db->lastOpenFailure();
                    throw DbError(error);
                }
                break;
            }
            case TillStep::Beside: {
                Database beside(u"beside"_s);
                QString error;
                if (!beside.openLike(*db, &error))
                    throw DbError(error);
                break;
            }
        }
    };
    QVERIFY2(till.run(step, Hang_Ms), "the till waits on the network");
    const QStringList failures = till.takeFailures();
    QCOMPARE(failures.size(), 1);
    if (next == TillStep::Open) {
        QCOMPARE(failure, Database::OpenFailure::TimedOut);
        QVERIFY2(
            failures.at(0).startsWith(u"本机的数据库服务器没有应答（地址127.0.0.1，端口%1）"_s.arg(port)),
            qPrintable(failures.at(0)));
    } else {
        QVERIFY2(failures.at(0).startsWith(Database::Connection_Lost_Text), qPrintable(failures.at(0)));
    }
    QVERIFY2(failures.at(0).contains(u"\n技术信息："_s), qPrintable(failures.at(0)));

    comeBack(proxy);
    QVERIFY(till.run(step, Hang_Ms));
    QCOMPARE(till.takeFailures(), QStringList());
    QCOMPARE(employees, next == TillStep::Read ? 1 : 0);
    QCOMPARE(admin.trimmed(), next == TillStep::Lookup ? u"admin"_s : QString());
    QVERIFY(till.run([&](Database&) { db.reset(); }));
}

// A statement that runs long (a report, a wait for another till's row) when the server falls
// silent is told as soon as a short one: within the watch's bound of the silence, however long
// the statement had run before. The silence begins right after one of the watch's trials found
// the server there (it asked every 10 s while a statement ran on, and told the loss after 17 s).
void ConnectionLossTest::silenceDuringALongStatementIsToldAsSoon() {
    ServerDb shop;
    // Another till holds the row the till's statement then waits for, as long as the test likes.
    const std::unique_ptr<Database> other = shop.connectTill(u"other"_s);
    auto hold = std::make_unique<Transaction>(*other);
    other->exec(u"UPDATE YUAN_GONG_BIAO SET KAI_SHI_SHI_JIAN = '08:00:00'"_s);
    std::unique_ptr<Database> db;  // the till's connection through the proxy, used on its thread
    TillThread till([&] { return shop.connectTill(u"till"_s); });
    CutProxy proxy;
    const quint16 port = proxy.port();
    QVERIFY(till.run([&](Database&) { db = shop.connectTillThrough(port, u"through"_s); }));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.passing(), 1, 30000);
    const int taken = proxy.taken();
    till.post([&](Database&) { db->exec(u"UPDATE YUAN_GONG_BIAO SET KAI_SHI_SHI_JIAN = '09:00:00'"_s); });
    // The watch's first trial has come and gone: the server answered it.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.taken() > taken && proxy.passing() == 1, 60000);
    QVERIFY(!till.idle());
    proxy.setSilent(true);
    QElapsedTimer silent;
    silent.start();
    QVERIFY2(till.wait(Hang_Ms), "the till waits on the network");
    const qint64 told = silent.elapsed();
    const QStringList failures = till.takeFailures();
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.at(0).startsWith(Database::Connection_Lost_Text), qPrintable(failures.at(0)));
    // The bound with a second for a crowded machine; the old watch took 17 s and more.
    QVERIFY2(told <= StatementWatch::Told_Within_Ms + 1000, qPrintable(QString::number(told)));
    hold.reset();
    comeBack(proxy);
    QVERIFY(till.run([&](Database&) { db.reset(); }));
}

namespace {

// How the server fails the till's reopen.
enum class Reopen {
    Silent,         // it takes the connection and never answers
    Refusing,       // nothing takes the connection
    GoneAtTheOpen,  // it answers the trial attach, and is gone before the open
    SilentFirst     // silent under a statement on the connection that worked, then the reopen
};

}  // namespace

void ConnectionLossTest::aReopenHasOneDeadline_data() {
    QTest::addColumn<Reopen>("reopen");
    QTest::addColumn<QList<Database::OpenStep>>("steps");
    using S = Database::OpenStep;
    QTest::newRow("server takes the connection, never answers") << Reopen::Silent << QList<S>{S::Trial};
    QTest::newRow("server refuses") << Reopen::Refusing << QList<S>{S::Trial};
    QTest::newRow("server gone between the trial and the open")
        << Reopen::GoneAtTheOpen << QList<S>{S::Trial, S::Open, S::Check};
    QTest::newRow("server silent under a statement, then the reopen")
        << Reopen::SilentFirst << QList<S>{S::Trial};
}

// A reopen of a lost connection holds the till at most Reopen_Hold_Ms in all, however the server
// fails it: each step that waits on the server (the trial attach, the driver's open, the check
// after a failed open) is given what is left of one deadline, never a time-out of its own. A
// statement that meets a silent server is given up after one trial (which the watch gives what
// is left of the statement's hold), not two one after the other.
void ConnectionLossTest::aReopenHasOneDeadline() {
    QFETCH(Reopen, reopen);
    QFETCH(QList<Database::OpenStep>, steps);
    ServerDb shop;
    CutProxy proxy;
    const std::unique_ptr<Database> till = shop.connectTillThrough(proxy.port(), u"till"_s);
    Database& db = *till;
    QList<Database::OpenStep> seen;
    QList<qint64> deadlines;  // each step's, by the steady clock
    qint64 firstLeftMs = -1;  // what the first step was given
    db.setOpenHook([&](Database::OpenStep step, const QDeadlineTimer& deadline) {
        if (seen.isEmpty())
            firstLeftMs = deadline.remainingTime();
        seen << step;
        deadlines << deadline.deadline();
        if (step == Database::OpenStep::Open && reopen == Reopen::GoneAtTheOpen)
            proxy.setRefusing(true);
    });
    const auto failsLost = [&] {
        try {
            db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s);
            QFAIL("the read went on without the server");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(Database::Connection_Lost_Text), qPrintable(e.message()));
        }
    };
    if (reopen == Reopen::SilentFirst) {
        proxy.setSilent(true);
        const int taken = proxy.taken();
        failsLost();
        // One trial: its TCP connection and its attach.
        QCOMPARE(proxy.taken() - taken, 2);
        QCOMPARE(seen, QList<Database::OpenStep>());
    } else {
        proxy.cutAll();
    }
    if (reopen == Reopen::Silent)
        proxy.setSilent(true);
    if (reopen == Reopen::Refusing)
        proxy.setRefusing(true);
    failsLost();
    QCOMPARE(seen, steps);
    QVERIFY2(firstLeftMs >= 0 && firstLeftMs <= Database::Reopen_Hold_Ms,
             qPrintable(QString::number(firstLeftMs)));
    for (const qint64 deadline : deadlines)
        QCOMPARE(deadline, deadlines.first());
    db.setOpenHook({});
    proxy.setSilent(false);
    proxy.setRefusing(false);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s).toInt(), 1);
}

// A backup or restore closes the connection while it copies the file: a statement meanwhile
// fails in Chinese and does not open the file again.
void ConnectionLossTest::closedOnPurposeStaysClosed() {
    TestDb t;
    Database& db = t.db();
    db.close();
    try {
        db.scalar(u"SELECT COUNT(*) FROM YUAN_GONG_BIAO"_s);
        QFAIL("a closed connection answered");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), Database::Not_Open_Text);
    }
    QVERIFY_THROWS_EXCEPTION(DbError, runPosting(db, [] {}));
    QVERIFY(!db.isOpen());
}

QTEST_GUILESS_MAIN(ConnectionLossTest)
#include "connection_loss_test.moc"
