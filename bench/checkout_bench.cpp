// Posting a paid sale on the shared benchmark shop.
//   pos_checkout_bench [--shop DIR] [--copy DIR] [--rounds N] [--back-rounds N]
//                      [--items N --members N --days N --lines N]
// Each figure is one checkout as the payment window stores it: the receipt number drawn and the
// one transaction of a 20-line sale with a member (payment row, member, stock and sold lines),
// on the embedded engine and through the Firebird server on loopback. The postings go to a copy
// of the shop (made once, under the backup lock, in --copy DIR, default
// /var/tmp/pos-checkout-bench, a folder the server's user can reach), so the shop itself stays
// as generated. Then, on each connection, postings right after generators went back to 0
// (--back-rounds N of each case; budget 100 ms each).
#include "bench/BenchReport.h"
#include "bench/PageCensus.h"
#include "bench/ShopCopy.h"
#include "bench/ShopGenerator.h"
#include "checkout/posting/CheckoutPosting.h"
#include "checkout/posting/CheckoutReceipt.h"
#include "core/base/PrinterCatalog.h"
#include "core/db/SchemaUpgrade.h"
#include "core/logic/StationSettingsLoader.h"
#include "core/maintenance/DatabaseCopy.h"
#include "sales/engine/ItemEntry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <array>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const int Lines_Per_Sale = 20;

// The Firebird server runs as its own user: the copy and its folder become its.
void giveToServer(const QString& file) {
    if (const passwd* pw = getpwnam("firebird")) {
        for (const QString& path : {file, QFileInfo(file).absolutePath()}) {
            if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
                BenchReport::out() << "cannot give " << path << " to the server\n";
        }
    }
}

struct Shop {
    ShopSize size;
    QString folder;
};

// The records a connection has read (in natural order and through indexes), inserted, updated
// and deleted so far, by table.
using RecordCounts = QMap<QString, std::array<qint64, 5>>;
RecordCounts recordCounts(Database& monitor, const QVariant& attachment) {
    RecordCounts out;
    for (const QVariantList& r : monitor.rows(
             QStringLiteral(
                 "SELECT t.MON$TABLE_NAME, r.MON$RECORD_SEQ_READS, r.MON$RECORD_IDX_READS, "
                 "r.MON$RECORD_INSERTS, r.MON$RECORD_UPDATES, r.MON$RECORD_DELETES FROM MON$TABLE_STATS t "
                 "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID JOIN MON$ATTACHMENTS a "
                 "ON a.MON$STAT_ID = t.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = ?"),
             {attachment}, 6))
        out[r.at(0).toString().trimmed()] = {r.at(1).toLongLong(), r.at(2).toLongLong(), r.at(3).toLongLong(),
                                             r.at(4).toLongLong(), r.at(5).toLongLong()};
    return out;
}

// The processor time the Firebird server's processes have used so far (every connection's,
// other programs' included), from /proc.
qint64 serverCpuNs() {
    qint64 ticks = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "firebird")
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the command's closing parenthesis: the state is field 3, utime and stime 14 and 15.
        const QList<QByteArray> f = stat.readAll().split(')').last().trimmed().split(' ');
        if (f.size() > 12)
            ticks += f.at(11).toLongLong() + f.at(12).toLongLong();
    }
    return ticks * (1000000000 / sysconf(_SC_CLK_TCK));
}

// The disk's time for one synchronous page write, measured beside the copy: the median of 200
// writes of 16 KB (the page size) at pages spread over a 64 MB file, each with a flush to the
// disk, as a commit with forced writes writes its pages. In milliseconds; 0 when it cannot be
// measured.
double syncPageWriteMs(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("floor.tmp")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return 0;
    constexpr qint64 Page = 16384, Pages = 4096;
    QVector<char> page(Page, 'x');
    Timings writes;
    bool ok = ::ftruncate(fd, Page * Pages) == 0 && ::fsync(fd) == 0;
    QRandomGenerator rnd(5);
    for (int i = 0; ok && i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        ok = ::pwrite(fd, page.data(), Page, Page * rnd.bounded(Pages)) == Page && ::fdatasync(fd) == 0;
        writes.add(clock.nsecsElapsed());
    }
    ::close(fd);
    ::unlink(path.constData());
    return ok ? writes.percentile(50) : 0;
}

// Per sale, the tables whose records the measured postings touched.
void printRecordCounts(const RecordCounts& before, const RecordCounts& after, int rounds) {
    BenchReport::out()
        << "  records per sale (read in order, read through an index, inserted, updated, deleted):\n";
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.value(it.key());
        QStringList n;
        bool any = false;
        for (size_t i = 0; i < was.size(); ++i) {
            const double d = double(it.value()[i] - was[i]) / qMax(1, rounds);
            any = any || d > 0;
            n << QString::number(d, 'f', 1);
        }
        if (any)
            BenchReport::out() << "    " << it.key() << ' ' << n.join(u' ') << '\n';
    }
    BenchReport::out().flush();
}

// Sales of 20 lines rung up through the sale engine, each with a member; paid in cash and
// one unit from the member's stored value.
class Sales {
public:
    Sales(Database& db, const Shop& shop)
        : m_db(db),
          m_shop(shop),
          // The receipt files go beside the copy: the shop's folder stays as generated.
          m_paths(QFileInfo(db.file()).absolutePath()),
          m_catalog(db) {
        StationSettingsLoader(db, m_paths, m_printers).load(m_settings, QStringLiteral("c01"), true);
        m_engine = std::make_unique<SaleEngine>(m_settings, m_catalog);
    }
    const StationPaths& paths() const { return m_paths; }
    const StationSettings& settings() const { return m_settings; }

    // The sale of round `round`, rung up, and its payment.
    std::pair<CheckoutSale, CheckoutPayment> next(int round) {
        SaleEngine& engine = *m_engine;
        engine.clear();
        engine.header().cashier = QStringLiteral("c01");
        engine.header().till = QStringLiteral("01");
        engine.header().companyName = m_settings.Company_Name;
        const int member = 1 + int((qint64(round) * 7919) % m_shop.size.members);
        const QList<QVariantList> rows =
            m_db.rows(QStringLiteral("SELECT ID, KA_HAO, XING_MING, JIN_E, JI_FEN, CI_SHU FROM HUI_YUAN_BIAO "
                                     "WHERE ID = ?"),
                      {member});
        SaleMember m;
        m.cardNumber = rows.value(0).value(1).toString();
        m.row = {{QStringLiteral("ID"), rows.value(0).value(0)},
                 {QStringLiteral("KA_HAO"), m.cardNumber},
                 {QStringLiteral("XING_MING"), rows.value(0).value(2)},
                 {QStringLiteral("JIN_E"), rows.value(0).value(3)},
                 {QStringLiteral("JI_FEN"), rows.value(0).value(4)},
                 {QStringLiteral("CI_SHU"), rows.value(0).value(5)}};
        engine.header().cardNumber = m.cardNumber;
        engine.setMember(m);
        while (engine.lines().count() < Lines_Per_Sale) {
            const int index = m_shop.size.weighedItems + int((qint64(m_item++) * 2654435761LL) %
                                                             (m_shop.size.items - m_shop.size.weighedItems));
            if (index % 97 != 96)
                Enter_Item_Text(engine, m_catalog, ShopData::ean13(index));
        }
        CheckoutSale sale;
        sale.lines = engine.lines().lines();
        sale.header = engine.header();
        sale.order = engine.order();
        sale.member = engine.member();
        CheckoutPayment pay;
        pay.amounts.due = sale.order.total;
        const bool stored = toMoney(rows.value(0).value(3)) >= Money::fromUnits(1);
        pay.amounts[Tender::StoredValue] = stored ? Money::fromUnits(1) : Money();
        pay.amounts[Tender::Cash] = sale.order.total - pay.amounts[Tender::StoredValue];
        pay.memberCardId = m.cardNumber;
        pay.numbers.CHU_ZHI_KA_HAO = m.cardNumber;
        pay.tillId = QStringLiteral("01");
        pay.userCode = QStringLiteral("c01");
        pay.companyName = m_settings.Company_Name;
        pay.salesman = QString();
        pay.paymentTime = QDateTime::currentDateTime();
        return {sale, pay};
    }

private:
    Database& m_db;
    const Shop& m_shop;
    const StationPaths m_paths;
    FixedPrinterCatalog m_printers;
    StationSettings m_settings;
    ItemCatalog m_catalog;
    std::unique_ptr<SaleEngine> m_engine;
    int m_item = 0;
};

void measure(BenchReport& report, const char* what, Database& db, Database& monitor, const Shop& shop,
             int rounds, double budget, const QString& censusFile = QString()) {
    Sales sales(db, shop);
    Timings wall, cpu, receipt;
    // The posting connection's page writes, read from a connection of its own: the reading
    // transactions' own commits are not counted.
    const QVariant attachment = db.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    const auto pageWrites = [&monitor, &attachment] {
        return monitor
            .scalar(QStringLiteral("SELECT i.MON$PAGE_WRITES FROM MON$IO_STATS i JOIN MON$ATTACHMENTS a "
                                   "ON i.MON$STAT_ID = a.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = ?"),
                    {attachment})
            .toLongLong();
    };
    qint64 writes = 0;
    // Which pages the measured postings wrote, read from the file's page headers before and
    // after each posting (which makes the rounds slower: their times do not count then).
    PageCensus census;
    if (!censusFile.isEmpty())
        census.readNames(monitor);
    QHash<QString, qint64> byOwner;
    // The records the measured postings touched (counted around each, so that the sale's ring-up
    // between them is not).
    RecordCounts recordsBefore, recordsAfter;
    // The statements the measured postings ran (the sale's ring-up before each is not counted).
    QMap<QString, int> statements;
    bool posting = false;
    db.setStatementHook([&](const QString& sql, qint64) {
        if (posting)
            ++statements[sql.simplified().left(70)];
    });
    qint64 serverCpu = 0;
    for (int round = 0; round < rounds + 10; ++round) {
        if (round == 10)
            serverCpu = serverCpuNs();
        const auto [sale, pay] = sales.next(round);
        QVector<quint32> countsBefore;
        if (!censusFile.isEmpty() && round >= 10) {
            QString error;
            countsBefore = PageCensus::Write_Counts(censusFile, &error);
            if (countsBefore.isEmpty())
                report.fail(error);
        }
        const RecordCounts recordsAtStart = round >= 10 ? recordCounts(monitor, attachment) : RecordCounts();
        const qint64 writesBefore = pageWrites();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = Timings::processCpuNs();
        PostingMark mark;  // the number drawn by the posting's transaction, as the payment window does
        posting = round >= 10;
        CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &mark);
        posting = false;
        const qint64 took = clock.nsecsElapsed();
        const qint64 cpuTook = Timings::processCpuNs() - cpuStart;
        if (round >= 10) {
            writes += pageWrites() - writesBefore;
            const RecordCounts atEnd = recordCounts(monitor, attachment);
            for (auto it = atEnd.cbegin(); it != atEnd.cend(); ++it) {
                const auto was = recordsAtStart.value(it.key());
                auto& sum = recordsAfter[it.key()];
                for (size_t i = 0; i < sum.size(); ++i)
                    sum[i] += it.value()[i] - was[i];
            }
        }
        if (!countsBefore.isEmpty()) {
            QString error;
            const QVector<quint32> after = PageCensus::Write_Counts(censusFile, &error);
            for (const PageCensus::Owner& o : census.writesByOwner(censusFile, countsBefore, after, &error))
                byOwner[o.name] += o.writes;
            if (!error.isEmpty())
                report.fail(error);
        }
        clock.restart();
        QString error;
        CheckoutReceipt::Write_Sale_Receipt(CheckoutReceipt::Receipt_Data(sale, pay, mark.receiptNumber),
                                            sales.paths(), sales.settings(), &error);
        if (round >= 10) {  // the first ones warm the connection's caches
            wall.add(took);
            cpu.add(cpuTook);
            receipt.add(clock.nsecsElapsed());
        }
    }
    db.setStatementHook({});
    printRecordCounts(recordsBefore, recordsAfter, rounds);
    int run = 0;
    for (const int n : statements)
        run += n;
    BenchReport::out()
        << QStringLiteral("  statements per sale: %1\n").arg(double(run) / qMax(1, rounds), 0, 'f', 1);
    for (auto it = statements.cbegin(); it != statements.cend(); ++it)
        BenchReport::out() << QStringLiteral("    %1  %2\n")
                                  .arg(double(it.value()) / qMax(1, rounds), 5, 'f', 1)
                                  .arg(it.key());
    if (!db.isEmbedded())
        BenchReport::out() << QStringLiteral(
                                  "  the server's processor time per sale (its other work included): %1 ms\n")
                                  .arg(double(serverCpuNs() - serverCpu) / 1e6 / qMax(1, rounds), 0, 'f', 2);
    report.check(what, wall, budget, &cpu);
    report.note("  receipt files after it, p95", receipt.percentile(95));
    BenchReport::out()
        << QStringLiteral("  database pages written per sale: %1\n").arg(double(writes) / rounds, 0, 'f', 1);
    // The disk's floor: what the pages written cost with nothing else to do, measured now, beside
    // the copy; a quiet machine keeps the p95 within twice that.
    const double pageMs = syncPageWriteMs(QFileInfo(db.file()).absolutePath());
    const double floor = pageMs * double(writes) / rounds;
    BenchReport::out()
        << QStringLiteral(
               "  a synchronous page write %1 ms: the disk's floor %2 ms a sale, the p95 %3 times it\n")
               .arg(pageMs, 0, 'f', 3)
               .arg(floor, 0, 'f', 1)
               .arg(floor > 0 ? wall.percentile(95) / floor : 0, 0, 'f', 2);
    if (db.isEmbedded() && floor > 0)
        report.within(QStringLiteral("  p95 against twice the disk's floor"), wall.percentile(95), 2 * floor);
    if (!byOwner.isEmpty()) {
        QVector<PageCensus::Owner> owners;
        qint64 all = 0;
        for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it) {
            owners << PageCensus::Owner{it.key(), it.value()};
            all += it.value();
        }
        std::sort(owners.begin(), owners.end(), [](const PageCensus::Owner& a, const PageCensus::Owner& b) {
            return a.writes != b.writes ? a.writes > b.writes : a.name < b.name;
        });
        BenchReport::out() << QStringLiteral("  pages written per sale by owner (%1 in all):\n")
                                  .arg(double(all) / rounds, 0, 'f', 1);
        for (const PageCensus::Owner& o : owners)
            BenchReport::out()
                << QStringLiteral("    %1  %2\n").arg(double(o.writes) / rounds, 6, 'f', 2).arg(o.name);
        BenchReport::out().flush();
    }
}

// A posting right after generators went back to 0 (set by hand, or a server that lost their
// page): the insert that meets a stored row's id, or the receipt number found taken, passes the
// generator over the stored values and posts again. Each round sets them back and posts once.
void generatorsBack(BenchReport& report, Database& db, const Shop& shop, int rounds) {
    Sales sales(db, shop);
    const QStringList every = [&] {
        QStringList names;
        for (const QVariant& name : db.column(QStringLiteral(
                 "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0")))
            names << name.toString();
        return names;
    }();
    const std::pair<const char*, QStringList> cases[] = {
        {"a posting after the sold lines' ids went back to 0", {QStringLiteral("S_XIAO_SHOU_BIAO_ID")}},
        {"a posting after the receipt numbers went back to 0", {QStringLiteral("S_LIU_SHUI_HAO_ID")}},
        {"a posting after every generator went back to 0", every},
    };
    int round = 0;
    for (const auto& [what, generators] : cases) {
        Timings wall;
        for (int i = 0; i < rounds; ++i) {
            const auto [sale, pay] = sales.next(round++);
            QStringList sets;
            for (const QString& g : generators)
                sets << QStringLiteral("GEN_ID(%1, -GEN_ID(%1, 0))").arg(g);
            db.rows(QStringLiteral("SELECT ") + sets.join(u',') + QStringLiteral(" FROM RDB$DATABASE"), {},
                    int(sets.size()));
            QElapsedTimer clock;
            clock.start();
            PostingMark mark;
            CheckoutPosting::Post_Sale(db, sale, std::nullopt, pay, &mark);
            wall.add(clock.nsecsElapsed());
        }
        report.check(what, wall, 100);
        report.within(QStringLiteral("  the longest"), wall.percentile(100), 100);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Sales per measurement."),
                                          QStringLiteral("N"), QStringLiteral("300"));
    parser.addOption(roundsOption);
    const QCommandLineOption copyOption(QStringLiteral("copy"),
                                        QStringLiteral("Folder of the copy posted to."),
                                        QStringLiteral("DIR"), QStringLiteral("/var/tmp/pos-checkout-bench"));
    parser.addOption(copyOption);
    const QCommandLineOption censusOption(
        QStringLiteral("pages-by-owner"),
        QStringLiteral("Also count the pages the embedded postings wrote by table and index."));
    parser.addOption(censusOption);
    const QCommandLineOption embeddedOption(QStringLiteral("embedded-only"),
                                            QStringLiteral("Skip the postings through the server."));
    parser.addOption(embeddedOption);
    const QCommandLineOption backRoundsOption(
        QStringLiteral("back-rounds"), QStringLiteral("Postings after generators went back, for each case."),
        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(backRoundsOption);
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = parser.value(roundsOption).toInt();
    Shop shop{ShopSize::fromOptions(parser), ShopSize::folderFromOptions(parser)};

    QString file;
    QString error;
    if (!ShopGenerator::ensure(shop.folder, shop.size, &file, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    const QString copy = QDir(parser.value(copyOption)).filePath(QStringLiteral("data.db"));
    if (!Ensure_Shop_Copy(file, copy, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    BenchReport report;
    ConnectionSettings connection;
    connection.file = copy;
    try {
        Database db(QStringLiteral("bench-embedded"));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        if (!db.open(connection, &error)) {
            BenchReport::out() << error << '\n';
            return 1;
        }
        // As a till starts: the copy's schema brought up to date (once), triggers included.
        QElapsedTimer upgrade;
        upgrade.start();
        SchemaUpgrade(db).run();
        report.note("schema upgrade of the copy", double(upgrade.nsecsElapsed()) / 1e6);
        Database monitor(QStringLiteral("bench-embedded-monitor"));
        monitor.setLocalMode(Database::LocalMode::EmbeddedOnly);
        if (!monitor.open(connection, &error)) {
            BenchReport::out() << error << '\n';
            return 1;
        }
        measure(report, "20-line sale with member, embedded", db, monitor, shop, rounds, 30,
                parser.isSet(censusOption) ? copy : QString());
        generatorsBack(report, db, shop, parser.value(backRoundsOption).toInt());
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    if (parser.isSet(embeddedOption))
        return report.finish();
    giveToServer(copy);
    try {
        Database db(QStringLiteral("bench-server"));
        connection.ip = QStringLiteral("127.0.0.1");
        if (!db.open(connection, &error)) {
            BenchReport::out() << "the Firebird server on 127.0.0.1 is not reachable (scripts/"
                                  "firebird-test-server.sh starts it): "
                               << error << '\n';
        } else {
            Database monitor(QStringLiteral("bench-server-monitor"));
            if (!monitor.open(connection, &error)) {
                BenchReport::out() << error << '\n';
                return 1;
            }
            measure(report, "20-line sale with member, server", db, monitor, shop, rounds, 100,
                    parser.isSet(censusOption) ? copy : QString());
            generatorsBack(report, db, shop, parser.value(backRoundsOption).toInt());
        }
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    return report.finish();
}
