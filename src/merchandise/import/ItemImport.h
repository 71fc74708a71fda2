#pragma once

#include "core/lists/ImportTable.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class Database;

// The item batch import: the columns of its table and the writing of its rows.
namespace ItemImport {

// The table's columns in order (barcode, name, purchase price, profit rate, retail, member and
// wholesale price, stock, stock floor, commission, points ratio, minimum stock, supplier, unit,
// size, category) with their paste words.
QVector<ImportColumn> Import_Columns();

struct Result {
    int imported = 0;
    int skipped = 0;  // rows whose barcode an item already carries (option ticked)
    int unread = 0;   // rows left out: a number cell holds a text that is no number
    QString message;  // why nothing was imported; empty on success
};

// Appends one item per row, all rows or none, in one transaction, with statements of its
// own. A row whose number cell holds a text that is no number is left out. With
// `skipExisting` a row is skipped when its barcode (trimmed, letter case ignored)
// is carried by an item already, one imported by an earlier row included; a row without a
// barcode is never skipped. Texts go in as pasted (a cell never filled gives NULL); a number
// cell only when it holds a value, else the column keeps its default. The item is enabled and
// gets `now` as its time stamp. A row the database refuses (a value it cannot hold, a trigger)
// stops the import naming the row; an update conflict is retried as a whole.
Result Import_Rows(Database& db, const ImportTable& table, bool skipExisting, const QDateTime& now);

}  // namespace ItemImport
