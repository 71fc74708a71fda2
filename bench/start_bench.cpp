// Start-up and look-up benchmark on the shared benchmark shop.
//   pos_start_bench [--shop DIR] [--items N --members N --days N --lines N]
// Makes the shop once (ShopGenerator; see README), then measures what a till does at every
// start (open, schema upgrade, station settings) and the look-ups a scan and a login make,
// against the budgets below.
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/base/PrinterCatalog.h"
#include "core/base/StationPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCreator.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"
#include "core/logic/StationSettingsLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);
// Counts the steps over budget. Errors do not go through it, as they end the run with exit code 1
// directly.
int failures = 0;

// The limit is inclusive and is tested on the unrounded time, so against a budget of 5 a time of
// 5.004 ms prints as 5.00 and is still OVER.
void report(const char* what, double ms, double budgetMs) {
    const bool ok = ms <= budgetMs;
    failures += ok ? 0 : 1;
    out << QStringLiteral("%1 %2 ms (budget %3 ms) %4\n")
               .arg(QString::fromLatin1(what).leftJustified(34))
               .arg(ms, 9, 'f', 2)
               .arg(budgetMs, 7, 'f', 0)
               .arg(ok ? QStringLiteral("ok") : QStringLiteral("OVER"));
    // The stream buffers, so without this a finished step could stay unseen while a later, slow
    // one runs.
    out.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const ShopSize size = ShopSize::fromOptions(parser);

    const StationPaths paths(ShopSize::folderFromOptions(parser));
    ConnectionSettings settings;
    try {
        QString error;
        QElapsedTimer t;
        // Fills in the file that is opened further down. The clock has not started yet, so making
        // the shop counts against no budget.
        if (!ShopGenerator::ensure(ShopSize::folderFromOptions(parser), size, &settings.file, &error)) {
            out << error << '\n';
            return 1;
        }
        {
            // A first start: the default database created with the whole schema.
            QTemporaryDir fresh;
            // The folder and the database in it are removed when the block ends, also on the early
            // return, so every run times a creation from nothing.
            const StationPaths freshPaths(fresh.path());
            ConnectionSettings freshSettings;
            freshSettings.file = ConnectionSettings::defaultFile(freshPaths);
            // Read before the clock starts and again after the result is printed, so the processor
            // time covers slightly more than the wall time above it.
            const qint64 cpuNs = Timings::processCpuNs();
            t.start();
            if (!DatabaseCreator::ensureDefaultDatabase(freshPaths, freshSettings, &error)) {
                out << error << '\n';
                return 1;
            }
            report("first start: create the database", double(t.nsecsElapsed()) / 1e6, 3000);
            out << QStringLiteral("  (processor time %1 ms, load average %2)\n")
                       .arg(double(Timings::processCpuNs() - cpuNs) / 1e6, 0, 'f', 0)
                       .arg(BenchReport::loadAverage());
        }

        Database db;
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        t.restart();
        // A failed open is thrown so that it ends in the same handler as a failing statement.
        if (!db.open(settings, &error))
            throw DbError(error);
        report("open the database", double(t.nsecsElapsed()) / 1e6, 500);
        // Restarted after each report, which keeps the printing out of the next figure.
        t.restart();
        SchemaUpgrade(db).run();
        report("schema upgrade, up to date", double(t.nsecsElapsed()) / 1e6, 1000);
        FixedPrinterCatalog printers;
        StationSettings station;
        t.restart();
        StationSettingsLoader(db, paths, printers).load(station, QStringLiteral("admin"), true);
        report("station settings", double(t.nsecsElapsed()) / 1e6, 200);

        // Each look-up figure is a mean, which can hide one slow query: one of 400 ms among 199 of
        // 1 ms gives about 3 ms and passes a budget of 5.
        const int rounds = 200;
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            // The step of 997 spreads the look-ups over the catalogue: with 10000 items, round 10
            // reads item 9970 and round 11 wraps to 967. The item count must not be zero.
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT FIRST 100 * FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)"),
                {ShopData::ean13(i * 997 % size.items)});
            // Reads the result to its end so that fetching the rows is timed too, not just running
            // the statement.
            while (q.next()) {
            }
        }
        report("barcode look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT FIRST 100 * FROM SHANG_PIN_BIAO WHERE UPPER(PIN_MING)=UPPER(?)"),
                {ShopData::item(i * 31, size.items).name});
            while (q.next()) {
            }
        }
        report("name look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        // Every round asks for the same employee, so this is the cost of a repeated look-up,
        // unlike the varied keys above.
        for (int i = 0; i < rounds; ++i)
            db.scalar(QStringLiteral(
                          "SELECT MI_MA FROM YUAN_GONG_BIAO WHERE UPPER(DAI_MA)=UPPER(?) AND ZHUANG_TAI=1"),
                      {QStringLiteral("admin")});
        report("login check (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
        t.restart();
        // Asks for receipts 1, 14, 27 and so on up to 2588. COUNT gives one row even for a number
        // without lines, so a gap is timed like a hit.
        for (int i = 0; i < rounds; ++i)
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO=?"),
                      {i * 13 + 1});
        report("receipt look-up (each)", double(t.nsecsElapsed()) / 1e6 / rounds, 5);
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 1;
    }
    out << (failures ? "some budgets were exceeded\n" : "all budgets met\n");
    // Exceeded budgets and errors share exit code 1; only the printed text tells them apart.
    return failures ? 1 : 0;
}
