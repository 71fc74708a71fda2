#pragma once

#include "core/base/Dataset.h"

#include <QString>
#include <QVariant>
#include <QVector>

class Database;
class TableQuery;

// The SQL search window's statements: what the administrator types is run only when it reads
// (a select that moves no generator), in a read-only transaction that is never committed,
// and at most Row_Limit rows are read.
namespace SqlSearch {

inline constexpr int Row_Limit = 100000;

inline const QString Empty_Statement = QStringLiteral("请输入SQL查询语句。");
inline const QString Statement_Error = QStringLiteral("SQL语句错误。");

struct Result {
    QVector<FieldDef> fields;
    QVector<QVector<QVariant>> rows;
    bool truncated = false;  // more rows than the limit; those were left out
};

// The statement as it is sent: trimmed, one trailing ";" dropped.
QString Statement_Text(const QString& typed);

// True when the text can only read: it starts with SELECT or WITH and calls no generator
// (GEN_ID, NEXT VALUE FOR). Comments, string literals and quoted names are not looked at.
bool Reads_Only(const QString& statement);

// Runs a statement that Reads_Only accepted on the connection's attachment in a read-only
// transaction, which is rolled back when the rows are read. A statement the engine does not
// describe as a select is refused before it runs. Throws DbError.
Result Run(Database& db, const QString& statement, int rowLimit = Row_Limit);

// Runs the statement into the list (Statement_Text and Reads_Only first), which from then on
// reads through Run, also when it is opened again; the list is
// closed when it fails. Returns the message to show: empty on success, Statement_Error
// when the statement was refused or failed.
QString Run_Into(TableQuery& list, const QString& typed, bool* truncated = nullptr);

// The find filter: a row is kept when some field equals the text: numbers compared as
// numbers (a text that is not a number matches no number field), other fields by the text
// they show.
bool Row_Matches(const QVector<FieldDef>& fields, const QVector<QVariant>& row, const QString& text);

}  // namespace SqlSearch
