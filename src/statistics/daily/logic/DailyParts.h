#pragma once

#include "statistics/query/SearchClauses.h"

#include <QDate>
#include <QVector>

#include <functional>

class Database;

// Long searches run in parts at once: most of the time a sum over millions of sold lines takes
// goes into the engine unpacking each line, one after the other on one connection; several
// connections, each over its own days, share that work among the processors.
namespace DailyParts {

struct Range {
    QDate min;
    QDate max;
};

// The search's date range cut into consecutive parts of about the same number of days with
// sold lines (one part for a few weeks, up to one per processor, 4 at most). Together the
// parts cover the range exactly.
QVector<Range> Split(const Database& db, const QDate& min, const QDate& max);

// The WHERE statement with its date values replaced by the part's.
SearchClauses::Statement With_Range(SearchClauses::Statement where, const Range& part);

// Runs every step at once, each on a connection of its own opened like `db` (the first on
// `db` itself). Throws the first step's DbError after all have ended.
void Run_At_Once(const Database& db, const QVector<std::function<void(const Database&)>>& steps);

}  // namespace DailyParts
