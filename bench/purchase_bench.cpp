// Purchase documents on the shared benchmark shop.
//   pos_purchase_bench [--shop DIR] [--work DIR] [--rounds N] [--items N --members N --days N --lines N]
// Works on its own copy of the shop (taken under the backup lock, so the shared shop is left as
// it is), which gets two years of purchase and return documents once (PurchaseDocuments).
// Measures, each against its budget: a scan becoming a purchase line, a keystroke of the
// type-ahead list, saving a 200-line document with stock update, a month's document list, and
// deleting a 200-line document.
#include "bench/BenchCopy.h"
#include "bench/BenchReport.h"
#include "bench/ShopGenerator.h"
#include "core/db/Transaction.h"
#include "core/lists/TableQuery.h"
#include "merchandise/entry/ItemEntryLookup.h"
#include "merchandise/purchase/OrderList.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "sales/engine/ItemSearch.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Documents over the shop's days of sales (two years) up to yesterday: on each day one to four
// documents of 5 to 60 lines from one of the items' suppliers, every tenth a return; the stock
// is left as generated. About 150,000 lines.
void PurchaseDocuments(Database& db, const ShopSize& size, BenchReport& report) {
    QElapsedTimer clock;
    clock.start();
    QRandomGenerator rng(size.seed + 7);
    db.exec(QStringLiteral("DELETE FROM JIN_HUO_BIAO"));
    qint64 line = 0;
    qint64 document = 0;
    const QDate last = QDate::currentDate().addDays(-1);
    for (QDate day = last.addDays(1 - qMax(1, size.days)); day <= last; day = day.addDays(1)) {
        Transaction tx(db);
        // Prepared inside the day's transaction, which the driver binds it to.
        QSqlQuery insert = db.query();
        insert.prepare(
            QStringLiteral("INSERT INTO JIN_HUO_BIAO (ID, PI_CI_RI_QI, ID1, TIAO_MA, PIN_MING, LEI_BIE, "
                           "DAN_WEI, GUI_GE, JIN_JIA, "
                           "SHU_LIANG, JIN_E, GONG_YING_SHANG, LEI_XING, RI_QI, JING_SHOU_REN, BEI_ZHU, "
                           "SHI_JIAN, KU_CUN_GENG_XIN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'c01', '', ?, 1)"));
        const int documents = rng.bounded(1, 5);
        for (int d = 0; d < documents; ++d) {
            ++document;
            const bool isReturn = rng.bounded(10) == 0;
            const int lines = isReturn ? rng.bounded(1, 6) : rng.bounded(5, 61);
            const int first = rng.bounded(size.items);
            const QString supplier = ShopData::item(first, size.items).supplier;
            for (int i = 0; i < lines; ++i) {
                const int item = (first + i * 37) % size.items;
                const ShopData::ItemText text = ShopData::item(item, size.items);
                const Money cost = Money::fromDouble(text.retail * 0.7).rounded(2);
                const Money quantity = Money::fromUnits(rng.bounded(1, 48) * (isReturn ? -1 : 1));
                const QVariantList values = {++line,
                                             document,
                                             item + 1,
                                             ShopData::ean13(item),
                                             text.name,
                                             text.category,
                                             text.unit,
                                             text.spec,
                                             moneyValue(cost),
                                             moneyValue(quantity),
                                             moneyValue(cost.times(quantity.toDouble())),
                                             supplier,
                                             isReturn ? QStringLiteral("退货单") : QStringLiteral("进货单"),
                                             day,
                                             QDateTime(day, QTime(9, 0).addSecs(d * 600))};
                for (int v = 0; v < values.size(); ++v)
                    insert.bindValue(v, values.at(v));
                if (!insert.exec())
                    throw DbError(insert.lastError().text(), insert.lastError());
            }
        }
        insert.clear();
        tx.commit();
    }
    db.exec(QStringLiteral("SET GENERATOR S_JIN_HUO_BIAO_ID TO %1").arg(line));
    db.exec(QStringLiteral("SET GENERATOR S_PI_CI_ID TO %1").arg(document));
    BenchReport::out() << QStringLiteral("  %1 documents, %2 lines\n").arg(document).arg(line);
    report.note("two years of purchase documents (once)", BenchCopy::Elapsed_Ms(clock));
}

// A document of `count` items spread over the catalogue.
QVector<PurchaseLine> documentLines(const ShopSize& size, int round, int count) {
    QVector<PurchaseLine> lines;
    for (int i = 0; i < count; ++i) {
        const int item = int((qint64(round) * 7919 + qint64(i) * 104729) % size.items);
        const ShopData::ItemText text = ShopData::item(item, size.items);
        PurchaseLine l;
        l.ID1 = QString::number(item + 1);
        l.TIAO_MA = ShopData::ean13(item);
        l.PIN_MING = text.name;
        l.JIN_JIA = Money::fromDouble(text.retail * 0.7).rounded(2);
        l.SHU_LIANG = Money::fromUnits(12);
        l.JIN_E = l.JIN_JIA.times(12);
        l.LING_SHOU_JIA = Money::fromDouble(text.retail);
        l.HUI_YUAN_JIA = l.LING_SHOU_JIA;
        lines << l;
    }
    return lines;
}

void measure(Database& db, const ShopSize& size, int rounds, BenchReport& report) {
    // Scans: the look-up of an entry and its line with the document's totals.
    ItemCatalog catalog(db);
    PurchaseLines lines;
    Timings scanWall, scanCpu;
    for (int i = 0; i < rounds; ++i) {
        // Barcoded items (the weighed ones come first), the disabled ones left out.
        const int item =
            size.weighedItems + int((qint64(i) * 2654435761LL) % (size.items - size.weighedItems));
        if (item % 97 == 96)
            continue;
        const QString code = ShopData::ean13(item);
        if (lines.count() >= 200)
            lines.clear();
        BenchCopy::Timed(scanWall, scanCpu, [&] {
            const EntryItems found = Find_Entry_Items(catalog, code);
            if (found.items.size() != 1)
                report.fail(QStringLiteral("barcode %1 found %2 items").arg(code).arg(found.items.size()));
            else
                lines.addItem(found.items.first(), Money::fromUnits(6), true);
            lines.totalAmount();
        });
    }
    report.check("scan to purchase line", scanWall, 5, &scanCpu);

    // The type-ahead list with the purchase price: the text after each key of a person typing.
    ItemSearch search(db);
    search.setValueColumn(QStringLiteral("JIN_JIA"));
    search.startLoading();
    search.waitForIndex();
    Timings keyWall, keyCpu;
    for (int i = 0; i < 40; ++i) {
        const QString name = ShopData::item(int((qint64(i) * 40503) % size.items), size.items).name;
        for (int n = 1; n <= name.size(); ++n)
            BenchCopy::Timed(keyWall, keyCpu, [&] { search.entries(name.left(n)); });
    }
    report.check("type-ahead keystroke", keyWall, 50, &keyCpu);

    // Saving and deleting 200-line documents with stock update.
    PurchasePosting::Header h;
    h.supplier = ShopData::item(0, size.items).supplier;
    h.type = QStringLiteral("进货单");
    h.date = QDate::currentDate();
    h.handler = QStringLiteral("c01");
    QVector<qint64> saved;
    Timings saveWall, saveCpu;
    for (int i = 0; i < 30; ++i) {
        const QVector<PurchaseLine> doc = documentLines(size, i, 200);
        BenchCopy::Timed(saveWall, saveCpu, [&] { saved << PurchasePosting::Post_Document(db, doc, h); });
    }
    report.check("saving a 200-line document", saveWall, 500, &saveCpu);

    // A month's document list with its totals.
    Timings listWall, listCpu;
    TableQuery list(db, QStringLiteral("JIN_HUO_BIAO"));
    for (int i = 0; i < 24; ++i) {
        const QDate first = QDate::currentDate().addMonths(-i - 1);
        const QDate month(first.year(), first.month(), 1);
        const OrderList::Statement s =
            OrderList::Group_Statement({month, month.addMonths(1).addDays(-1), {}, {}});
        BenchCopy::Timed(listWall, listCpu, [&] {
            list.setSql(s.sql, s.values);
            list.open();
            OrderList::Totals_Of(list);
        });
    }
    report.check("a month's document list", listWall, 500, &listCpu);

    Timings deleteWall, deleteCpu;
    for (const qint64 number : saved)
        BenchCopy::Timed(deleteWall, deleteCpu, [&] {
            PurchasePosting::Delete_Document(db, {number, h.supplier, h.type, h.handler, h.date});
        });
    report.check("deleting a 200-line document", deleteWall, 500, &deleteCpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    return BenchCopy::Run(argc, argv,
                          {QStringLiteral("-purchase"), QStringLiteral("purchase.ini"),
                           QStringLiteral("documents=2y v1"), PurchaseDocuments, measure});
}
