#pragma once

#include "core/base/CsvExchange.h"

#include <QString>

class Database;
class Dataset;
class TableQuery;
class UserPrompts;

// The list commands every list window shares: export of the list shown, import into its
// table, and reopening a list on the row it was on.
namespace ListCommands {

// Asks for a file ("导出") and writes the visible fields from `firstField` on. Only for an
// open list. False when cancelled or the file could not be written (the message is shown).
bool Export_CSV(UserPrompts& prompts, const TableQuery& list, int firstField);
// The same for rows that stand for an open list (all rows of a list read in portions).
bool Export_CSV(UserPrompts& prompts, const Dataset& rows, int firstField);

// The most rows one file brings into a table: the list keeps every row it appends, so a
// bigger file would take more memory than a till has. Such a file is refused after its lines
// were counted and before anything is written.
inline constexpr int Max_Import_Rows = 300000;
inline const QString Too_Many_Rows_Text =
    QStringLiteral("有%1行，超过了一次最多能导入的%2行，没有导入任何记录。请把文件分成几个较小的文件。");

// Reads a CSV file into the list's table: every row gets a new id from the table's
// generator, and the rows go in as one transaction, so a bad line leaves the table as it
// was; a line holding a value that does not fit its column (a number that is no number) is
// only left out and named (skipUnreadLines). The list is reopened afterwards. Returns the
// message to show, empty on success.
// `options` carry the progress (and the user's stop) and the row limit (Max_Import_Rows when
// they set none).
CsvLoadResult Load_Table_CSV(Database& db, TableQuery& list, const QString& fileName, const QString& table,
                             const LegacyCodec& codec = LegacyCodec(), const CsvLoadOptions& options = {});

// As Load_Table_CSV, but the rows go to `target`: a dataset with the list's fields that writes
// each row through its table's own store (its rules, its ids). One transaction; a line whose
// value does not fit is left out and named; the list is reopened when rows were added.
CsvLoadResult Load_CSV_Through(Database& db, TableQuery& list, Dataset& target, const QString& fileName,
                               const LegacyCodec& codec = LegacyCodec());

// Asks for a file ("导入") and runs Load_Table_CSV; the message, if any, is shown. Only for an
// open list. False when cancelled or nothing was imported.
bool Import_CSV(UserPrompts& prompts, Database& db, TableQuery& list, const QString& table);

// Opens a closed list; when it holds a row, asks "删除记录 ？" and on Yes deletes the current
// row from the table. False when nothing was deleted.
bool Delete_With_Confirm(UserPrompts& prompts, TableQuery& list);

// Reopens the list on the row it was on (by ID), its filter switched off; a closed list is
// opened. A statement that is not a select is left alone.
void Reopen_Query(TableQuery& list);

// The show-all command: the list goes back to its table's every row, its filter off, on the
// row that was current (the first row when none was). Throws DbError.
void Show_All(TableQuery& list);

}  // namespace ListCommands
