#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>
#include <vector>

class Database;

// Tills posting sales that change the same rows at once (a best seller's stock, a regular
// customer's member row, a gift card) take turns before their posting's transaction begins.
// A posting's transaction is a snapshot that waits for a row another till holds; when that
// till commits, the waiting one meets an update conflict and must start again, and tills that
// did not wait may take the row first, so one posting could lose many times in a row.
// A turn is a transaction of its own on the connection that reserves the turn tables of the
// sale's rows for protected write when it begins: the engine's lock manager grants that to one
// transaction at a time, in the order they asked, and writes no database page for it. The turn
// tables are empty and nobody writes them. The posting's transaction then begins after the
// last till before it committed, so it finds the rows free and sees them as they are now. The
// turn ends after the posting's commit.
//
// Tills of an earlier build take no turn; a posting meets their changes as before (it waits,
// and after an update conflict runs again), so stock and totals stay exact either way.
class PostingTurn {
public:
    enum class Row { Item = 1, Member = 2, GiftCard = 3 };
    using Rows = std::vector<std::pair<Row, qint64>>;

    // Waits for the turn at the rows. On the embedded engine (one till), inside a caller's
    // transaction (which may hold rows of its own already), without rows, or when the turn
    // cannot be had (a database not yet given the turn tables, a wait longer than
    // Turn_Wait_Seconds), the posting goes on without a turn.
    PostingTurn(Database& db, const Rows& rows);
    // Ends the turn (it also ends when the connection closes).
    ~PostingTurn();
    PostingTurn(const PostingTurn&) = delete;
    PostingTurn& operator=(const PostingTurn&) = delete;

    // Fewer, larger turns keep apart sales that share no row: with one shop-wide turn or 16,
    // 8 tills selling best sellers posted at a fifth to a third of the rate, with a longer
    // p99 than without turns.
    static constexpr int Turn_Tables = 256;
    static constexpr int Turn_Wait_Seconds = 20;
    // The turn table of a row, 0 .. Turn_Tables - 1: the same on every till.
    static int Turn_Of(Row row, qint64 id);
    static QString Table(int turn);
    static QString Table_Sql(int turn);

private:
    Database& m_db;
    bool m_held = false;
};
