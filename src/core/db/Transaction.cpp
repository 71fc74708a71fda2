#include "core/db/Transaction.h"

#include <QSqlError>

Transaction::Transaction(Database& db) : m_db(db) {
    if (m_db.m_depth == 0) {
        QSqlDatabase h = m_db.handle();
        if (!h.transaction())
            throw DbError(h.lastError().text(), h.lastError());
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
        QSqlDatabase h = m_db.handle();
        if (!h.commit()) {
            const QSqlError err = h.lastError();
            h.rollback();
            m_done = true;
            --m_db.m_depth;
            throw DbError(err.text(), err);
        }
    }
    m_done = true;
    --m_db.m_depth;
}
