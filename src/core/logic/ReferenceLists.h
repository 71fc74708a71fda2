#pragma once

#include <QString>
#include <QStringList>

class Database;

// The reference lists of SHU_XING_BIAO: one row whose text columns each hold one list, one
// entry per line (CR LF). Column names come only from the table's own list of columns.
namespace ReferenceLists {

// Whether the column is one of SHU_XING_BIAO's list columns (letter case ignored).
bool Is_List_Column(const QString& column);
// The entries of one list in stored order: each line trimmed, blank lines dropped. Only line
// breaks separate entries, so a name with blanks stays one entry. Empty for a table without a
// row or an unknown column; a database error reaches the caller.
QStringList Read_List(const Database& db, const QString& column);
// Extends a list by the values it lacks: in one short transaction the column is read again,
// each non-blank value (trimmed) that no entry loosely equals is added at the end, and the
// column is written back when something was added. Entries that other tills added meanwhile
// stay; a table without a row gets one. Throws DbError (nothing is then written) and
// std::invalid_argument for a column that is not a list.
void Extend_List(Database& db, const QString& column, const QStringList& values);

}  // namespace ReferenceLists
