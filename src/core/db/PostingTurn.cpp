#include "core/db/PostingTurn.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"

#include <set>

PostingTurn::PostingTurn(Database& db, const Rows& rows) : m_db(db) {
    if (db.transactionDepth() > 0 || rows.empty() || db.m_turn)
        return;
    // In ascending order on every till: two turns never wait for each other in a circle.
    std::set<int> turnRows;
    for (const auto& [row, id] : rows)
        turnRows.insert(Slot(row, id));
    try {
        isc_db_handle attachment = Attachment_Of(db);
        db.m_turn = std::make_unique<IscLockingTransaction>(&attachment, Turn_Wait_Seconds);
        const QString sql = QStringLiteral("SELECT ID FROM %1 WHERE ID = ? WITH LOCK").arg(Table);
        for (int slot : turnRows)
            db.m_turn->lock(sql, slot);
        m_held = true;
    } catch (const DbError&) {
        // No turn (no lock rows yet, a till that kept its turn too long, a lost connection):
        // the posting's own transaction still waits for the rows it changes.
        db.m_turn.reset();
    }
}

PostingTurn::~PostingTurn() {
    if (m_held)
        m_db.m_turn.reset();
}

int PostingTurn::Slot(Row row, qint64 id) {
    // Consecutive ids of one kind take different lock rows.
    const quint64 mixed = quint64(id) * 2654435761u + quint64(row) * 40503u;
    return int(mixed % Turn_Slots);
}

QString PostingTurn::Table_Sql() {
    return QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(Table);
}

QString PostingTurn::Fill_Sql() {
    // 64 x 64 numbers (the engine nests a recursive query at most 1024 deep).
    return QStringLiteral(
               "INSERT INTO %1 (ID) WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE UNION ALL "
               "SELECT I + 1 FROM N WHERE I < 63) SELECT A.I * 64 + B.I FROM N A CROSS JOIN N B")
        .arg(Table);
}
