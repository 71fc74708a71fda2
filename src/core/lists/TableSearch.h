#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TableQuery;

// The search of the search dialog: every row of the list's table where any chosen column
// contains the text, letter case ignored.
struct SearchStatement {
    QString sql;
    QVariantList values;  // the text once per column term
    bool isEmpty() const { return sql.isEmpty(); }
};

// Builds "select * from <table> where (COL containing ?) or ..." for each checked column
// title, in list order, matched exactly against the query's own display labels. The column
// names come from the query's fields and the table from the query; the text is bound as a
// value for each term, trimmed, so quotes and any other characters are searched as typed.
// Columns shorter than the text are left out; when none is left the statement finds no row.
// Empty only when no checked title names a field.
SearchStatement Build_Search_Statement(const TableQuery& target, const QStringList& checkedTitles,
                                       const QString& text);
