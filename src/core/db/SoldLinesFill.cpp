#include "core/db/SoldLinesFill.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace SoldLinesFill {

namespace {

// Above every transaction number the engine hands out.
constexpr qint64 Everyone = qint64(1) << 62;

qint64 threshold(const Database& db) {
    return db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(Threshold)).toLongLong();
}

// Generators are outside transactions: the new value holds for every till at once.
void setThreshold(const Database& db, qint64 value) {
    // (Read: a select's values are worked out as its row is fetched.)
    db.scalar(
        QStringLiteral("SELECT GEN_ID(%1, %2 - GEN_ID(%1, 0)) FROM RDB$DATABASE").arg(Threshold).arg(value));
}

}  // namespace

QString Lock_Table_Sql() {
    return QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(Lock_Table);
}

QString Trigger_Sql() {
    return QStringLiteral(
               "CREATE TRIGGER %1 FOR XIAO_SHOU_BIAO ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (CURRENT_TRANSACTION < GEN_ID(%2, 0)) THEN\n"
               "    UPDATE %3 SET ID = ID;\n"
               "END")
        .arg(Trigger, Threshold, Lock_Table);
}

void Run(Database& db, const QStringList& statements, int waitMs, const Hooks& hooks) {
    if (db.transactionDepth() > 0)
        throw DbError(QStringLiteral("汇总表填充不能在其他事务中进行。"));
    setThreshold(db, Everyone);
    isc_db_handle attachment = Attachment_Of(db);
    const QDeadlineTimer deadline(waitMs);
    QElapsedTimer since;
    since.start();
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<IscReservingTransaction> fill =
            IscReservingTransaction::Begin(&attachment, {QStringLiteral("XIAO_SHOU_BIAO")}, Attempt_Seconds);
        if (!fill) {
            if (deadline.hasExpired())
                throw DbError(
                    QStringLiteral("其他收银机一直在写入销售记录，未能填充汇总表，请稍后重新启动。"));
            if (hooks.waiting)
                hooks.waiting();
            continue;
        }
        try {
            fill->exec(QStringLiteral("UPDATE %1 SET ID = ID").arg(Lock_Table));
            if (hooks.started)
                hooks.started();
            for (const QString& sql : statements)
                fill->exec(sql);
            fill->commit();
            break;
        } catch (const DbError& e) {
            // Another fill at the same moment took the lock row first.
            if (!e.isUpdateConflict() || !Pause_Before_Retry(attempt, since))
                throw;
        }
    }
    // This statement's transaction begins after the fill ended: it and every later one see it.
    setThreshold(db, db.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong());
}

QString Key_Range(const QString& column, std::optional<qint64> above, std::optional<qint64> upTo,
                  const std::function<QString(qint64)>& literal) {
    const auto text = [&](qint64 key) { return literal ? literal(key) : QString::number(key); };
    QStringList conditions;
    if (above)
        conditions << QStringLiteral("%1 > %2").arg(column, text(*above));
    if (upTo)
        conditions << QStringLiteral("%1 <= %2").arg(column, text(*upTo));
    return conditions.isEmpty() ? column + QStringLiteral(" IS NOT NULL")
                                : conditions.join(QStringLiteral(" AND "));
}

QString Day_Literal(qint64 day) {
    return QStringLiteral("DATE '%1'").arg(QDate::fromJulianDay(day).toString(Qt::ISODate));
}

void Run_Parts(Database& db, const Parts& parts, const QStringList& last, int waitMs, const Hooks& hooks) {
    for (const QString& sql : parts.prepare)
        db.exec(sql);
    if (!parts.nullPart.isEmpty())
        Run(db, parts.nullPart, waitMs, hooks);
    const std::optional<std::pair<qint64, qint64>> range = parts.range(db);
    if (!range) {
        Run(db, parts.part(std::nullopt, std::nullopt) + last, waitMs, hooks);
        return;
    }
    const auto [lowest, highest] = *range;
    const qint64 keys = highest - lowest + 1;
    qint64 width =
        hooks.fewestParts > 0 ? qMax<qint64>(1, keys / hooks.fewestParts) : qMax<qint64>(1, parts.firstWidth);
    std::optional<qint64> above;
    for (;;) {
        const qint64 upTo = (above ? *above : lowest - 1) + width;
        if (upTo >= highest) {
            Run(db, parts.part(above, std::nullopt) + last, waitMs, hooks);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        Run(db, parts.part(above, upTo), waitMs, hooks);
        const qint64 ms = clock.elapsed();
        above = upTo;
        if (hooks.progress)
            hooks.progress(parts.name, int((upTo - lowest + 1) * 100 / keys));
        if (hooks.partDone)
            hooks.partDone(parts.name);
        if (hooks.fewestParts <= 0)
            width =
                qBound(qMax<qint64>(1, width / 2), width * Part_Target_Ms / qMax<qint64>(ms, 1), width * 2);
        // The tills that waited for the part, and met an update conflict when it committed
        // (their snapshots began before it), post again before the next part holds the lines.
        QThread::msleep(Part_Gap_Ms);
    }
}

void Release(Database& db, bool fillPending) {
    const qint64 first = threshold(db);
    if (first <= 0)
        return;
    const QVariantList now =
        db.rows(QStringLiteral("SELECT MON$OLDEST_ACTIVE, CURRENT_TRANSACTION FROM MON$DATABASE"), {}, 2)
            .value(0);
    if (now.size() != 2)
        return;
    const qint64 oldest = now.at(0).toLongLong();
    const qint64 current = now.at(1).toLongLong();
    if (first >= Everyone) {
        // A fill that stopped halfway is done again by this start; one that ended before its
        // threshold was set is taken as ended now.
        if (!fillPending)
            setThreshold(db, current);
        return;
    }
    if (oldest >= first || current < first)
        setThreshold(db, 0);
}

}  // namespace SoldLinesFill
