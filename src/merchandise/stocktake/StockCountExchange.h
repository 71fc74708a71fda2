#pragma once

#include "core/base/CsvExchange.h"

#include <QString>

#include <functional>

class Database;
class StockCountList;

// The count list exchanged as a CSV file, also between stations: the shown fields from the
// item id to the note, values quoted where they need it.
namespace StockCountExchange {

// Writes the file; the message to show, empty on success.
QString Export_Count_List(const StockCountList& list, const QString& fileName);

// The most lines a count list takes (a whole big shop's catalogue counted, with room to
// spare); a file that would make it longer is refused before anything is read into it, so that
// the list stays within the memory a till has.
inline constexpr int Max_Lines = 400000;
inline const QString Too_Many_Lines_Text =
    QStringLiteral("有%1行，超过了盘点单还能容纳的%2行，没有导入任何数据。请把文件分成几个较小的文件。");

// Appends the file's lines to the list (nothing when a line is refused; a line holding a value
// that does not fit, such as a count that is no number, is left out and named) and then takes every
// line's retail price from the catalogue again (0 for an item that is gone), its difference
// and its amount. The book stock of an imported line is the file's. `progress` is told the
// percentage done and may stop the import. Throws DbError, with the list as it was, when the
// prices cannot be read.
CsvLoadResult Import_Count_List(StockCountList& list, const QString& fileName, const Database& db,
                                const std::function<bool(int)>& progress = {});

}  // namespace StockCountExchange
