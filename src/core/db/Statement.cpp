#include "core/db/Statement.h"

#include <QSqlError>

Statement::Statement(const Database& db, const QString& sql) : m_db(db), m_q(db.query()) {
    if (!m_q.prepare(sql))
        fail();
}

int Statement::run(const QVariantList& values) {
    exec(values);
    return m_q.numRowsAffected();
}

QVariantList Statement::returning(const QVariantList& values, int columns) {
    exec(values);
    QVariantList row;
    row.reserve(columns);
    const bool found = m_q.next();
    for (int c = 0; c < columns; ++c)
        row << (found ? m_q.value(c) : QVariant());
    return row;
}

void Statement::exec(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        m_q.bindValue(i, v.metaType() == QMetaType::fromType<Money>() ? moneyValue(v.value<Money>()) : v);
    }
    if (!m_q.exec() || m_q.lastError().isValid())
        fail();
}

// A lost connection is opened again by the next statement; the posting this one belongs to
// decides whether it runs again.
void Statement::fail() {
    DbError failed(m_q.lastError().text(), m_q.lastError());
    failed.setStatement(m_q.lastQuery());
    m_db.noteFailure(failed);
    throw failed;
}
