#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Database;
class DbError;

// Numbers drawn from a generator are unique only while the generator moves forward. A server
// that lost the generators' page, a generator set by hand, or maintenance that set one to the
// largest number stored while a till held the next ones, hands out numbers that stored rows
// (or another till's sale in flight) already have. Maintenance therefore only ever raises a
// generator, and a posting whose insert meets a stored row's id passes the generator over the
// stored ids and runs again.

// Raises the generator (its full name, S_..._ID) so that the next number it hands out lies
// above `value`; a generator already there is left alone, never lowered. It is moved by an
// increment, so a till drawing meanwhile only takes it further. Returns its value after.
qint64 Raise_Generator(const Database& db, const QString& generator, qint64 value);

// The key a statement found taken by a stored row (or by another transaction's row, which then
// committed): the engine's unique or primary key violation, with its table when the engine
// names it (a unique index's violation names only the index) and the key's one column.
struct TakenKey {
    QString table;
    QString index;  // the constraint or the unique index
    QString column;
    qint64 value = 0;
};
std::optional<TakenKey> Taken_Key(const DbError& error);

// After an insert met a stored row's ID that the table's own generator (S_<table>_ID) drew:
// raises the generator past the stored ids from that one on, so that the next draw finds a free
// one. Raised when it moved the generator; Past when the generator already stood above them
// (another till passed it first, or the id was not the generator's draw); No when the error is
// no such key (another unique key, a table without a generator of its own).
enum class IdsPassed { No, Raised, Past };
IdsPassed Pass_Stored_Ids(const Database& db, const DbError& error);

// Raises `generator` past the values stored in `table`.`column` from `taken` on, a value it drew
// again: the next draw lies above them all, not one draw for each. Returns its value after.
qint64 Pass_Stored(const Database& db, const QString& generator, const QString& table, const QString& column,
                   qint64 taken);
