#include "statistics/query/ParallelRead.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <limits>
#include <memory>
#include <vector>

namespace ParallelRead {

namespace {

// Below this many days a part's connection costs more than it saves.
constexpr qint64 Days_Per_Part = 20;
constexpr int Max_Parts = 4;
// Below this many ids a part's connection costs more than it saves.
constexpr qint64 Ids_Per_Part = 25000;

int partCount(qint64 span, qint64 perPart) {
    const qint64 most = qMin(Max_Parts, QThread::idealThreadCount());
    return int(qBound(qint64(1), span / perPart, most));
}

}  // namespace

QVector<DateRange> Date_Parts(const Database& db, const QString& table, const QDate& min, const QDate& max) {
    if (!min.isValid() || !max.isValid() || min > max)
        return {{min, max}};
    // The first day with lines comes from the index; the last is taken as today, lines dated
    // later falling into the last part.
    const QDate first = db.scalar(QStringLiteral("SELECT FIRST 1 RI_QI FROM ") + table +
                                      QStringLiteral(" WHERE RI_QI>=? ORDER BY RI_QI"),
                                  {min})
                            .toDate();
    const QDate last = qMin(max, QDate::currentDate());
    if (!first.isValid() || first >= last || first > max)
        return {{min, max}};
    const qint64 days = first.daysTo(last) + 1;
    const int parts = partCount(days, Days_Per_Part);
    QVector<DateRange> ranges;
    QDate from = min;
    for (int i = 0; i < parts; ++i) {
        const QDate to = i == parts - 1 ? max : first.addDays(days * (i + 1) / parts - 1);
        ranges.append({from, to});
        from = to.addDays(1);
    }
    return ranges;
}

QVector<IdRange> Id_Parts(const Database& db, const QString& table) {
    // ID is an INTEGER column: the bounds must fit it.
    constexpr qint64 Lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 Highest = std::numeric_limits<qint32>::max();
    // The lowest id comes from the primary key's index; the engine finds the highest one only
    // by reading every row, the generator's value stands in for it.
    const QVariant lowest =
        db.scalar(QStringLiteral("SELECT FIRST 1 ID FROM ") + table + QStringLiteral(" ORDER BY ID"));
    if (lowest.isNull())
        return {{Lowest, Highest}};
    const qint64 first = lowest.toLongLong();
    const qint64 last = db.Current_Generator_Id(table);
    const int parts = last > first ? partCount(last - first + 1, Ids_Per_Part) : 1;
    QVector<IdRange> ranges;
    qint64 from = Lowest;
    for (int i = 0; i < parts; ++i) {
        const qint64 to = i == parts - 1 ? Highest : first + (last - first + 1) * (i + 1) / parts - 1;
        ranges.append({from, to});
        from = to + 1;
    }
    return ranges;
}

QVector<QVariantList> Part_Values(const QStringList& names, const QVariantList& values,
                                  const QVector<DateRange>& parts) {
    QVector<QVariantList> sets;
    for (const DateRange& part : parts) {
        QVariantList v = values;
        for (int i = 0; i < names.size() && i < v.size(); ++i) {
            if (names.at(i).compare(u"MIN_RI_QI", Qt::CaseInsensitive) == 0)
                v[i] = part.min;
            else if (names.at(i).compare(u"MAX_RI_QI", Qt::CaseInsensitive) == 0)
                v[i] = part.max;
        }
        sets << v;
    }
    return sets;
}

namespace {

// A thread that runs `read` on a connection of its own like `db`; its failure goes to `error`.
std::unique_ptr<QThread> onOwnConnection(const Database& db, const std::function<void(const Database&)>& read,
                                         QString& error) {
    std::unique_ptr<QThread> thread(QThread::create([&db, read, &error] {
        Database worker(QStringLiteral("part-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!worker.openLike(db, &error)) {
            if (error.isEmpty())
                error = QStringLiteral("无法连接数据库。");
            return;
        }
        try {
            read(worker);
        } catch (const DbError& e) {
            error = e.message();
        }
        worker.close();
    }));
    thread->start();
    return thread;
}

void throwFirst(const QStringList& errors) {
    for (const QString& e : errors) {
        if (!e.isEmpty())
            throw DbError(e, QSqlError());
    }
}

}  // namespace

void Run(const Database& db, int parts, const std::function<void(const Database& db, int part)>& read) {
    if (parts <= 1) {
        read(db, 0);
        return;
    }
    QStringList errors(parts);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < parts; ++i)
        threads.push_back(onOwnConnection(
            db, [&read, i](const Database& worker) { read(worker, i); }, errors[i]));
    for (const auto& t : threads)
        t->wait();
    throwFirst(errors);
}

void Run_Beside(const Database& db, const std::function<void()>& here,
                const std::function<void(const Database& db)>& there) {
    QStringList errors(2);
    const std::unique_ptr<QThread> thread = onOwnConnection(db, there, errors[1]);
    try {
        here();
    } catch (const DbError& e) {
        errors[0] = e.message();
    }
    thread->wait();
    throwFirst(errors);
}

}  // namespace ParallelRead
