#pragma once

#include "core/base/Money.h"
#include "core/lists/ImportTable.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class Database;

// The member batch import: the columns of its table and the writing of its rows.
namespace MemberImport {

// The table's columns in order (card, password, name, sex, birthday, level, rate, points
// ratio, points, phone, e-mail, address, opening date) with their paste words.
QVector<ImportColumn> Import_Columns();

struct Result {
    int imported = 0;
    int skipped = 0;  // rows with an empty card, and (option ticked) cards already in the table
    int unread = 0;   // rows left out: a number cell holds a text that is no number
    QString message;  // why nothing was imported; empty on success
};

// Appends one member per row, all rows or none, in one transaction. A row whose number cell
// holds a text that is no number is left out; a row whose card is empty is skipped; with
// `skipExisting` so is a row whose card (trimmed, letter case ignored) a member already holds,
// one imported by an earlier row included. Texts go in as pasted; a blank rate gives
// `neutralRate`, a blank points ratio or points the column's default; the member is not tax
// exempt and gets `now` as its creation time. An opening date that is not a date (or a value
// the table cannot hold) stops the import naming the row.
Result Import_Rows(Database& db, const ImportTable& table, bool skipExisting, Money neutralRate,
                   const QDateTime& now);

// A pasted opening date: yyyy-MM-dd, yyyy/M/d, yyyy.M.d or yyyyMMdd (also with a time after
// a blank); an invalid date when it is none of them.
QDate Parse_Opening_Date(const QString& text);

}  // namespace MemberImport
