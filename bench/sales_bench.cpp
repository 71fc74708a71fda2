// The till's item entry on the shared benchmark shop.
//   pos_sales_bench [--shop DIR] [--rounds N] [--items N --members N --days N --lines N]
// Measures, each against its budget: a barcode scan becoming a line with its totals (no
// painting), entry by "@-" id, entry by whole name, and one keystroke of the incremental item
// list, whose rows are also compared with those of the plain query.
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/base/PrinterCatalog.h"
#include "core/db/Transaction.h"
#include "core/logic/StationSettingsLoader.h"
#include "sales/engine/ItemEntry.h"
#include "sales/engine/ItemSearch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Enters each text as item entry does; the sale is emptied every 20 lines, as sales end.
struct EntryTimes {
    Timings wall, cpu;
};
EntryTimes enterTexts(SaleEngine& engine, ItemCatalog& catalog, const QStringList& texts, int* added) {
    EntryTimes t;
    for (const QString& text : texts) {
        if (engine.lines().count() >= 20)
            engine.clear();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = Timings::processCpuNs();
        const EntryOutcome outcome = Enter_Item_Text(engine, catalog, text);
        t.wall.add(clock.nsecsElapsed());
        t.cpu.add(Timings::processCpuNs() - cpu);
        *added += outcome.kind == EntryOutcome::Kind::Added ? 1 : 0;
    }
    return t;
}

void check(BenchReport& report, const char* what, const EntryTimes& t, double budgetMs) {
    report.check(what, t.wall, budgetMs, &t.cpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Entries per measurement."), QStringLiteral("N"),
                                          QStringLiteral("1000"));
    parser.addOption(roundsOption);
    ShopSize::addOptions(parser);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = parser.value(roundsOption).toInt();
    const ShopSize size = ShopSize::fromOptions(parser);

    QString file;
    QString error;
    if (!ShopGenerator::ensure(ShopSize::folderFromOptions(parser), size, &file, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    Database db;
    db.setLocalMode(Database::LocalMode::EmbeddedOnly);
    ConnectionSettings connection;
    connection.file = file;
    if (!db.open(connection, &error)) {
        BenchReport::out() << error << '\n';
        return 1;
    }
    BenchReport report;
    try {
        const StationPaths paths(ShopSize::folderFromOptions(parser));
        FixedPrinterCatalog printers;
        StationSettings settings;
        StationSettingsLoader(db, paths, printers).load(settings, QStringLiteral("c01"), true);
        ItemCatalog catalog(db);
        SaleEngine engine(settings, catalog);
        engine.header().cashier = QStringLiteral("c01");
        engine.header().till = QStringLiteral("01");

        // Items of every kind, popular and rare, spread over the whole catalogue.
        QStringList barcodes, ids, names;
        for (int i = 0; i < rounds; ++i) {
            const int item =
                size.weighedItems + int((qint64(i) * 2654435761LL) % (size.items - size.weighedItems));
            if (item % 97 == 96)
                continue;  // not sold any more
            barcodes << ShopData::ean13(item);
            ids << QStringLiteral("@-%1").arg(item + 1);
            names << ShopData::item(item, size.items).name;
        }
        int added = 0;
        enterTexts(engine, catalog, barcodes.mid(0, 50), &added);  // warm the connection's caches
        // The look-up alone: in a statement of its own, in a transaction left open (the
        // reference a scan is held to), and as a scan runs it (the kept read transaction).
        Timings lookup, inOpen, kept;
        for (const QString& code : barcodes)  // every item read once, so that none is timed cold
            catalog.enabledByBarcodeOrName(code);
        for (const QString& code : barcodes) {
            QElapsedTimer clock;
            clock.start();
            db.rows(QStringLiteral(
                        "SELECT ID FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?) AND ZHUANG_TAI=1"),
                    {code});
            lookup.add(clock.nsecsElapsed());
            clock.restart();
            catalog.enabledByBarcodeOrName(code);
            kept.add(clock.nsecsElapsed());
        }
        {
            Transaction open(db);
            for (const QString& code : barcodes) {
                QElapsedTimer clock;
                clock.start();
                catalog.enabledByBarcodeOrName(code);
                inOpen.add(clock.nsecsElapsed());
            }
        }
        report.note("barcode look-up, id only, own statement, p50", lookup.percentile(50));
        report.note("item look-up in an open transaction, p50", inOpen.percentile(50));
        report.note("item look-up in the kept read transaction, p50", kept.percentile(50));
        const EntryTimes scans = enterTexts(engine, catalog, barcodes, &added);
        check(report, "scan to line with totals", scans, 5);
        const double ratio = scans.wall.percentile(50) / qMax(1e-6, inOpen.percentile(50));
        BenchReport::out() << QStringLiteral(
                                  "scan p50 against the look-up in an open transaction: %1 times%2\n")
                                  .arg(ratio, 0, 'f', 2)
                                  .arg(ratio <= 2 ? QString() : QStringLiteral(" (more than 2: OVER)"));
        if (ratio > 2)
            report.fail(QStringLiteral("a scan takes more than twice the look-up in an open transaction"));
        check(report, "\"@-\" id to line with totals", enterTexts(engine, catalog, ids, &added), 5);
        check(report, "whole name to line with totals", enterTexts(engine, catalog, names, &added), 5);
        if (added != 2 * barcodes.size() + qMin(50, barcodes.size()) + names.size())
            report.fail(QStringLiteral("only %1 of the entries added a line").arg(added));

        ItemSearch search(db);
        QElapsedTimer load;
        load.start();
        search.startLoading();
        search.waitForIndex();
        report.note("item list index load (background)", double(load.nsecsElapsed()) / 1e6);
        // Keystrokes of a cashier typing names and barcodes: the text after each key.
        QStringList typed;
        for (int i = 0; i < 60; ++i) {
            const int item = int((qint64(i) * 40503) % size.items);
            const QString name = ShopData::item(item, size.items).name;
            const QString code = ShopData::ean13(item);
            for (int n = 1; n <= name.size(); ++n)
                typed << name.left(n);
            for (int n = 1; n <= 8; ++n)
                typed << code.mid(2, n);
        }
        typed << QStringLiteral("xyz") << QStringLiteral("不存在的商品") << QStringLiteral("九九九");
        Timings keys, keysCpu;
        for (const QString& text : typed) {
            QElapsedTimer clock;
            clock.start();
            const qint64 cpu = Timings::processCpuNs();
            search.entries(text);
            keys.add(clock.nsecsElapsed());
            keysCpu.add(Timings::processCpuNs() - cpu);
        }
        report.check("item list keystroke (index)", keys, 50, &keysCpu);
        // The same rows in the same order as the query, on a sample (the query is slow).
        int differ = 0;
        Timings query;
        for (int i = 0; i < typed.size(); i += typed.size() / 40) {
            QElapsedTimer clock;
            clock.start();
            const QStringList expected = search.entriesByQuery(typed[i]);
            query.add(clock.nsecsElapsed());
            differ += expected == search.entries(typed[i]) ? 0 : 1;
        }
        report.note("item list keystroke (query), p95", query.percentile(95));
        if (differ)
            report.fail(QStringLiteral("%1 item lists differ from the query's rows").arg(differ));
    } catch (const DbError& e) {
        report.fail(e.message());
    }
    return report.finish();
}
