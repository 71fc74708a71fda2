#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class Database;
class TableQuery;

// How the employees window presents its list query ZQuery_YUAN_GONG_BIAO.
namespace EmployeeList {

struct Column {
    QString field;
    QString title;
    double widthShare;  // of the grid's width
    Qt::Alignment alignment;
};

// The twelve columns the list shows, in order.
const QVector<Column>& Columns();

// Labels, visible fields, alignments and the row-number column of the list query, and the
// check of employee codes on every row written through it (cell edits, imports).
void Setup_List_Query(TableQuery& query, const Database& db);

// Panel texts of the status bar: the row count and the current row.
QString Count_Text(const TableQuery& query);
QString Row_Text(const TableQuery& query);

// The locate filter: rows whose code, name or phone equals the text as typed, compared in
// code (quotes and any other characters are plain text).
void Locate(TableQuery& query, const QString& text);

}  // namespace EmployeeList
