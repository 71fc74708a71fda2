#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;

// Reading a long date range of the sold lines, or a long table, in parts at once. Most of the time a search
// over millions of lines takes goes into the engine unpacking each line (its many long text columns), one
// line after the other on one connection; several connections, each reading the lines of its own days, share
// that work among the processors.
namespace ParallelRead {

struct DateRange {
    QDate min;
    QDate max;
};

struct IdRange {
    qint64 min;
    qint64 max;
};

// The range cut into consecutive parts of about the same number of days, as far as `table`
// holds lines (RI_QI, indexed): one part for a range of a few weeks, else up to one per
// processor (4 at most). The first part starts at `min` and the last ends at `max`, so the
// parts together cover the whole range.
QVector<DateRange> Date_Parts(const Database& db, const QString& table, const QDate& min, const QDate& max);

// The ids of `table` (INTEGER primary key ID, generator S_<table>_ID) cut into consecutive parts
// of about the same span, from its lowest id to the generator's value: one part for a small
// table, else up to one per processor (4 at most). The last part reaches every higher id, so
// the parts together hold every row.
QVector<IdRange> Id_Parts(const Database& db, const QString& table);

// The statement's values once per part: the values of the placeholders named MIN_RI_QI and
// MAX_RI_QI replaced by the part's bounds.
QVector<QVariantList> Part_Values(const QStringList& names, const QVariantList& values,
                                  const QVector<DateRange>& parts);

// Runs `read(db, part)` for every part: on `db` itself for a single part, else each on a
// connection of its own like `db`, all at once. Throws DbError when a part fails.
void Run(const Database& db, int parts, const std::function<void(const Database& db, int part)>& read);

// Runs `here` on `db` and, at the same time, `there` on a connection of its own like `db`: two
// statements over different tables read side by side. Throws DbError when either fails, once
// both have ended.
void Run_Beside(const Database& db, const std::function<void()>& here,
                const std::function<void(const Database& db)>& there);

}  // namespace ParallelRead
