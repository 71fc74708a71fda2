#pragma once

#include "core/base/CsvExchange.h"

#include <QString>

class Database;
class StockCountList;

// The count list exchanged as a CSV file, also between stations: the shown fields from the
// item id to the note, values quoted where they need it.
namespace StockCountExchange {

// Writes the file; the message to show, empty on success.
QString Export_Count_List(const StockCountList& list, const QString& fileName);

// Appends the file's lines to the list (nothing when a line is refused) and then takes every
// line's retail price from the catalogue again (0 for an item that is gone), its difference
// and its amount. The book stock of an imported line is the file's. Throws DbError, with the
// list as it was, when the prices cannot be read.
CsvLoadResult Import_Count_List(StockCountList& list, const QString& fileName, const Database& db);

}  // namespace StockCountExchange
