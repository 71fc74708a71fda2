// The item batch import on the shared benchmark shop's 300,000 items.
//   pos_import_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock). Measures, each against its
// budget: pasting a 10,000-line column into the import table (barcodes, names, prices), and
// importing 10,000 pasted rows with the check for existing barcodes, of which 1,000 are items
// of the shop and 500 repeat a row above. The imported items are deleted after each round, so
// every round starts from the same catalogue.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/lists/ImportTable.h"
#include "merchandise/import/ItemImport.h"

#include <QElapsedTimer>

namespace {

const int Rows = 10000;
const int Existing = 1000;  // rows carrying a barcode of the shop
const int Repeated = 500;   // rows repeating a new barcode of an earlier row

// The pasted columns of a round, one text per column, lines ending in CR LF as a spreadsheet
// copies them.
struct Paste {
    QString barcodes, names, prices, stock, units, categories;
    int newItems = 0;
};

Paste makePaste(const ShopSize& size, int round) {
    Paste p;
    QStringList barcodes, names, prices, stock, units, categories;
    for (int i = 0; i < Rows; ++i) {
        QString barcode;
        if (i % (Rows / Existing) == 3) {
            // Past the weighed goods, which carry scale codes.
            barcode = ShopData::ean13(size.weighedItems +
                                      (qint64(i) * 7919 + round) % (size.items - size.weighedItems));
        } else if (i >= Rows - Repeated * 2 && i % 2 == 0) {
            barcode = barcodes.at(i - Rows / 2);
        } else {
            barcode = QStringLiteral("77%1").arg(qint64(round) * Rows + i, 11, 10, QLatin1Char('0'));
            ++p.newItems;
        }
        barcodes << barcode;
        const ShopData::ItemText text = ShopData::item(i % size.items, size.items);
        names << QStringLiteral("导入 ") + text.name;
        prices << QString::number(text.retail, 'f', 2);
        stock << QString::number(i % 50);
        units << text.unit;
        categories << text.category;
    }
    const auto joined = [](const QStringList& lines) -> QString {
        return lines.join(QStringLiteral("\r\n")) + u"\r\n";
    };
    p.barcodes = joined(barcodes);
    p.names = joined(names);
    p.prices = joined(prices);
    p.stock = joined(stock);
    p.units = joined(units);
    p.categories = joined(categories);
    return p;
}

void pasteInto(ImportTable& t, const Paste& p, BenchReport& report) {
    const std::pair<const char*, const QString*> columns[] = {
        {"tiaoma", &p.barcodes},     {"pinming", &p.names}, {"lingshoujia", &p.prices},
        {"kucunshuliang", &p.stock}, {"danwei", &p.units},  {"leibie", &p.categories}};
    for (const auto& [word, text] : columns) {
        const QString refused = t.pasteColumn(QString::fromLatin1(word), *text);
        if (!refused.isEmpty())
            report.fail(QString::fromLatin1(word) + u": " + refused);
    }
}

void measure(Database& db, const ShopSize& size, int rounds, BenchReport& report) {
    rounds = qBound(1, rounds, 10);
    Timings keyWall, keyCpu, nameWall, nameCpu, priceWall, priceCpu, importWall, importCpu;
    for (int round = 0; round < rounds; ++round) {
        const Paste p = makePaste(size, round);
        ImportTable timed(ItemImport::Import_Columns());
        BenchCopy::Timed(keyWall, keyCpu, [&] { timed.pasteColumn(QStringLiteral("tiaoma"), p.barcodes); });
        BenchCopy::Timed(nameWall, nameCpu, [&] { timed.pasteColumn(QStringLiteral("pinming"), p.names); });
        BenchCopy::Timed(priceWall, priceCpu,
                         [&] { timed.pasteColumn(QStringLiteral("lingshoujia"), p.prices); });

        ImportTable t(ItemImport::Import_Columns());
        pasteInto(t, p, report);
        const qint64 lastItem = db.scalar(QStringLiteral("SELECT MAX(ID) FROM SHANG_PIN_BIAO")).toLongLong();
        const qint64 lastChange =
            db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM SHANG_PIN_BIAN_DONG_BIAO"))
                .toLongLong();
        ItemImport::Result result;
        BenchCopy::Timed(importWall, importCpu, [&] {
            result = ItemImport::Import_Rows(db, t, true, QDateTime::currentDateTime());
        });
        if (!result.message.isEmpty() || result.imported != p.newItems ||
            result.skipped != Existing + Repeated)
            report.fail(QStringLiteral("round %1: %2 imported, %3 skipped %4")
                            .arg(round)
                            .arg(result.imported)
                            .arg(result.skipped)
                            .arg(result.message));
        db.exec(QStringLiteral("DELETE FROM SHANG_PIN_BIAO WHERE ID>?"), {lastItem});
        db.exec(QStringLiteral("DELETE FROM SHANG_PIN_BIAN_DONG_BIAO WHERE ID>?"), {lastChange});
        // Reading the deleted rows collects them, so the next round does not wade through them.
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAO WHERE ID>?"), {lastItem});
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM SHANG_PIN_BIAN_DONG_BIAO WHERE ID>?"), {lastChange});
    }
    report.check("pasting 10,000 barcodes", keyWall, 1000, &keyCpu);
    report.check("pasting 10,000 names", nameWall, 1000, &nameCpu);
    report.check("pasting 10,000 prices", priceWall, 1000, &priceCpu);
    report.check("importing 10,000 rows, barcodes checked", importWall, 10000, &importCpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    return BenchCopy::Run(argc, argv,
                          {QStringLiteral("-import"), QStringLiteral("import.ini"), QStringLiteral("v1"),
                           [](Database&, const ShopSize&, BenchReport&) {}, measure});
}
