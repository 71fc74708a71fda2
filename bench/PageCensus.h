#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class Database;

// Which pages of a database file the engine wrote, and whose they are: each page header keeps a
// count of its writes (the engine raises it on every write), so the counts before and after a
// run of postings, compared page by page, say how often each page was written. Each page is
// named by what owns it: a data page by its table, an index page by its index (by name, read
// from the catalogue), anything else by its kind.
class PageCensus {
public:
    // The write count of every page of the file, read from the page headers.
    static QVector<quint32> Write_Counts(const QString& file, QString* error);

    // Names of the tables and indexes, by the ids the page headers carry.
    void readNames(const Database& db);

    // The writes between two readings of the file (a page added or given out anew meanwhile by
    // its writes since), summed by owner, most first.
    struct Owner {
        QString name;
        qint64 writes = 0;
    };
    QVector<Owner> writesByOwner(const QString& file, const QVector<quint32>& before,
                                 const QVector<quint32>& after, QString* error) const;

private:
    QString ownerOf(const uchar* header) const;

    QHash<int, QString> m_tables;      // by relation id
    QHash<qint64, QString> m_indexes;  // by relation id << 8 | index id
};
