/*
 * Cuts a date range into consecutive parts, binds one part's dates into a WHERE statement, and
 * runs steps side by side on separate connections. Nothing is kept between calls: a range from the
 * first function feeds the second, and the statements it gives can be read by steps handed to the
 * third. The calling thread takes the first step itself, waits for the others and only then
 * reports a failure.
 */
#include "statistics/daily/logic/DailyParts.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace DailyParts {

namespace {

// Below this many days a connection of its own costs more than it saves.
constexpr qint64 Days_Per_Part = 30;
constexpr int Most_Parts = 4;

}  // namespace

QVector<Range> Split(const Database& db, const QDate& min, const QDate& max) {
    if (!min.isValid() || !max.isValid() || min >= max)
        return {{min, max}};
    // The first day with lines comes from the date index; lines dated after today fall into
    // the last part.
    const QDate first = db.scalar(QStringLiteral("SELECT FIRST 1 RI_QI FROM XIAO_SHOU_BIAO WHERE RI_QI>=? "
                                                 "ORDER BY RI_QI"),
                                  {min})
                            .toDate();
    const QDate last = qMin(max, QDate::currentDate());
    if (!first.isValid() || first >= last)
        return {{min, max}};
    // Parts are measured from the first day with lines, but the first begins at min and the last
    // ends at max, so no day is lost. With 100 days and four or more processors, 100 / 30 gives 3
    // parts; the first ends at first + 32, the second at first + 65.
    const qint64 days = first.daysTo(last) + 1;
    const qint64 most = qMin(Most_Parts, QThread::idealThreadCount());
    const int parts = int(qBound(qint64(1), days / Days_Per_Part, most));
    QVector<Range> ranges;
    QDate from = min;
    for (int i = 0; i < parts; ++i) {
        const QDate to = i == parts - 1 ? max : first.addDays(days * (i + 1) / parts - 1);
        ranges.append({from, to});
        from = to.addDays(1);
    }
    return ranges;
}

SearchClauses::Statement With_Range(SearchClauses::Statement where, const Range& part) {
    for (int i = 0; i < where.names.size() && i < where.values.size(); ++i) {
        if (where.names.at(i).compare(u"MIN_RI_QI", Qt::CaseInsensitive) == 0)
            where.values[i] = part.min;
        else if (where.names.at(i).compare(u"MAX_RI_QI", Qt::CaseInsensitive) == 0)
            where.values[i] = part.max;
    }
    return where;
}

void Run_At_Once(const Database& db, const QVector<std::function<void(const Database&)>>& steps) {
    // One slot per step: a thread writes just its own, so no lock is needed.
    QVector<std::optional<DbError>> errors(steps.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype i = 1; i < steps.size(); ++i) {
        threads.emplace_back(QThread::create([&db, &steps, &errors, i] {
            // A Qt database connection belongs to the thread that opened it, hence the connection
            // is made, used and closed in here, under a name no other connection has.
            Database worker(QStringLiteral("daily-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            QString error;
            if (!worker.openLike(db, &error)) {
                errors[i] = DbError(error.isEmpty() ? QStringLiteral("无法连接数据库。") : error, QSqlError());
                return;
            }
            try {
                steps.at(i)(worker);
            } catch (const DbError& e) {
                errors[i] = e;
            }
            worker.close();
        }));
        threads.back()->start();
    }
    if (!steps.isEmpty()) {
        try {
            steps.first()(db);
        } catch (const DbError& e) {
            errors[0] = e;
        }
    }
    for (const auto& t : threads)
        t->wait();
    // The error thrown is the first in step order, not the first in time.
    for (const auto& e : errors) {
        if (e)
            throw *e;
    }
}

}  // namespace DailyParts
