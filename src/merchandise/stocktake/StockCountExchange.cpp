#include "merchandise/stocktake/StockCountExchange.h"

#include "core/db/Database.h"
#include "merchandise/stocktake/StockCountList.h"

#include <QHash>
#include <QSet>

namespace {

// The retail price of every item the lines name (0 for a text that is no item id and for an
// item that is gone), read a hundred items at a time.
QHash<QString, Money> retailPrices(const Database& db, const QVector<StockCountLine>& kept,
                                   const QVector<StockCountLine>& read) {
    QHash<QString, Money> prices;
    QHash<qint64, QStringList> byId;
    for (const QVector<StockCountLine>* lines : {&kept, &read}) {
        for (const StockCountLine& l : *lines) {
            if (prices.contains(l.ID1))
                continue;
            prices.insert(l.ID1, Money());
            bool ok = false;
            const qint64 id = l.ID1.trimmed().toLongLong(&ok);
            if (ok)
                byId[id] << l.ID1;
        }
    }
    const QList<qint64> ids = byId.keys();
    constexpr int Batch = 100;
    for (qsizetype from = 0; from < ids.size(); from += Batch) {
        const QList<qint64> part = ids.mid(from, Batch);
        QVariantList values;
        for (qint64 id : part)
            values << id;
        const QString marks = QStringLiteral("?,").repeated(part.size()).chopped(1);
        for (const QVariantList& row : db.rows(
                 QStringLiteral("SELECT ID, LING_SHOU_JIA FROM SHANG_PIN_BIAO WHERE ID IN (") + marks + u')',
                 values, 2)) {
            const Money price = row.at(1).isNull() ? Money() : toMoney(row.at(1));
            for (const QString& text : byId.value(row.at(0).toLongLong()))
                prices.insert(text, price);
        }
    }
    return prices;
}

}  // namespace

namespace StockCountExchange {

QString Export_Count_List(const StockCountList& list, const QString& fileName) {
    return Save_Dataset_CSV(list, fileName, 1, true);
}

CsvLoadResult Import_Count_List(StockCountList& list, const QString& fileName, const Database& db,
                                const std::function<bool(int)>& progress) {
    // Read into a list of its own first, so that a refused file or a failed price look-up
    // leaves the count as it was.
    StockCountList read;
    CsvLoadOptions options;
    options.progress = progress;
    options.maxRows = Max_Lines - list.count();
    options.tooManyRows = Too_Many_Lines_Text;
    options.skipUnreadLines = true;
    CsvLoadResult result = Load_Dataset_CSV(read, fileName, {}, true, LegacyCodec(), options);
    if (result.rowsAdded == 0 || result.stopped) {
        result.rowsAdded = 0;
        return result;
    }
    const QHash<QString, Money> prices = retailPrices(db, list.lines(), read.lines());
    list.appendLines(read.takeLines());
    list.reprice([&prices](const QString& itemId) { return prices.value(itemId); });
    return result;
}

}  // namespace StockCountExchange
