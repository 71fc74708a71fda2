#include "core/logic/SettingsRow.h"

#include "core/db/IscApi.h"

#include <QSqlQuery>
#include <QSqlRecord>

SettingsRow SettingsRow::read(const Database& db, const QString& table) {
    SettingsRow row;
    // The table names come from the loader's own fixed list.
    QSqlQuery q = db.exec(QStringLiteral("SELECT FIRST 1 * FROM ") + table);
    if (q.next()) {
        const QSqlRecord rec = Result_Record(q);
        for (int i = 0; i < rec.count(); ++i)
            row.m_values.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    q.clear();
    return row;
}

bool SettingsRow::has(const QString& column) const {
    const QVariant v = m_values.value(column.toUpper());
    return v.isValid() && !v.isNull();
}

QString SettingsRow::text(const QString& column) const {
    const QVariant v = m_values.value(column.toUpper());
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int SettingsRow::integer(const QString& column) const {
    const QVariant v = m_values.value(column.toUpper());
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}
