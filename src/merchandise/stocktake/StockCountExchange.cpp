#include "merchandise/stocktake/StockCountExchange.h"

#include "core/logic/Lookups.h"
#include "merchandise/stocktake/StockCountList.h"

#include <QHash>

namespace StockCountExchange {

QString Export_Count_List(const StockCountList& list, const QString& fileName) {
    return Save_Dataset_CSV(list, fileName, 1, true);
}

CsvLoadResult Import_Count_List(StockCountList& list, const QString& fileName, const Database& db) {
    // Read into a list of its own first, so that a refused file or a failed price look-up
    // leaves the count as it was.
    StockCountList read;
    CsvLoadResult result = Load_Dataset_CSV(read, fileName, {}, true);
    if (result.rowsAdded == 0 || result.line > 0) {
        result.rowsAdded = 0;
        return result;
    }
    QHash<QString, Money> prices;
    for (const QVector<StockCountLine>* lines : {&list.lines(), &read.lines()}) {
        for (const StockCountLine& l : *lines) {
            if (!prices.contains(l.ID1))
                prices.insert(l.ID1, Lookups::Item_Retail_Price(db, l.ID1));
        }
    }
    list.appendLines(read.lines());
    list.reprice([&prices](const QString& itemId) { return prices.value(itemId); });
    return result;
}

}  // namespace StockCountExchange
