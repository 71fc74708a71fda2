#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The register rows (suppliers, taxes) whose names a page shows, so that its save can tell a
// name the page took from the register from one the user typed. A name taken from a row is
// saved as that row's name at the time of the save, so that a rename on another till since
// the page showed it is kept, and no row of the old name comes back.
class RegisterNames {
public:
    explicit RegisterNames(QString table, QString keyColumn = QStringLiteral("MING_CHENG"))
        : m_table(std::move(table)), m_key(std::move(keyColumn)) {}

    // The register's names in the order of their rows, blank ones left out, each remembered.
    QStringList read(const Database& db);
    // Remembers that the page shows `name` for row `id`.
    void remember(const QString& name, qint64 id);
    // Remembers the row that holds `name` now (letter case aside), when one does.
    void note(const Database& db, const QString& name);
    // The row a name shown by the page came from; 0 for a name it did not take from the
    // register (typed).
    qint64 rowOf(const QString& name) const;

private:
    QString m_table, m_key;
    QHash<QString, qint64> m_rows;  // trimmed name -> row
};
