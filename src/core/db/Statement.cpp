#include "core/db/Statement.h"

#include <QSqlError>

Statement::Statement(const Database& db, const QString& sql) : m_q(db.query()) {
    if (!m_q.prepare(sql))
        throw DbError(m_q.lastError().text(), m_q.lastError());
}

int Statement::run(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        m_q.bindValue(i, v.metaType() == QMetaType::fromType<Money>() ? moneyValue(v.value<Money>()) : v);
    }
    if (!m_q.exec() || m_q.lastError().isValid())
        throw DbError(m_q.lastError().text(), m_q.lastError());
    return m_q.numRowsAffected();
}
