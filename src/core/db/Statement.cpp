/*
 * Prepares one SQL text on construction, then binds positional values and executes it on each
 * call; run and returning both go through exec, and a failed prepare or execution ends in fail,
 * which throws.
 */
#include "core/db/Statement.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <utility>

Statement::Statement(const Database& db, const QString& sql) : m_db(db), m_q(db.query()) {
    QElapsedTimer took;
    if (m_db.statementHook())
        took.start();
    if (!m_q.prepare(sql))
        fail();
    // Kept until exec reports it: 300 ns of preparing and 200 ns of running are told as 500, and
    // the next run tells its own time alone.
    if (m_db.statementHook())
        m_prepareNs = took.nsecsElapsed();
}

int Statement::run(const QVariantList& values) {
    exec(values);
    return m_q.numRowsAffected();
}

QVariantList Statement::returning(const QVariantList& values, int columns) {
    exec(values);
    QVariantList row;
    row.reserve(columns);
    // Fetches one row at most; without one, the list is still `columns` long, filled with null
    // values.
    const bool found = m_q.next();
    for (int c = 0; c < columns; ++c)
        row << (found ? m_q.value(c) : QVariant());
    return row;
}

void Statement::exec(const QVariantList& values) {
    QElapsedTimer took;
    if (m_db.statementHook())
        took.start();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        m_q.bindValue(i, v.metaType() == QMetaType::fromType<Money>() ? moneyValue(v.value<Money>()) : v);
    }
    // An error left on the query counts as failure even when exec returned true.
    if (!m_q.exec() || m_q.lastError().isValid())
        fail();
    // The first run is told with the preparing.
    if (m_db.statementHook())
        m_db.statementHook()(m_q.lastQuery(), std::exchange(m_prepareNs, 0) + took.nsecsElapsed());
}

// A lost connection is opened again by the next statement; the posting this one belongs to
// decides whether it runs again.
void Statement::fail() {
    DbError failed(m_q.lastError().text(), m_q.lastError());
    failed.setStatement(m_q.lastQuery());
    // The database is told before the throw, so it knows of the failure before a caller's handler
    // runs.
    m_db.noteFailure(failed);
    throw failed;
}
