#pragma once

#include <QString>
#include <QStringList>

class Database;

// The reference lists of SHU_XING_BIAO: one row whose text columns each hold one list, one
// entry per line. Writers put CR LF between entries (the list editor after the last one too);
// readers split at CR, LF or CR LF. Two entries are the same when they are equal after
// trimming, letter case aside (TextLists::Loosely_Equal). Column names come only from the
// table's own list of columns.
namespace ReferenceLists {

// Whether the column is one of SHU_XING_BIAO's list columns (letter case ignored).
bool Is_List_Column(const QString& column);
// The sixteen list columns in the order of the main window's menu.
QStringList List_Columns();

// The entries of a stored text as the lookup combos offer them: each line trimmed, blank
// lines dropped, the stored order kept.
QStringList Entries_Of(const QString& text);
// The lines of a stored text as the list editor shows them: as stored, blank ones too; the
// line break after the last line ends it and starts no empty line.
QStringList Lines_Of(const QString& text);
// The stored text of the editor's lines: each line followed by CR LF.
QString Editor_Text(const QStringList& lines);

// The entries of one list in stored order: each line trimmed, blank lines dropped. Only line
// breaks separate entries, so a name with blanks stays one entry. Empty for a table without a
// row or an unknown column; a database error reaches the caller.
QStringList Read_List(const Database& db, const QString& column);
// The column's text as stored; empty for a table without a row or an unknown column.
QString Read_Text(const Database& db, const QString& column);
// Extends a list by the values it lacks: in one short transaction the column is read again,
// each non-blank value (trimmed) that no entry loosely equals is added at the end, and the
// column is written back when something was added. Entries that other tills added meanwhile
// stay; a table without a row gets one. Throws DbError (nothing is then written) and
// std::invalid_argument for a column that is not a list.
void Extend_List(Database& db, const QString& column, const QStringList& values);
// Stores the editor's lines as the whole list (each followed by CR LF), replacing what is
// stored: the last writer wins. A table without a row gets one. Throws as Extend_List.
void Save_List(Database& db, const QString& column, const QStringList& lines);

// The list editor's caption of a list ("单位管理"); empty for an unknown column.
QString List_Caption(const QString& column);
// The prompt of the editor's add and edit boxes: the caption without its trailing "管理"
// names the list ("请输入单位名称："); a name that already ends in 名称 does not repeat it.
QString Entry_Prompt(const QString& column);
// The entries the editor's refill puts in: for the provinces, cities, countries and sexes the
// stored list itself (its lines, the text trimmed); for the other lists every distinct value
// in use, as stored, that is not blank, in the order the database returns them.
QStringList Refill_Entries(const Database& db, const QString& column);

}  // namespace ReferenceLists
