#pragma once

#include <QVariant>
#include <QVector>

// The rows of a list too long to hold at once (a search over millions of sold lines), read a
// portion at a time in the list's order around the rows on screen. A list query holds a
// window of them (TableQuery); the source is what its row reader hands over.
class RowSource {
public:
    using Row = QVector<QVariant>;

    virtual ~RowSource() = default;
    // The rows of the whole list.
    virtual qint64 total() const = 0;
    // Up to about `count` rows that follow `last` in the list, or its first rows when `last`
    // is null; fewer only at the list's end. Throws DbError.
    virtual QVector<Row> after(const Row* last, int count) = 0;
    // Up to about `count` rows that come before `first`, or the list's last rows when `first`
    // is null; in the list's order. Throws DbError.
    virtual QVector<Row> before(const Row* first, int count) = 0;
};
