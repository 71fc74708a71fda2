// The first start after an update on the shared benchmark shop: the kept summaries of the sold
// lines filled by the schema upgrade while a till, already running, pays sales.
//   pos_fill_bench [--shop DIR] [--work DIR] [--rounds N] [--held] [--whole]
//                  [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken once under the backup lock and upgraded). Each round
// drops the kept summaries as the version before them left the shop, then runs the upgrade, which
// makes and fills them, while a till on a connection of its own sells items all over the
// catalogue: how long the upgrade took (budget: the time it took with each fill in one step, for
// the shop's sold lines) and each fill, and how long the till's postings took meanwhile (budget:
// none more than a second), each statement's time in them and the records the till read. With --held the
// three fills of the lines run once more each holding the lines for itself, as they ran before, for
// comparison; with --whole each fill runs in one step.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/BenchTill.h"
#include "bench/ShopGenerator.h"
#include "core/db/IscApi.h"
#include "core/db/ItemSaleHistory.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ReceiptSummary.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SoldLinesFill.h"

#include <QThread>

#include <limits>

namespace {

// What the version before the kept summaries lacks, in an order the engine can drop it in. The
// receipt summary is made again at once, empty, with the record of its pending fill: the till of
// this build posts through it (a till of that older version would not).
const char* const Older_Version[] = {
    "DROP TRIGGER XIAO_SHOU_JI_LU",
    "DROP TRIGGER XIAO_SHOU_JI_LU_HE_BING",
    "DROP TABLE XIAO_SHOU_JI_LU_BIAO",
    "DROP TRIGGER XIAO_SHOU_ZHAI_YUE",
    "DROP TABLE XIAO_SHOU_YUE_BAO",
    "DROP TABLE XIAO_SHOU_PIN_JIAN_BAO",
    "DROP TRIGGER XIAO_SHOU_ZHAI",
    "DROP TABLE XIAO_SHOU_ZHAI_BIAO",
    "DROP TABLE XIAO_SHOU_PIN_LEI_JI_BIAO",
    "DROP TABLE XIAO_SHOU_PIN_JIAN_BIAO",
    "DROP TRIGGER XIAO_SHOU_DAN_HUI_ZONG",
    "DROP PROCEDURE XIAO_SHOU_DAN_HUI_ZONG_JI_SUAN",
    "DROP TABLE XIAO_SHOU_DAN_HUI_ZONG_BIAO",
    "DROP TABLE XIAO_SHOU_DAN_DAI_GENG_XIN_BIAO",
    "DROP TRIGGER XIAO_SHOU_RI_HUI_ZONG",
    "DROP TABLE XIAO_SHOU_RI_HUI_ZONG_BIAO",
};

void dropSummaries(Database& db) {
    for (const char* sql : Older_Version) {
        const QString statement = QString::fromLatin1(sql);
        const QString name = statement.section(u' ', 2);
        const bool table = statement.startsWith(QStringLiteral("DROP TABLE"));
        if (table ? db.Table_Exists(name)
                  : db.scalar(QStringLiteral(
                                  "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=? UNION ALL SELECT 1 "
                                  "FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME=?"),
                              {name, name})
                        .isValid())
            Run_Schema_Statements(db, {statement});
    }
    int count = 0;
    const ReceiptSummary::Object* objects = ReceiptSummary::Objects(&count);
    QStringList receipts;
    for (int i = 0; i < count; ++i)
        receipts << objects[i].sql;
    Run_Schema_Statements(db, receipts);
    db.exec(
        QStringLiteral("UPDATE OR INSERT INTO XI_TONG_SHENG_JI_BIAO (BU_ZHOU) VALUES (?) MATCHING (BU_ZHOU)"),
        {ReceiptSummary::Table});
}

// The fills each in one step, as before.
bool whole = false;

// Items all over the catalogue, as the till sells them.
QVector<BenchTill::Item> items(const Database& db) {
    QVector<BenchTill::Item> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ID, TIAO_MA, PIN_MING, GONG_YING_SHANG, LING_SHOU_JIA "
                                "FROM SHANG_PIN_BIAO WHERE MOD(ID, 97) = 5"),
                 {}, 5))
        out << BenchTill::Item{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(),
                               r.at(3).toString(), toMoney(r.at(4)).toDouble()};
    return out;
}

double longest(const Timings& t) {
    return t.percentile(100);
}

// The records the connection `attachment` has read so far, by table (sequentially and through
// indexes, added).
QMap<QString, qint64> recordReads(const Database& db, qint64 attachment) {
    QMap<QString, qint64> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT t.MON$TABLE_NAME, r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS "
                            "FROM MON$TABLE_STATS t JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = "
                            "t.MON$RECORD_STAT_ID JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = t.MON$STAT_ID "
                            "WHERE a.MON$ATTACHMENT_ID = ?"),
             {attachment}, 2))
        out[r.at(0).toString().trimmed()] = r.at(1).toLongLong();
    return out;
}

// The three tables the till read most records of between two counts, per posting.
QString mostRead(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after,
                 qsizetype postings) {
    QVector<std::pair<qint64, QString>> read;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        read.append({it.value() - before.value(it.key()), it.key()});
    std::sort(read.begin(), read.end(), std::greater<>());
    QStringList out;
    for (const auto& [n, table] : read.mid(0, 3))
        out << QStringLiteral("%1 %2").arg(table).arg(double(n) / qMax<qsizetype>(1, postings), 0, 'f', 0);
    return out.join(QStringLiteral(", "));
}

// Where the postings under way from `fromNs` to `toNs` spent their time: each statement's time
// per posting (its runs added up), p50 and longest, the four of the highest p50.
void statementTimes(const BenchTill& till, qint64 fromNs, qint64 toNs) {
    const QStringList texts = till.statements();
    QVector<Timings> by(texts.size());
    for (const BenchTill::Posting& p : till.postings()) {
        if (p.startNs >= toNs || p.startNs + p.ns <= fromNs)
            continue;
        QVector<qint64> sum(texts.size());
        for (const auto& [number, ns] : p.statements)
            sum[number] += ns;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (sum[i] > 0)
                by[i].add(sum[i]);
        }
    }
    QVector<qsizetype> order;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!by[i].ns.isEmpty())
            order << i;
    }
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return by[a].percentile(50) > by[b].percentile(50); });
    for (qsizetype i : order.mid(0, 4))
        BenchReport::out() << QStringLiteral("    statement p50 %1 ms, longest %2 ms: %3\n")
                                  .arg(by[i].percentile(50), 0, 'f', 1)
                                  .arg(longest(by[i]), 0, 'f', 1)
                                  .arg(texts.at(i).simplified().left(90));
}

// The whole upgrade's budget: no longer than with each fill in one step, measured on the full
// shop (446 s for 3,137,324 sold lines on a quiet machine), for the shop's sold lines.
constexpr double Upgrade_Ms_Per_Line = 446000.0 / 3137324;

void round(Database& db, BenchReport& report, qint64 lines) {
    Spent dropping;
    dropSummaries(db);
    BenchReport::out() << "  the kept summaries dropped (" << dropping.text() << ")\n";
    BenchReport::out().flush();
    const QVector<BenchTill::Item> sold = items(db);
    QElapsedTimer clock;
    clock.start();
    BenchTill till(db, clock, [&](QRandomGenerator& rnd) -> const BenchTill::Item& {
        return sold.at(rnd.bounded(int(sold.size())));
    });
    // The till's postings alone first, for comparison.
    while (till.postings().size() < 50 && till.failures().isEmpty())
        QThread::msleep(5);

    // Each fill from its start (the upgrade's hook before it) to the next one or the end, and
    // the upgrading thread's processor time then.
    QVector<std::pair<QString, qint64>> fills;
    QVector<qint64> fillCpu;
    // The records the till read, counted as each fill begins and after the last.
    QVector<QMap<QString, qint64>> reads;
    QVector<qsizetype> postingsAt;
    SchemaUpgrade upgrade(db);
    if (whole)
        upgrade.setFillSteps(std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max());
    // Each fill's steps: the time of each, printed as they commit (a slow run is seen in its
    // first minutes).
    qsizetype stepsDone = 0;
    qint64 stepBegan = 0;
    Timings stepTimes;
    // The pages the upgrade's connection has read and written so far.
    const auto pages = [&] {
        const QVariantList r =
            db.rows(QStringLiteral("SELECT i.MON$PAGE_READS, i.MON$PAGE_WRITES FROM "
                                   "MON$IO_STATS i JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID "
                                   "= i.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = "
                                   "CURRENT_CONNECTION"),
                    {}, 2)
                .value(0);
        return std::pair{r.value(0).toLongLong(), r.value(1).toLongLong()};
    };
    std::pair<qint64, qint64> pagesBefore;
    auto stepsSoFar = [&] {
        if (stepsDone == 0)
            return;
        const auto [read, written] = pages();
        BenchReport::out() << QStringLiteral(
                                  "    %1 steps, p50 %2 ms, longest %3 ms; the fill's connection read %4 "
                                  "and wrote %5 pages\n")
                                  .arg(stepsDone)
                                  .arg(stepTimes.percentile(50), 0, 'f', 0)
                                  .arg(longest(stepTimes), 0, 'f', 0)
                                  .arg(read - pagesBefore.first)
                                  .arg(written - pagesBefore.second);
        BenchReport::out().flush();
    };
    upgrade.setAfterAdd([&](const QString& step) {
        stepsSoFar();
        pagesBefore = pages();
        stepsDone = 0;
        stepTimes = {};
        stepBegan = clock.nsecsElapsed();
        fills.append({step, stepBegan});
        fillCpu << Timings::threadCpuNs();
        reads << recordReads(db, till.attachmentId());
        postingsAt << till.postings().size();
        BenchReport::out() << "  filling " << step << " (" << till.postings().size() << " postings so far)\n";
        BenchReport::out().flush();
    });
    // A fill that waits for the lines, or begins again after an update conflict, says so.
    int waits = 0;
    SoldLinesFill::Hooks hooks;
    hooks.waiting = [&] { ++waits; };
    hooks.started = [&] {
        BenchReport::out() << "    its transaction began (" << waits << " waits for the lines before)\n";
        BenchReport::out().flush();
    };
    hooks.stepCommitted = [&] {
        const qint64 now = clock.nsecsElapsed();
        stepTimes.add(now - stepBegan);
        ++stepsDone;
        // The first steps, then every 50th, and any step over 2 s, with the till's postings
        // during it.
        if (stepsDone <= 5 || stepsDone % 50 == 0 || now - stepBegan > 2000000000) {
            const Timings during = till.during(stepBegan, now);
            BenchReport::out() << QStringLiteral(
                                      "    step %1: %2 ms (%3 s into the fill); %4 postings, "
                                      "longest %5 ms\n")
                                      .arg(stepsDone)
                                      .arg(double(now - stepBegan) / 1e6, 0, 'f', 0)
                                      .arg(double(now - fills.last().second) / 1e9, 0, 'f', 1)
                                      .arg(during.ns.size())
                                      .arg(longest(during), 0, 'f', 0);
            BenchReport::out().flush();
        }
        stepBegan = now;
    };
    upgrade.setFillHooks(hooks);
    const qint64 from = clock.nsecsElapsed();
    const qint64 cpu = Timings::processCpuNs();
    upgrade.run();
    stepsSoFar();
    const qint64 to = clock.nsecsElapsed();
    const qint64 cpuTook = Timings::processCpuNs() - cpu;
    fillCpu << Timings::threadCpuNs();
    reads << recordReads(db, till.attachmentId());
    postingsAt << till.postings().size();
    till.stop();

    report.within(QStringLiteral("the schema upgrade with the fills"), double(to - from) / 1e6,
                  Upgrade_Ms_Per_Line * double(lines));
    BenchReport::out() << QStringLiteral("  (processor time of the process, the till's included: %1 s)\n")
                              .arg(double(cpuTook) / 1e9, 0, 'f', 1);
    for (qsizetype i = 0; i < fills.size(); ++i) {
        const qint64 end = i + 1 < fills.size() ? fills.at(i + 1).second : to;
        const Timings during = till.during(fills.at(i).second, end);
        BenchReport::out()
            << QStringLiteral(
                   "  fill of %1: %2 s (the upgrading thread's processor time %7 s); %3 postings meanwhile, "
                   "p50 %4 ms, p95 %5 ms, longest %6 ms\n")
                   .arg(fills.at(i).first)
                   .arg(double(end - fills.at(i).second) / 1e9, 0, 'f', 1)
                   .arg(during.ns.size())
                   .arg(during.percentile(50), 0, 'f', 1)
                   .arg(during.percentile(95), 0, 'f', 1)
                   .arg(longest(during), 0, 'f', 1)
                   .arg(double(fillCpu.at(i + 1) - fillCpu.at(i)) / 1e9, 0, 'f', 1);
        statementTimes(till, fills.at(i).second, end);
        BenchReport::out() << "    records read per posting: "
                           << mostRead(reads.at(i), reads.at(i + 1), postingsAt.at(i + 1) - postingsAt.at(i))
                           << '\n';
        // The postings over half a second, and where in the fill the ten longest began (seconds
        // from its start).
        QVector<BenchTill::Posting> slow;
        for (const BenchTill::Posting& p : till.postings())
            if (p.ns > 500000000 && p.startNs < end && p.startNs + p.ns > fills.at(i).second)
                slow << p;
        std::sort(slow.begin(), slow.end(), [](const auto& a, const auto& b) { return a.ns > b.ns; });
        QStringList worst;
        for (const BenchTill::Posting& p : slow.mid(0, 10))
            worst << QStringLiteral("%1 ms at %2 s")
                         .arg(double(p.ns) / 1e6, 0, 'f', 0)
                         .arg(double(p.startNs - fills.at(i).second) / 1e9, 0, 'f', 1);
        if (!slow.isEmpty())
            BenchReport::out() << "    " << slow.size()
                               << " over half a second, the longest: " << worst.join(QStringLiteral(", "))
                               << '\n';
    }
    const Timings alone = till.during(0, from);
    BenchReport::out() << QStringLiteral("  before the upgrade: %1 postings, p50 %2 ms, longest %3 ms\n")
                              .arg(alone.ns.size())
                              .arg(alone.percentile(50), 0, 'f', 1)
                              .arg(longest(alone), 0, 'f', 1);
    statementTimes(till, 0, from);
    const Timings during = till.during(from, to);
    report.check("a posting during the upgrade", during, 1000);
    report.within(QStringLiteral("the longest posting during the upgrade"), longest(during), 1000);
    for (const QString& failure : till.failures())
        report.fail(QStringLiteral("the till's posting failed: ") + failure);
}

// For comparison: each fill of the lines holding them for itself, as it ran before.
void heldFills(Database& db, BenchReport& report) {
    const QVector<BenchTill::Item> sold = items(db);
    QElapsedTimer clock;
    clock.start();
    BenchTill till(db, clock, [&](QRandomGenerator& rnd) -> const BenchTill::Item& {
        return sold.at(rnd.bounded(int(sold.size())));
    });
    const std::pair<const char*, QStringList> fills[] = {
        {"before: the narrow copy's fill", ItemSaleLines::Fill_Statements()},
        {"before: the item history's fill", ItemSaleHistory::Fill_Statements()},
        {"before: the receipt summary's fill", ReceiptSummary::Fill_Statements()},
    };
    isc_db_handle attachment = Attachment_Of(db);
    QVector<std::pair<qint64, qint64>> times;
    for (const auto& [what, statements] : fills) {
        // The till is selling when the fill begins.
        const qsizetype before = till.postings().size();
        while (till.postings().size() < before + 3 && till.failures().isEmpty())
            QThread::msleep(5);
        const qint64 from = clock.nsecsElapsed();
        std::unique_ptr<IscReservingTransaction> fill;
        while (!(fill = IscReservingTransaction::Begin(&attachment, {QStringLiteral("XIAO_SHOU_BIAO")}, 1))) {
        }
        for (const QString& sql : statements)
            fill->exec(sql);
        fill->commit();
        times.append({from, clock.nsecsElapsed()});
        report.note(what, double(times.last().second - from) / 1e6);
    }
    // A posting that waited for a fill ends after it: known once the till has stopped.
    till.stop();
    for (qsizetype i = 0; i < times.size(); ++i) {
        const Timings during = till.during(times.at(i).first, times.at(i).second);
        BenchReport::out() << QStringLiteral("  %1: %2 postings meanwhile, the longest %3 ms\n")
                                  .arg(QString::fromLatin1(fills[i].first))
                                  .arg(during.ns.size())
                                  .arg(longest(during), 0, 'f', 1);
    }
}

bool held = false;

void measure(Database& db, const ShopSize&, int rounds, BenchReport& report) {
    for (int i = 1; i <= rounds; ++i) {
        const qint64 lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO")).toLongLong();
        BenchReport::out() << "round " << i << ", sold lines: " << lines << '\n';
        BenchReport::out().flush();
        round(db, report, lines);
    }
    if (held)
        heldFills(db, report);
}

}  // namespace

int main(int argc, char* argv[]) {
    BenchCopy::Setup setup{QStringLiteral("-fill"),
                           QStringLiteral("fill.ini"),
                           QStringLiteral("v1"),
                           [](Database&, const ShopSize&, BenchReport&) {},
                           measure,
                           1,
                           QStringLiteral("Upgrades measured.")};
    setup.options = {{QStringLiteral("held"), QStringLiteral("Also the fills holding the lines, as before.")},
                     {QStringLiteral("whole"), QStringLiteral("Each fill in one step, as before.")}};
    setup.readOptions = [](const QCommandLineParser& parser) {
        held = parser.isSet(QStringLiteral("held"));
        whole = parser.isSet(QStringLiteral("whole"));
    };
    return BenchCopy::Run(argc, argv, setup);
}
