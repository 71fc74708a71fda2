#pragma once

#include <QString>
#include <QVariantList>

class Database;

// The values of "SELECT DISTINCT column FROM table" (ascending, NULL first), found by stepping
// through the column's index from one value to the next instead of reading and sorting every
// row: a handful of tills or shops over millions of sold lines takes a few index look-ups.
// Without the index it runs that statement. Throws DbError.
QVariantList Distinct_Values(const Database& db, const QString& table, const QString& column,
                             const QString& index);
