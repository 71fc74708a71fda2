#pragma once

#include "core/base/Money.h"
#include "core/lists/RowSource.h"
#include "core/lists/TableQuery.h"
#include "statistics/query/SearchClauses.h"

#include <QHash>
#include <QString>
#include <QVector>

class Database;

namespace ReportPages {

struct Page;

// The rows of a page's statement over one table (the stock page without a record count), read a
// portion at a time in the statement's order, with the list's count and totals summed by the
// database under the same WHERE. Each row carries the item's ID after the statement's columns
// (a hidden field), which places it in the list. In id order a portion is an id range; in any
// other order the ids are read first in that order (rows of equal key by id, one of the orders
// the statement gives) and a portion reads the rows of its ids.
class PagePortions : public RowSource {
public:
    // Reads the count, the totals and, unless the order is by id, the ids in the list's order.
    // Throws DbError.
    PagePortions(const Database& db, const Page& page, SearchClauses::Statement statement,
                 const QString& sortKey);

    qint64 total() const override { return m_count; }
    QVector<Row> after(const Row* last, int count) override;
    QVector<Row> before(const Row* first, int count) override;
    // The first rows with their fields, as the list's reader hands them over. Throws DbError.
    TableQuery::ReadRows first(int count);
    // The sum of each of the page's totals over the whole list, as its rows add up (NULL 0).
    const QVector<Money>& totals() const { return m_totals; }

    // Whether the page's statement is read so: a page that reads its rows in portions, without
    // a record count, whose statement has the shape the portions need.
    static bool Applies(const Page& page, const SearchClauses::Statement& statement);

private:
    qint64 idOf(const Row& row) const;
    // The rows with ids in [from, to] in id order, at most `count` (0: all).
    TableQuery::ReadRows idRange(qint64 from, qint64 to, int count) const;
    // The rows of these ids, in this order.
    TableQuery::ReadRows rowsOf(const QVector<qint64>& ids) const;

    const Database& m_db;
    SearchClauses::Statement m_statement;
    QString m_table, m_columns;
    bool m_byId = true;
    qint64 m_count = 0;
    qint64 m_minId = 0, m_maxId = -1;
    QVector<Money> m_totals;
    QVector<qint64> m_ids;          // the list's ids in its order (not in id order)
    QHash<qint64, qint64> m_place;  // each id's position in m_ids
};

}  // namespace ReportPages
