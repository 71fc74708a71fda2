#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;
class StepProgress;

// A rename carried into many rows of other tables, inside the caller's transaction, in steps
// that report how far it is (and stop when the user asks). Only rows whose value differs are
// rewritten: with forced writes each rewritten row costs a synchronous page write.
class CarriedUpdate {
public:
    explicit CarriedUpdate(Database& db, StepProgress* progress = nullptr);

    // A table whose rows `match` finds through an index: their IDs are read first, then they
    // are rewritten (`UPDATE table SET set WHERE ...`) a group of IDs at a time, `match` checked
    // again. The values bind the "?" of `set`, then those of `match`.
    void addIndexed(const QString& table, const QString& set, const QVariantList& setValues,
                    const QString& match, const QVariantList& matchValues);
    // A table whose rows no index finds: one pass over it, a range of IDs at a time.
    void addScanned(const QString& table, const QString& set, const QVariantList& setValues,
                    const QString& match, const QVariantList& matchValues);

    // A rename in text columns of a table that no index serves: every value equal to
    // `oldValue` without regard to letter case becomes `newValue`, values that already read
    // `newValue` exactly stay; one pass, each row written once whichever columns hold it.
    void addScannedRename(const QString& table, const QStringList& columns, const QString& oldValue,
                          const QString& newValue);

    // Runs the updates of every table added, in the order added.
    void run();

    static constexpr int Ids_Per_Statement = 200;
    static constexpr int Ids_Per_Range = 10000;

private:
    struct Part {
        QString table, set, match;
        QVariantList setValues, matchValues;
        QVector<qint64> ids;  // indexed: the rows to rewrite
        bool scanned = false;
        qint64 first = 0, last = 0;  // scanned: the IDs the ranges cover (the last one open)
        qint64 weight = 0;           // its share of the progress
    };
    static Part makePart(const QString& table, const QString& set, const QVariantList& setValues,
                         const QString& match, const QVariantList& matchValues);
    void runIndexed(const Part& part);
    void runScanned(const Part& part);
    void advance(qint64 by);

    Database& m_db;
    StepProgress* m_progress;
    QVector<Part> m_parts;
    qint64 m_done = 0;
    qint64 m_total = 0;
};
