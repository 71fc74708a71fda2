/*
 * Keeps a map from trimmed register names to row IDs, filled from the whole table or name by name,
 * which rowOf answers from without a query.
 */
#include "core/lists/RegisterNames.h"

#include "core/db/Database.h"

QStringList RegisterNames::read(const Database& db) {
    QStringList names;
    for (const QVariantList& row :
         db.rows(QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID").arg(m_key, m_table), {}, 2)) {
        const QString name = row.at(1).toString();
        if (name.trimmed().isEmpty())
            continue;
        // Of two rows whose names trim alike, the later, higher ID replaces the earlier.
        remember(name, row.at(0).toLongLong());
        names << name;
    }
    return names;
}

void RegisterNames::remember(const QString& name, qint64 id) {
    if (!name.trimmed().isEmpty())
        m_rows.insert(name.trimmed(), id);
}

void RegisterNames::note(const Database& db, const QString& name) {
    if (name.trimmed().isEmpty())
        return;
    // MIN over no match is NULL, so an unknown name remembers nothing.
    const QVariant id =
        db.scalar(QStringLiteral("SELECT MIN(ID) FROM %1 WHERE UPPER(%2)=UPPER(?)").arg(m_table, m_key),
                  {name.trimmed()});
    if (id.isValid() && !id.isNull())
        remember(name, id.toLongLong());
}

qint64 RegisterNames::rowOf(const QString& name) const {
    return m_rows.value(name.trimmed(), 0);
}
