#pragma once

#include "merchandise/stocktake/StockCountList.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

class Database;

// The stock-taking sheets in PAN_DIAN_BIAO: saving a count as a sheet, applying a saved sheet
// to the item stock, deleting a sheet or one of its lines. Each is one transaction. Stock moves
// relatively, so that sales posted by other tills after a line was read are kept: each item by
// the sum of its counted quantities in the sheet minus the book stock on its last line. A line
// imported from a file (no read time) has no book stock from the database: its item ends at the
// count, the stock read inside the posting being the base. A sheet moves the stock once; its
// rows remember it in KU_CUN_GENG_XIN.
namespace StockTakePosting {

inline const QString Stock_Moved = QStringLiteral("KU_CUN_GENG_XIN");

struct Header {
    QDate date;
    QString operatorCode;  // trimmed; any text
    bool updateStock = true;
};

// Saves the lines as one sheet and returns its number, drawn once from S_PAN_DIAN_DAN_HAO_ID
// before anything is written; with `updateStock` the items' stock moves in the same
// transaction. An empty list draws nothing and returns 0. Throws DbError with nothing written.
qint64 Save_Sheet(Database& db, const QVector<StockCountLine>& lines, const Header& header);

enum class ApplyResult { Applied, AlreadyApplied, NoLines };
// Moves the stock of the sheet's items and marks the sheet; a sheet marked already (saved with
// the stock update, or applied before, also by another till at the same time) changes nothing.
ApplyResult Apply_Sheet(Database& db, const QVariant& number);

// A row of the sheet list: the sheet's rows are those with these three values.
struct SheetKey {
    QVariant number, operatorCode, date;
};
// Deletes the sheet's rows (the stock stays as it is); the number of rows deleted.
int Delete_Sheet(Database& db, const SheetKey& key);

}  // namespace StockTakePosting
