#include "core/db/Transaction.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

Transaction::Transaction(Database& db) : m_db(db) {
    if (m_db.m_depth == 0) {
        // Nothing is done yet: a connection found lost here is opened again and the start tried
        // once more.
        m_db.attempt([&] {
            if (!m_db.isOpen())
                throw DbError(Database::Not_Open_Text);
            QSqlDatabase h = m_db.handle();
            if (!h.transaction())
                throw DbError(h.lastError().text(), h.lastError());
        });
        m_outer = true;
    }
    ++m_db.m_depth;
}

Transaction::~Transaction() {
    if (m_done)
        return;
    --m_db.m_depth;
    if (m_outer)
        m_db.handle().rollback();
}

void Transaction::commit() {
    if (m_done)
        return;
    if (m_outer) {
        if (m_db.m_commitHook)
            m_db.m_commitHook(Database::CommitStep::Before);
        QSqlDatabase h = m_db.handle();
        Database::Watched watched(m_db);
        if (!h.commit()) {
            watched.end();
            const QSqlError err = h.lastError();
            m_done = true;
            --m_db.m_depth;
            // The commit may have reached the server before the connection went.
            const bool unknown = isConnectionLost(err);
            // A commit the server refused leaves the transaction open there, with its changes
            // and the rows it holds, while the driver has already let go of it (nor can the
            // attachment be closed with it open). The connection is opened anew and the old
            // attachment ended, which rolls the transaction back.
            if (!unknown)
                m_db.reconnect();
            const DbError failed(unknown ? Database::Outcome_Unknown_Text + u'\n' + err.text() : err.text(),
                                 err, unknown);
            m_db.noteFailure(failed);
            throw failed;
        }
    }
    m_done = true;
    --m_db.m_depth;
    if (m_outer && m_db.m_commitHook)
        m_db.m_commitHook(Database::CommitStep::After);
}

bool Pause_Before_Retry(int attempt, const QElapsedTimer& since) {
    if (attempt >= Min_Posting_Attempts && since.elapsed() >= Conflict_Retry_Ms)
        return false;
    // The postings' transactions wait for a row another holds: a conflict comes once that
    // one has committed, and running again at once finds the row free (or queues for it
    // again). A pause would only let tills that did not wait take the row first.
    if (attempt >= Min_Posting_Attempts)
        QThread::msleep(QRandomGenerator::global()->bounded(Late_Retry_Pause_Ms + 1));
    return true;
}

void Require_Snapshot(const Database& db) {
    const QString isolation =
        db.scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM','ISOLATION_LEVEL') FROM RDB$DATABASE"))
            .toString();
    if (isolation != QStringLiteral("SNAPSHOT") && isolation != QStringLiteral("CONSISTENCY"))
        throw DbError(QStringLiteral("汇总合并需要快照事务，当前为 ") + isolation, QSqlError());
}
