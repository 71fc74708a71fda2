// Several tills selling flat out through the Firebird server on loopback: how often a posting
// gives up on update conflicts, how long a posting takes meanwhile, and what the conflicts were
// met on.
//   pos_tills_bench [--tills 4,8] [--sales N] [--dir DIR] [--shops small|popular|both]
//   pos_tills_bench --shop FILE [--tills 4,8] [--sales N]
//   pos_tills_bench till PORT FILE SEED COUNT ITEMS MEMBERS POPULAR   (one till, started by the
//                                                                      benchmark)
// Each till is a process of its own that posts COUNT random sales of 1 to 6 lines (members on
// seven sales in ten, stored value and gift cards) with the program's own posting code, one
// after the other without a pause. Two shops: the tests' shop of 20 items and 5 members, where
// nearly every pair of sales shares a row, and a shop of 2,000 items and 500 members where the
// best sellers and the regular customers come up most. Each run posts to a new database in
// --dir (default /var/tmp/pos-tills-bench, on disk, with forced writes as a shop keeps them).
// With --shop the tills sell the best sellers of a copy of a full benchmark shop instead (a file
// the server can open; its items 1..2,000, members 1..500 and gift cards 1..3, topped up first
// so that no sale is refused for want of stored value), all runs one after the other on it.
#include "bench/BenchReport.h"
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/tills/TillSales.h"
#include "checkout/tills/TillShop.h"
#include "core/db/DatabaseCreator.h"
#include "core/db/SchemaUpgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <array>
#include <map>

#include <pwd.h>
#include <unistd.h>

namespace {

// The table a statement writes or locks ("SHANG_PIN_BIAO" for "UPDATE SHANG_PIN_BIAO SET ..."); a
// conflict met in a trigger of an insert is named by the inserted table.
QString conflictTable(const DbError& e) {
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:UPDATE|INSERT\\s+INTO|DELETE\\s+FROM|SELECT\\s.*?\\sFROM)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = target.match(e.statement());
    return m.hasMatch()              ? m.captured(1).toUpper()
           : e.statement().isEmpty() ? QStringLiteral("(the commit)")
                                     : e.statement().left(40);
}

// One till: prints "posted P gaveup G refused R conflicts C pages W" (C: the update conflicts
// its connection met, each one a retry of a posting; W: the pages its connection wrote; -1 when
// the server does not tell), a line
// "on TABLE N" for each table the postings met conflicts on, and then each posting's time in
// microseconds, the conflicts it met and its phases (see `phases` below), one posting a line.
int runTill(const QStringList& a) {
    Database db;
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.port = a.at(2).toInt();
    s.file = a.at(3);
    QString error;
    if (!db.open(s, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QRandomGenerator rnd(a.at(4).toUInt());
    const int count = a.at(5).toInt();
    const TillSales::Shop shop{a.at(6).toInt(), a.at(7).toInt(), a.at(8) == u"1"};
    const QString till = QStringLiteral("T") + a.at(4);
    int posted = 0, gaveUp = 0, refused = 0;
    QVector<qint64> times;
    QVector<int> met;  // conflicts of each posting
    std::map<QString, int> byTable;
    int conflictsNow = 0;
    db.setConflictHook([&](const DbError& e) {
        ++byTable[conflictTable(e)];
        ++conflictsNow;
    });
    // Where a posting's time goes: waiting for its turn, its statements, its commit, and
    // ending its turn (the next till in the queue goes on after that). Marks in microseconds
    // from the posting's start; the last ones taken count.
    QElapsedTimer clock;
    qint64 asking = 0, had = 0, committing = 0, committed = 0;
    const auto now = [&] { return clock.nsecsElapsed() / 1000; };
    db.setTurnHook(
        [&](Database::TurnStep step) { (step == Database::TurnStep::Asking ? asking : had) = now(); });
    db.setCommitHook([&](Database::CommitStep step) {
        (step == Database::CommitStep::Before ? committing : committed) = now();
    });
    QVector<std::array<qint64, 4>> phases;
    while (posted + gaveUp + refused < count) {
        const CheckoutSale sale = TillSales::randomSale(rnd, shop);
        const CheckoutPayment pay = TillSales::randomPayment(rnd, sale, till);
        clock.start();
        conflictsNow = 0;
        asking = had = committing = committed = 0;
        try {
            PostingMark posting;  // the number drawn by the posting, as the payment window does
            CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &posting);
            ++posted;
        } catch (const PostingRefused&) {
            ++refused;
        } catch (const DbError& e) {
            if (!e.isUpdateConflict()) {
                QTextStream(stderr) << e.message() << '\n';
                return 1;
            }
            ++gaveUp;
        }
        const qint64 end = now();
        times << end;
        met << conflictsNow;
        phases.append({had - asking, committing - had, committed - committing, end - committed});
    }
    qint64 conflicts = -1, pages = -1;
    try {
        const QVariantList v =
            db.rows(QStringLiteral("SELECT r.MON$RECORD_CONFLICTS, i.MON$PAGE_WRITES FROM MON$ATTACHMENTS a "
                                   "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
                                   "JOIN MON$IO_STATS i ON i.MON$STAT_ID = a.MON$STAT_ID "
                                   "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
                    {}, 2)
                .value(0);
        if (v.size() == 2) {
            conflicts = v.at(0).toLongLong();
            pages = v.at(1).toLongLong();
        }
    } catch (const DbError&) {
    }
    QTextStream out(stdout);
    out << "posted " << posted << " gaveup " << gaveUp << " refused " << refused << " conflicts " << conflicts
        << " pages " << pages << '\n';
    for (const auto& [table, n] : byTable)
        out << "on " << table << ' ' << n << '\n';
    for (qsizetype i = 0; i < times.size(); ++i) {
        out << times[i] << ' ' << met[i];
        for (qint64 t : phases[i])
            out << ' ' << t;
        out << '\n';
    }
    return 0;
}

// A new shop database the server can open, from an empty one made once.
bool makeShop(const QString& file, int items, int members, QString* error) {
    const QString empty = QFileInfo(file).absolutePath() + QStringLiteral("/empty.db");
    if (!QFile::exists(empty)) {
        if (!DatabaseCreator::createDatabase(empty, error))
            return false;
        Database db(QStringLiteral("tills-bench-empty"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = empty;
        if (!db.open(s, error))
            return false;
        DatabaseCreator::installSchema(db);
    }
    QFile::remove(file);
    if (!QFile::copy(empty, file)) {
        *error = QStringLiteral("cannot copy %1").arg(empty);
        return false;
    }
    {
        Database db(QStringLiteral("tills-bench-make"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        ConnectionSettings s;
        s.file = file;
        if (!db.open(s, error))
            return false;
        TillShop::stockTheShop(db, items, members);
    }
    if (const passwd* pw = getpwnam("firebird")) {
        for (const QString& path : {file, QFileInfo(file).absolutePath()}) {
            if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                *error = QStringLiteral("cannot give %1 to the server").arg(path);
                return false;
            }
        }
    }
    return true;
}

// A copy of a full shop made ready for the tills: its schema brought up to this build, the
// members' and gift cards' stored value topped up.
bool readyFullShop(const QString& file, int members, QString* error) {
    Database db(QStringLiteral("tills-bench-full"));
    ConnectionSettings s;
    s.ip = QStringLiteral("127.0.0.1");
    s.file = file;
    if (!db.open(s, error))
        return false;
    try {
        SchemaUpgrade(db).run();
        db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET JIN_E = ? WHERE ID <= ?"),
                {TillShop::Start_Balance, members});
        db.exec(QStringLiteral("UPDATE LI_PIN_KA_BIAO SET JIN_E = ? WHERE ID <= 3"),
                {TillShop::Start_Balance});
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

struct Outcome {
    int posted = 0, gaveUp = 0, refused = 0;
    qint64 conflicts = 0;  // -1 when a till could not tell
    qint64 pages = 0;      // written by the tills' connections; -1 when a till could not tell
    Timings times;
    double seconds = 0;
    std::map<QString, int> byTable;  // conflicts met, by the table written
    std::map<int, int> byCount;      // postings by the conflicts each met
    Timings conflicted;              // the postings that met a conflict
    // Each posting's time and its phases in microseconds: waiting for the turn, the statements,
    // the commit, ending the turn.
    QVector<std::array<qint64, 5>> phased;
};

constexpr std::array<const char*, 4> Phase_Names = {"waiting for the turn", "statements", "commit",
                                                    "ending the turn"};

// Each phase's p50, p99 and longest over all postings, and its mean over the postings at or
// above the p-th percentile of the postings' time: where the slow postings' time went.
void reportPhases(const Outcome& o, int p) {
    if (o.phased.isEmpty())
        return;
    const qint64 slow = qint64(o.times.percentile(p) * 1000);
    for (size_t k = 0; k < Phase_Names.size(); ++k) {
        Timings all;
        qint64 slowSum = 0;
        int slowCount = 0;
        for (const auto& posting : o.phased) {
            all.add(posting[k + 1] * 1000);
            if (posting[0] >= slow) {
                slowSum += posting[k + 1];
                ++slowCount;
            }
        }
        BenchReport::out() << QStringLiteral(
                                  "  %1: p50 %2 ms  p99 %3 ms  max %4 ms; in the postings from p%5 up "
                                  "(%6) on average %7 ms\n")
                                  .arg(QString::fromUtf8(Phase_Names[k]))
                                  .arg(all.percentile(50), 0, 'f', 1)
                                  .arg(all.percentile(99), 0, 'f', 1)
                                  .arg(all.percentile(100), 0, 'f', 1)
                                  .arg(p)
                                  .arg(slowCount)
                                  .arg(slowCount ? double(slowSum) / slowCount / 1000 : 0, 0, 'f', 1);
    }
}

Outcome runTills(const QString& file, int tills, int sales, int items, int members, bool popular) {
    Outcome o;
    QList<QProcess*> processes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= tills; ++i) {
        auto* p = new QProcess;
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("till"), QStringLiteral("3050"), file, QString::number(1000 * tills + i),
                  QString::number(sales), QString::number(items), QString::number(members),
                  popular ? QStringLiteral("1") : QStringLiteral("0")});
        processes << p;
    }
    for (QProcess* p : processes) {
        p->waitForFinished(-1);
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        if (p->exitCode() != 0 || lines.isEmpty()) {
            BenchReport::out() << "a till failed: " << p->readAllStandardError() << '\n';
        } else {
            const QList<QByteArray> head = lines.first().split(' ');
            o.posted += head.value(1).toInt();
            o.gaveUp += head.value(3).toInt();
            o.refused += head.value(5).toInt();
            const qint64 c = head.value(7).toLongLong();
            o.conflicts = c < 0 || o.conflicts < 0 ? -1 : o.conflicts + c;
            const qint64 w = head.value(9).toLongLong();
            o.pages = w < 0 || o.pages < 0 ? -1 : o.pages + w;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QList<QByteArray> f = lines[i].split(' ');
                if (f.size() == 3 && f[0] == "on") {
                    o.byTable[QString::fromUtf8(f[1])] += f[2].toInt();
                } else if (f.size() == 6) {
                    const int n = f[1].toInt();
                    o.phased.append({f[0].toLongLong(), f[2].toLongLong(), f[3].toLongLong(),
                                     f[4].toLongLong(), f[5].toLongLong()});
                    o.times.add(f[0].toLongLong() * 1000);
                    ++o.byCount[n];
                    if (n > 0)
                        o.conflicted.add(f[0].toLongLong() * 1000);
                }
            }
        }
        delete p;
    }
    o.seconds = double(clock.elapsed()) / 1000;
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"till" && args.size() == 9)
        return runTill(args);
    QCommandLineParser parser;
    const QCommandLineOption tillsOption(QStringLiteral("tills"), QStringLiteral("Numbers of tills."),
                                         QStringLiteral("N,N"), QStringLiteral("4,8"));
    const QCommandLineOption salesOption(QStringLiteral("sales"), QStringLiteral("Sales per till."),
                                         QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of the databases."),
                                       QStringLiteral("DIR"), QStringLiteral("/var/tmp/pos-tills-bench"));
    const QCommandLineOption shopsOption(QStringLiteral("shops"),
                                         QStringLiteral("Which shops: small, popular or both."),
                                         QStringLiteral("WHICH"), QStringLiteral("both"));
    const QCommandLineOption shopOption(
        QStringLiteral("shop"), QStringLiteral("A copy of a full shop to sell from (the server's file)."),
        QStringLiteral("FILE"));
    parser.addOptions({tillsOption, salesOption, dirOption, shopsOption, shopOption});
    parser.addHelpOption();
    parser.process(app);
    const int sales = parser.value(salesOption).toInt();
    const QString dir = parser.value(dirOption);
    QDir().mkpath(dir);
    BenchReport report;
    struct Kind {
        const char* name;
        int items, members;
        bool popular;
        bool full;  // sold from the copy of a full shop given by --shop
    };
    const QString shops = parser.value(shopsOption);
    const QString fullShop = parser.value(shopOption);
    for (const Kind& kind : {Kind{"20 items, 5 members", 20, 5, false, false},
                             Kind{"2,000 items, 500 members, best sellers", 2000, 500, true, false},
                             Kind{"the full shop's best sellers", 2000, 500, true, true}}) {
        const bool full = kind.full;
        if (full != !fullShop.isEmpty() ||
            (!full && shops != u"both" && shops != (kind.popular ? u"popular" : u"small")))
            continue;
        for (const QString& n : parser.value(tillsOption).split(u',')) {
            const int tills = n.toInt();
            const QString file = full ? fullShop : QDir(dir).filePath(QStringLiteral("tills.db"));
            QString error;
            if (full ? !readyFullShop(file, kind.members, &error)
                     : !makeShop(file, kind.items, kind.members, &error)) {
                report.fail(error);
                continue;
            }
            const Outcome o = runTills(file, tills, sales, kind.items, kind.members, kind.popular);
            const int all = o.posted + o.gaveUp + o.refused;
            BenchReport::out() << QStringLiteral(
                                      "%1 tills, %2: %3 postings in %4 s (%5 a second), %6 gave up "
                                      "(%7 %), %8 refused by a guard, %9 update conflicts retried\n")
                                      .arg(tills)
                                      .arg(QString::fromUtf8(kind.name))
                                      .arg(all)
                                      .arg(o.seconds, 0, 'f', 1)
                                      .arg(all / o.seconds, 0, 'f', 1)
                                      .arg(o.gaveUp)
                                      .arg(all ? 100.0 * o.gaveUp / all : 0, 0, 'f', 2)
                                      .arg(o.refused)
                                      .arg(o.conflicts < 0 ? QStringLiteral("?")
                                                           : QString::number(o.conflicts));
            BenchReport::out() << QStringLiteral(
                                      "  a posting (receipt number and transaction): p50 %1 ms  p95 %2 "
                                      "ms  p99 %3 ms  max %4 ms\n")
                                      .arg(o.times.percentile(50), 0, 'f', 1)
                                      .arg(o.times.percentile(95), 0, 'f', 1)
                                      .arg(o.times.percentile(99), 0, 'f', 1)
                                      .arg(o.times.percentile(100), 0, 'f', 1);
            QString tables, counts;
            for (const auto& [table, times] : o.byTable)
                tables += QStringLiteral(" %1 %2").arg(table).arg(times);
            for (const auto& [met, postings] : o.byCount)
                counts += QStringLiteral(" %1:%2").arg(met).arg(postings);
            BenchReport::out() << QStringLiteral("  conflicts on:%1\n  postings by conflicts met:%2\n")
                                      .arg(tables.isEmpty() ? QStringLiteral(" none") : tables, counts);
            if (o.pages >= 0 && all > 0)
                BenchReport::out() << QStringLiteral(
                                          "  pages written per posting (the tills' connections): %1\n")
                                          .arg(double(o.pages) / all, 0, 'f', 1);
            reportPhases(o, 99);
            if (!o.conflicted.ns.isEmpty())
                BenchReport::out() << QStringLiteral("  the postings that met one: p50 %1 ms  p99 %2 ms\n")
                                          .arg(o.conflicted.percentile(50), 0, 'f', 1)
                                          .arg(o.conflicted.percentile(99), 0, 'f', 1);
            // A cashier waits at most a second for a sale of the best sellers to be stored,
            // however many tills sell them at once.
            if (kind.popular)
                report.within(QStringLiteral("  a posting p99, %1 tills selling the best sellers").arg(tills),
                              o.times.percentile(99), 1000);
            if (o.gaveUp > 0)
                report.fail(QStringLiteral("%1 postings gave up").arg(o.gaveUp));
            if (!full)
                QFile::remove(file);
        }
    }
    return report.finish();
}
