#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QVariantMap>

// The first row of a one-row settings table, read whole and closed at once. A table without
// a row reads as all NULL. Column names compare in upper case.
class SettingsRow {
public:
    static SettingsRow read(const Database& db, const QString& table);

    // The column exists and is not NULL.
    bool has(const QString& column) const;
    // NULL reads as empty, 0 and false.
    QString text(const QString& column) const;
    int integer(const QString& column) const;
    bool boolean(const QString& column) const { return integer(column) != 0; }

private:
    QVariantMap m_values;
};
