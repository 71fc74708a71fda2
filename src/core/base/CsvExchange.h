#pragma once

#include "core/base/Dataset.h"
#include "core/base/LegacyCodec.h"

#include <QString>

#include <functional>

// The dataset CSV format of exported lists, imports and held orders: a header of display
// labels, then one line per row, comma separated, CR LF line ends, in the legacy code page.
// Text, integer, currency, boolean and date values are written as TAB + text; floating
// point values with two decimals, or more when they need them (1.375). A value holding a
// comma, quote, CR or LF is quoted, the TAB inside the quotes; files without quotes read as
// before.

namespace Csv_Messages {
inline const QString Save_Failed = QStringLiteral("要导出的文件正在使用，请关闭文件后重新导入。");
inline const QString Import_Missing = QStringLiteral("要导入的文件不存在,请重新选择文件。");
inline const QString Import_Unreadable = QStringLiteral("要导入的文件正在使用，请关闭文件后重新导入。");
inline const QString Import_Empty = QStringLiteral("要导入的文件为空。");
inline const QString Import_Cancelled = QStringLiteral("导入已取消。");
}  // namespace Csv_Messages

// Writes the fields from `firstField` on (only the visible ones with `visibleOnly`).
// Returns the message to show, empty on success.
QString Save_Dataset_CSV(const Dataset& dataset, const QString& fileName, int firstField, bool visibleOnly,
                         const LegacyCodec& codec = LegacyCodec());

// The tab-text format: labels and "'"+value each followed by TAB, lines ended by CR.
QString Save_Dataset_Tab_Text(const Dataset& dataset, const QString& fileName, int firstField,
                              bool visibleOnly, const LegacyCodec& codec = LegacyCodec());

struct CsvLoadResult {
    QString message;  // to show; empty when every line was read
    int line = 0;     // the file line the import stopped at; 0 when it did not stop at a line
    int rowsAdded = 0;
    // The import ended part way (a refused line, the user's stop, the file unreadable): the
    // caller undoes the rows already appended.
    bool stopped = false;
};

struct CsvLoadOptions {
    // Told the progress in percent now and then (reading the file is the first half); false
    // stops the import.
    std::function<bool(int percent)> progress;
    // A file of more data rows is refused with `tooManyRows` (%1 its rows, %2 the limit)
    // before anything is appended; 0 for no limit.
    int maxRows = 0;
    QString tooManyRows;
    // A line holding a value that does not fit its field (a number that is no number, a date
    // that is no date, a text too long) is left out and named in the message, and the other
    // lines are appended; without it such a line stops the import before anything is
    // appended.
    bool skipUnreadLines = false;
};

// Appends one row per data line; column c goes to field c+1 (field 0 is the record id,
// drawn from `nextId` when given). With `visibleOnly` the columns go to the visible fields
// in order. Fields named TU_PIAN are left NULL. `nextId` may throw to stop the import.
// The file is read as UTF-8 when it is valid UTF-8, else in the codec's code page, a piece at
// a time, so that a big file takes little memory; a file in UTF-16, one holding characters no
// text holds, and one cut short (inside a character, its header line or its last line) are refused.
// Every line is converted and checked (column count, types, text lengths) before the first row
// is appended: a line with fewer columns than the header, a quote that is never closed or a
// value that does not fit stops the import before anything is appended (a value that does not
// fit only leaves its line out with `skipUnreadLines`). Numbers read as a number box reads them
// (Read_Number_Text). A message begins with the file's name, names the file line at fault and
// never quotes a value read from the file.
CsvLoadResult Load_Dataset_CSV(Dataset& dataset, const QString& fileName,
                               const std::function<qint64()>& nextId, bool visibleOnly,
                               const LegacyCodec& codec = LegacyCodec(), const CsvLoadOptions& options = {});

// CSV text split into rows of fields, honouring quoted values.
struct CsvRows {
    QVector<QStringList> rows;
    QVector<int> lines;     // the file line (from 1) each row begins on
    int openQuoteLine = 0;  // the line of a quote that is never closed; 0 when none is open
};
CsvRows parseCsvText(const QString& text);
// Formats a floating point value for the CSV file.
QString csvFloatText(double value);
