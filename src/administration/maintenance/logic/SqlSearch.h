#pragma once

#include "core/base/Dataset.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <optional>

class Database;
class TableQuery;

// The SQL search window's statements: what the administrator types is run only when it reads
// (one select that moves no generator, SqlReadCheck), in a read-only transaction that is
// never committed, and at most Row_Limit rows are read.
namespace SqlSearch {

inline constexpr int Row_Limit = 100000;

inline const QString Empty_Statement = QStringLiteral("请输入SQL查询语句。");
inline const QString Statement_Error = QStringLiteral("SQL语句错误。");
inline const QString Cancelled_Text = QStringLiteral("查询已取消。");

struct Result {
    QVector<FieldDef> fields;
    QVector<QVector<QVariant>> rows;
    bool truncated = false;  // more rows than the limit; those were left out
};

// The statement as it is sent: trimmed, one trailing ";" dropped.
QString Statement_Text(const QString& typed);

// True when the text can only read (SqlReadCheck::Reads_Only with the names given).
bool Reads_Only(const QString& statement, const QSet<QString>& names = {});

// The statement to run for the typed text: Statement_Text when it only reads, judged with
// the database's own names that can move a generator (procedures, functions ...); nothing
// when it is refused. Throws DbError when those names cannot be read.
std::optional<QString> Checked_Statement(const Database& db, const QString& typed);

// Runs a checked statement on the connection's attachment in a read-only transaction, which
// is rolled back when the rows are read. A statement the engine does not describe as a
// select is refused before it runs. Between rows `stop` is looked at: when set, the run ends
// with DbError(Cancelled_Text). Throws DbError.
Result Run(Database& db, const QString& statement, int rowLimit = Row_Limit,
           const std::atomic_bool* stop = nullptr);

// Puts a result into the list, which shows it from then on, also when it is opened again.
void Show_Result(TableQuery& list, const QString& statement, Result result);

// Checks and runs the typed text on the list's connection and shows the rows in the list,
// which is closed when the statement is refused or fails. Returns the message to show: empty
// on success, Statement_Error otherwise.
QString Run_Into(TableQuery& list, const QString& typed, bool* truncated = nullptr);

// The find filter: a row is kept when some field equals the text: numbers compared as
// numbers (a text that is not a number matches no number field), other fields by the text
// they show.
bool Row_Matches(const QVector<FieldDef>& fields, const QVector<QVariant>& row, const QString& text);

}  // namespace SqlSearch
