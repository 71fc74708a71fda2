#pragma once

#include "statistics/reports/logic/NarrowGrouping.h"

#include <QHash>
#include <QStringList>

#include <vector>

class Database;
class IscRows;

// The texts of the narrow copy's item numbers (ItemSaleLines::Item_Table) as a grouping keys
// on them, kept in the program for one opening of one connection: a number's texts never
// change once it is made, so a search reads only the numbers it has not met before (looking
// each one up cost most of a month's search). The kept texts go with the connection: closed,
// opened again or another connection, and they are read anew.
class ItemNumberTexts {
public:
    // None kept yet.
    ItemNumberTexts(const Database& db, const QStringList& columns);
    // The texts kept for this connection and these key columns (empty when none are), taken out
    // until Keep gives them back, so that two searches at once never share them.
    static ItemNumberTexts Take(const Database& db, const QStringList& columns);
    // Keeps the texts for the next search on their connection (the last ones kept only).
    static void Keep(ItemNumberTexts&& texts);

    qsizetype size() const { return m_rows.size(); }
    // The keys of a number as a row of the grouping (the keys only, with their hash); nullptr
    // when the number is not kept.
    const NarrowGrouping::Row* find(qint64 number) const;
    // Keeps the texts of the current row's columns from `at` on, in the order of the key
    // columns, as the number's; returns them as find does.
    const NarrowGrouping::Row& add(qint64 number, IscRows& rows, int at);
    // Adds the rows of a read whose column 0 is the number and the next ones its texts.
    void addRows(IscRows& rows);
    // Adds every number's texts on `db` (a connection like the one they are kept for): the
    // packed runs (ItemNumberPacks), then as the statement `all` reads them, whose one value
    // is the number past which none is packed (0 when none is).
    void readAll(const Database& db, const QString& all);
    // Whether every number's texts were read once on the connection (numbers made since are
    // read as they are met).
    bool whole() const { return m_whole; }
    // Reads the numbers of `numbers` not kept yet: the packed runs that hold enough of them,
    // then the rest, a few by their number, many by `many` (a statement of the numbers and their
    // texts that holds them all, such as every number's). A number that does not exist stays
    // missing. Throws DbError.
    void readMissing(const Database& db, const std::vector<qint64>& numbers, const QString& many,
                     const QVariantList& manyValues);

private:
    // Adds the numbers of `missing` (sorted, none kept yet) from the packed runs that hold at
    // least one in Pack_Share of them, or every number of every run not kept yet when `missing`
    // is null; the last number of the last run, 0 when there is none.
    qint64 readPacks(const Database& db, const std::vector<qint64>* missing);

    const Database* m_db = nullptr;
    quint64 m_serial = 0;
    QStringList m_columns;
    QHash<qint64, NarrowGrouping::Row> m_rows;
    bool m_whole = false;
};
