#include "core/db/PostingTurn.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"

#include <set>

PostingTurn::PostingTurn(Database& db, const Rows& rows) : m_db(db) {
    // The embedded engine serves this program alone, one till: no other till's posting to queue
    // behind, and a turn would cost a transaction of its own (with forced writes, a synchronous
    // write of the header page as it begins and of the transaction inventory as it ends).
    if (db.transactionDepth() > 0 || rows.empty() || db.m_turn || db.isEmbedded())
        return;
    // The engine takes a transaction's reservations in one order on every till (by table), so
    // two turns never wait for each other in a circle.
    std::set<int> turns;
    for (const auto& [row, id] : rows)
        turns.insert(Turn_Of(row, id));
    QStringList tables;
    for (int turn : turns)
        tables << Table(turn);
    if (db.m_turnHook)
        db.m_turnHook(Database::TurnStep::Asking);
    try {
        isc_db_handle attachment = Attachment_Of(db);
        db.m_turn = IscReservingTransaction::Begin(&attachment, tables, Turn_Wait_Seconds,
                                                   IscReservingTransaction::Reserve::Write);
        m_held = db.m_turn != nullptr;
    } catch (const DbError&) {
        // No turn (no turn tables yet, a lost connection): the posting's own transaction still
        // waits for the rows it changes.
        db.m_turn.reset();
    }
    if (db.m_turnHook)
        db.m_turnHook(Database::TurnStep::Had);
}

PostingTurn::~PostingTurn() {
    if (m_held)
        m_db.m_turn.reset();
}

int PostingTurn::Turn_Of(Row row, qint64 id) {
    // Consecutive ids of one kind take different turns.
    const quint64 mixed = quint64(id) * 2654435761u + quint64(row) * 40503u;
    return int(mixed % Turn_Tables);
}

QString PostingTurn::Table(int turn) {
    return QStringLiteral("GUO_ZHANG_LUN_%1").arg(turn);
}

QString PostingTurn::Table_Sql(int turn) {
    return QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(Table(turn));
}
