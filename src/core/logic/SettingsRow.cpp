/*
 * Copies one settings row into memory with a single query and answers the lookups from that copy,
 * so a later change to the table shows only after another read().
 */
#include "core/logic/SettingsRow.h"

SettingsRow SettingsRow::read(const Database& db, const QString& table) {
    SettingsRow row;
    // The table names come from the loader's own fixed list.
    row.m_values = db.rowMaps(QStringLiteral("SELECT FIRST 1 * FROM ") + table, {}, 1).value(0);
    return row;
}

bool SettingsRow::has(const QString& column) const {
    // Only the requested name is converted, so the map's keys must already be in upper case.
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
