#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Database;

// The highest value of an integer column, found through the column's ascending index by a few
// probes. The engine walks an ascending index only upwards, so MAX(column), even over a range,
// reads every row from the range's start on: after a generator went back to 0, millions of rows.
// Each probe takes the first value at or above a bound (one descent of the index); the bound's
// distance above the highest value found doubles while a value lies that far above it, then
// halves: about two probes for each binary digit of the span between the start and the highest
// value.
namespace KeyProbes {

// PSQL statements that raise the block's BIGINT variable TOP, a value `table`.`column` holds,
// to the highest value the column holds; they use the block's BIGINT variables STEP and FOUND
// (declared by Variables()). The names are the program's own, not text from a user.
QString Raise_To_Highest(const QString& table, const QString& column);
QString Variables();

// The highest value of `table`.`column` at or above `from`; none when no row holds one. Read in
// a snapshot of its own.
std::optional<qint64> Highest_From(const Database& db, const QString& table, const QString& column,
                                   qint64 from);

}  // namespace KeyProbes
