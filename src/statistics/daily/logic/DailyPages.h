#pragma once

#include "core/lists/RowSource.h"
#include "core/lists/TableQuery.h"
#include "statistics/daily/logic/DailyTotals.h"
#include "statistics/query/SearchClauses.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class Database;

// The receipts list and the all-lines list of the daily detail read a portion at a time: a
// month holds a hundred thousand sold lines and "所有" millions, which no grid should hold at
// once. Each list's rows come in its order (receipt number, line id) from bounded index
// ranges, so every portion costs about the same wherever it lies.
class DailyPages : public RowSource {
public:
    DailyPages(const Database& db, SearchClauses::Statement where, DailyTotals::SearchTotals totals);

    // The totals of the search the list was read for.
    const DailyTotals::SearchTotals& totals() const { return m_totals; }

protected:
    // The WHERE text with a range condition appended, and its values.
    QString whereWith(const QString& condition) const;
    QVariantList valuesWith(const QVariantList& more) const;

    const Database& m_db;
    SearchClauses::Statement m_where;
    DailyTotals::SearchTotals m_totals;
};

// Every sold line of the search in id order (ZQUERY_XIAO_SHOU_BIAO_DETIAL1). A content search
// narrows it with a condition of its own (bound values) and the count of what it keeps.
class LinePages : public DailyPages {
public:
    LinePages(const Database& db, SearchClauses::Statement where, DailyTotals::SearchTotals totals);
    void setCondition(const QString& condition, const QVariantList& values, qint64 count);

    qint64 total() const override { return m_count; }
    QVector<Row> after(const Row* last, int count) override;
    QVector<Row> before(const Row* first, int count) override;
    // The first rows with their fields, as the list's reader hands them over.
    TableQuery::ReadRows first(int count);

private:
    TableQuery::ReadRows read(qint64 from, qint64 to, int count) const;

    QString m_condition;
    QVariantList m_conditionValues;
    qint64 m_count;
};

// The receipts list (ZQuery_XIAO_SHOU_BIAO_GROUP) in receipt number order, read a number of
// receipts at a time; a receipt listed as several rows comes whole. The lines without a receipt
// number are one receipt, first in the list (the engine's order puts NULL first).
class ReceiptPages : public DailyPages {
public:
    using DailyPages::DailyPages;

    qint64 total() const override { return m_totals.receipts.count; }
    QVector<Row> after(const Row* last, int count) override;
    QVector<Row> before(const Row* first, int count) override;
    TableQuery::ReadRows first(int count);
    // The rows from receipt `number` on; empty when the search holds no such receipt.
    QVector<Row> from(qint64 number, int count);

private:
    QVector<qint64> numbers(qint64 from, qint64 to, std::optional<int> first) const;
    TableQuery::ReadRows rows(qint64 from, qint64 to) const;
    // The row of the lines without a receipt number (none when the search has no such line).
    TableQuery::ReadRows unnumbered() const;
};

namespace DailyReaders {

// The readers of the two long lists: the first opening uses the totals of the search that
// set the list up; every later one (a refresh, a deletion) sums the search again.
TableQuery::RowReader Receipts(SearchClauses::Statement where,
                               std::optional<DailyTotals::SearchTotals> totals, int portion);
// A content search passes its condition (bound values): the list keeps the lines it takes.
struct Condition {
    QString sql;
    QVariantList values;
};
TableQuery::RowReader Lines(SearchClauses::Statement where, std::optional<DailyTotals::SearchTotals> totals,
                            int portion, std::optional<Condition> condition = std::nullopt);

}  // namespace DailyReaders
