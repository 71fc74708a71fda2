// Stock taking on the shared benchmark shop.
//   pos_stocktake_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock, so the shared shop is left as
// it is), which gets a year of weekly stock-taking sheets once. Measures, each against its
// budget: a scan that merges into a count list of 5,000 lines, saving a 5,000-line count with
// stock update, applying a 5,000-line sheet, and a month's sheet list.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/db/Transaction.h"
#include "core/lists/TableQuery.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockSheetList.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "sales/engine/ItemCatalog.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const int Count_Lines = 5000;
const int Sheet_Lines = 3000;

// The lines of a count and of a yearly sheet: fewer on a shop too small to hold them as
// different items.
int countLines(const ShopSize& size) {
    return qMin(Count_Lines, qMax(10, size.items / 60));
}
int sheetLines(const ShopSize& size) {
    return qMin(Sheet_Lines, qMax(1, size.items / 100));
}

// The index of the n-th item of a count spread over the catalogue (distinct for n < items).
int spreadItem(qint64 n, int items) {
    return int((n * 104729) % items);
}

// A year of sheets up to last week: every week one count of 3,000 items, saved without stock
// update. About 156,000 lines.
void StockTakingSheets(Database& db, const ShopSize& size, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    db.exec(QStringLiteral("DELETE FROM PAN_DIAN_BIAO"));
    qint64 line = 0;
    int sheet = 0;
    const QDate last = QDate::currentDate().addDays(-7);
    for (QDate day = last.addDays(-51 * 7); day <= last; day = day.addDays(7)) {
        Transaction tx(db);
        // Prepared inside the transaction, which the statement belongs to.
        QSqlQuery insert = db.query();
        insert.prepare(QStringLiteral(
            "INSERT INTO PAN_DIAN_BIAO (ID, DAN_HAO, ID1, TIAO_MA, PIN_MING, DAN_WEI, GUI_GE, LEI_BIE, "
            "KU_CUN_SHU_LIANG, PAN_DIAN_SHU_LIANG, KU_CUN_CHA_E, LING_SHOU_JIA, JIN_E, CAO_ZUO_YUAN, "
            "BEI_ZHU, RI_QI, SHI_JIAN, KU_CUN_GENG_XIN) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 20, ?, ?, ?, ?, 'c01', '', ?, ?, 0)"));
        ++sheet;
        for (int i = 0; i < sheetLines(size); ++i) {
            const int item = spreadItem(qint64(sheet) * sheetLines(size) + i, size.items);
            const ShopData::ItemText text = ShopData::item(item, size.items);
            const Money counted = Money::fromUnits(15 + i % 10);
            const Money retail = Money::fromDouble(text.retail);
            const QVariantList values = {++line,
                                         sheet,
                                         item + 1,
                                         ShopData::ean13(item),
                                         text.name,
                                         text.unit,
                                         text.spec,
                                         text.category,
                                         moneyValue(counted),
                                         moneyValue(counted - Money::fromUnits(20)),
                                         moneyValue(retail),
                                         moneyValue(StockCountList::Line_Amount(counted, retail)),
                                         day,
                                         QDateTime(day, QTime(20, 0))};
            for (int v = 0; v < values.size(); ++v)
                insert.bindValue(v, values.at(v));
            if (!insert.exec())
                throw DbError(insert.lastError().text(), insert.lastError());
        }
        tx.commit();
    }
    db.exec(QStringLiteral("SET GENERATOR S_PAN_DIAN_BIAO_ID TO %1").arg(line));
    db.exec(QStringLiteral("SET GENERATOR S_PAN_DIAN_DAN_HAO_ID TO %1").arg(sheet));
    BenchReport::out() << QStringLiteral("  %1 sheets, %2 lines\n").arg(sheet).arg(line);
    report.note("a year of stock-taking sheets (once)", BenchCopy::Elapsed_Ms(clock));
}

// Reads items spread over the catalogue into the list, as scans do, until it holds `count`
// lines (weighed and disabled items are left out); false (and a failure) when an item is not
// found.
bool countItems(const ItemCatalog& catalog, StockCountList& list, const ShopSize& size, int round, int count,
                BenchReport& report) {
    for (qint64 n = qint64(round) * 7919; list.count() < count; ++n) {
        const int item = spreadItem(n, size.items);
        if (item < size.weighedItems || item % 97 == 96)
            continue;
        const QVector<ItemRow> found = catalog.enabledByBarcode(ShopData::ean13(item));
        if (found.size() != 1) {
            report.fail(
                QStringLiteral("barcode %1 found %2 items").arg(ShopData::ean13(item)).arg(found.size()));
            return false;
        }
        list.countItem(found.first(), true);
    }
    return true;
}

// Every line counted 1 to 3 above its book stock, so that every item's stock moves (the most
// work a save or an apply has), whatever earlier runs left in the copy.
void countAboveBook(StockCountList& list) {
    for (int row = 0; row < list.count(); ++row)
        list.setCounted(row, list.at(row).KU_CUN_SHU_LIANG + Money::fromUnits(1 + row % 3));
}

void measure(Database& db, const ShopSize& size, int rounds, BenchReport& report) {
    ItemCatalog catalog(db);
    // Scans into a count of 5,000 lines: each an item counted before but not the current line,
    // so the merge searches the list; the totals follow every scan, as the window shows them.
    StockCountList list;
    if (!countItems(catalog, list, size, 0, countLines(size), report))
        return;
    Timings scanWall, scanCpu;
    for (int i = 0; i < rounds; ++i) {
        const StockCountLine& target = list.at(int((qint64(i) * 2654435761LL) % list.count()));
        const QString code = target.TIAO_MA;
        BenchCopy::Timed(scanWall, scanCpu, [&] {
            const QVector<ItemRow> found = catalog.enabledByBarcodeOrName(code);
            if (found.size() == 1)
                list.countItem(found.first(), true);
            list.totals();
        });
    }
    report.check("scan merging into 5,000 lines", scanWall, 20, &scanCpu);

    // Saving 5,000-line counts with the stock update, and applying 5,000-line sheets.
    Timings saveWall, saveCpu, applyWall, applyCpu;
    for (int round = 1; round <= 5; ++round) {
        StockCountList count;
        if (!countItems(catalog, count, size, round * 2, countLines(size), report))
            return;
        countAboveBook(count);
        BenchCopy::Timed(saveWall, saveCpu, [&] {
            StockTakePosting::Save_Sheet(db, count.lines(),
                                         {QDate::currentDate(), QStringLiteral("c01"), true});
        });
        StockCountList later;
        if (!countItems(catalog, later, size, round * 2 + 1, countLines(size), report))
            return;
        countAboveBook(later);
        const qint64 sheet = StockTakePosting::Save_Sheet(
            db, later.lines(), {QDate::currentDate(), QStringLiteral("c01"), false});
        BenchCopy::Timed(applyWall, applyCpu, [&] {
            if (StockTakePosting::Apply_Sheet(db, sheet) != StockTakePosting::ApplyResult::Applied)
                report.fail(QStringLiteral("sheet %1 was not applied").arg(sheet));
        });
    }
    report.check("saving 5,000 lines with stock update", saveWall, 5000, &saveCpu);
    report.check("applying a 5,000-line sheet", applyWall, 5000, &applyCpu);

    // A month's sheet list with its totals.
    Timings listWall, listCpu;
    TableQuery sheets(db, QStringLiteral("PAN_DIAN_BIAO"));
    for (int i = 0; i < 12; ++i) {
        const QDate first = QDate::currentDate().addMonths(-i - 1);
        const QDate month(first.year(), first.month(), 1);
        const StockSheetList::Statement s =
            StockSheetList::Group_Statement({month, month.addMonths(1).addDays(-1), {}});
        BenchCopy::Timed(listWall, listCpu, [&] {
            sheets.setSql(s.sql, s.values);
            sheets.open();
            StockSheetList::Totals_Of(sheets);
        });
    }
    report.check("a month's sheet list", listWall, 500, &listCpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    return BenchCopy::Run(argc, argv,
                          {QStringLiteral("-stocktake"), QStringLiteral("stocktake.ini"),
                           QStringLiteral("sheets=52x3000 v1"), StockTakingSheets, measure});
}
