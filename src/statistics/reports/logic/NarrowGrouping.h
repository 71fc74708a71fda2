#pragma once

#include "core/lists/TableQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

class Database;

// Sums grouped on text columns, as
//   select [First n] <keys>, SUM(<column>) AS <field>... FROM <table> <where> GROUP BY <keys>
//   order by <sort key>
// gives them, read without letting the engine sort every row with its long text columns.
// Grouped as they stand, each row is sorted with every key at its full declared length (1,020
// bytes for a VARCHAR(255)), which for a month of sold lines is hundreds of megabytes. Here a
// row whose keys are all short is grouped on short binary copies of them; a row with a longer
// key is grouped on its own id and its keys are read afterwards; a long date range is read in
// parts at once (ParallelRead). The groups are then merged as the engine compares texts
// (trailing blanks do not count, NULL is not the empty text), ordered by the sort key (NULL
// lowest) and cut after n rows: one row per distinct set of keys, exactly the statement's rows.
namespace NarrowGrouping {

struct Key {
    QString column;
    int bytes;  // the longest value grouped on its short copy
};

struct Sum {
    QString field;
    QString column;
};

struct Grouping {
    QString table;  // with an integer primary key ID
    QVector<Key> keys;
    QVector<Sum> sums;
};

// The WHERE text as the statement has it (" WHERE (...) " or blank), its placeholders in the
// order they occur, and their values. A text binding MIN_RI_QI and MAX_RI_QI is a date range
// of the table's RI_QI, which long ranges read in parts.
struct Source {
    QString where;
    QStringList names;
    QVariantList values;
};

// A group: its keys (text, or invalid for NULL) then its sums (Money, or invalid for NULL), and
// a hash of the keys as the engine compares texts (trailing blanks do not count, NULL is not the
// empty text): groups of equal keys are one row of the statement.
struct Row {
    QVector<QVariant> values;
    size_t hash = 0;
};
Row Make_Row(const QVector<QVariant>& keys, const QVector<QVariant>& sums);
// The row of these values, the first `keyCount` its keys.
Row Keyed_Row(QVector<QVariant>&& values, int keyCount);
// Whether the first `keys` values of two rows are equal as the engine compares texts.
bool Same_Keys(const Row& a, const Row& b, int keys);

// Rows merged on their keys: a row whose keys are new is kept, else its sums are added to those
// of the row kept for the keys (NULL adds nothing; a sum stays NULL while all its values are
// NULL).
struct Groups {
    QVector<Row> rows;
    QMultiHash<size_t, int> byHash;
    void add(Row&& row, int keys);
};

// The groups (one per key) as the statement gives them: ordered by the sort key (NULL lowest,
// equal sums by their keys), cut after n rows.
TableQuery::ReadRows Ordered(const Grouping& grouping, QVector<Row> rows, const QString& sortKey,
                             std::optional<qint64> first);

// The rows: the keys, then the sums, in the grouping's order. `sortKey` is "<sum field>[ ASC|
// DESC]". Throws DbError.
TableQuery::ReadRows Read(const Database& db, const Grouping& grouping, const Source& source,
                          const QString& sortKey, std::optional<qint64> first);

}  // namespace NarrowGrouping
