#include "core/db/SoldLinesFill.h"

#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/KeyProbes.h"
#include "core/db/Transaction.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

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

namespace {

// The columns of a line that the kept summaries read: an update that changes none of them (a
// return locking the lines of its receipt) changes no summary. The texts of the item history
// count their trailing blanks.
const QString Summed_Columns = QStringLiteral(
    "ID,LIU_SHUI_HAO,RI_QI,SHI_JIAN,HUI_YUAN_KA_HAO,GONG_SI_MING_CHENG,SHOU_YIN_YUAN,"
    "XIAO_SHOU_YUAN,SHOU_YIN_TAI,TIAO_MA,PIN_MING,DAN_WEI,GUI_GE,LEI_BIE,HUO_HAO,PIN_PAI,"
    "YAN_SE,CHI_MA,CAI_ZHI,CHAN_DI,SHU_LIANG,SHI_SHOU_JIN_E,CHENG_BEN_JIN_E,LI_RUN_JIN_E,"
    "YUN_FEI,TAX_VALUE1,TAX_VALUE2,TAX_VALUE3,JI_FEN");
const QString Blank_Counted_Columns = QStringLiteral("TIAO_MA,PIN_MING,DAN_WEI,GUI_GE");

// What marks the current trigger in the engine's copy of its source.
const QString Current_Mark = QStringLiteral("RDB$RECORD_VERSION");

}  // namespace

QString Trigger_Sql() {
    QStringList unchanged;
    for (const QString& c : Summed_Columns.split(u','))
        unchanged << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(c);
    for (const QString& c : Blank_Counted_Columns.split(u','))
        unchanged << QStringLiteral("OCTET_LENGTH(NEW.%1) IS NOT DISTINCT FROM OCTET_LENGTH(OLD.%1)").arg(c);
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER %1 FOR XIAO_SHOU_BIAO ACTIVE BEFORE INSERT OR UPDATE OR DELETE "
               "POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (CURRENT_TRANSACTION < GEN_ID(%2, 0)) THEN\n"
               "  BEGIN\n"
               "    IF (INSERTING AND NEW.LIU_SHUI_HAO IS NOT NULL) THEN\n"
               "      IF (NOT EXISTS (SELECT 1 FROM XIAO_SHOU_BIAO L\n"
               "          WHERE L.LIU_SHUI_HAO = NEW.LIU_SHUI_HAO AND L.%5 <> CURRENT_TRANSACTION)) THEN\n"
               "        EXIT;\n"
               "    IF (UPDATING AND %4) THEN\n"
               "      EXIT;\n"
               "    UPDATE %3 SET ID = ID;\n"
               "  END\n"
               "END")
        .arg(Trigger, Threshold, Lock_Table, unchanged.join(QStringLiteral(" AND ")), Current_Mark);
}

bool Trigger_Current(const Database& db) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=? AND RDB$TRIGGER_SOURCE "
                               "CONTAINING ?"),
                {Trigger, Current_Mark})
        .isValid();
}

void Run(Database& db, const Steps& steps, int waitMs, const Hooks& hooks) {
    if (db.transactionDepth() > 0)
        throw DbError(QStringLiteral("汇总表填充不能在其他事务中进行。"));
    setThreshold(db, Everyone);
    isc_db_handle attachment = Attachment_Of(db);
    const QDeadlineTimer deadline(waitMs);
    const QString givenUp = QStringLiteral("其他收银机一直在写入销售记录，未能填充汇总表，请稍后重新启动。");
    // The lines held a moment: every transaction that wrote them before the threshold stood
    // above it has ended.
    while (
        !IscReservingTransaction::Begin(&attachment, {QStringLiteral("XIAO_SHOU_BIAO")}, Attempt_Seconds)) {
        if (deadline.hasExpired())
            throw DbError(givenUp);
        if (hooks.waiting)
            hooks.waiting();
    }
    for (qsizetype at = 0; at < steps.count; ++at) {
        const QStringList statements = steps.statements(at);
        // Each step waits for the writers of lines as the fill's start did.
        const QDeadlineTimer stepDeadline(at == 0 ? deadline : QDeadlineTimer(waitMs));
        QElapsedTimer since;
        since.start();
        for (int attempt = 1;; ++attempt) {
            std::unique_ptr<IscReservingTransaction> step = IscReservingTransaction::Begin(
                &attachment, {}, int(qMax<qint64>(1, stepDeadline.remainingTime() / 1000)));
            try {
                step->exec(QStringLiteral("UPDATE %1 SET ID = ID").arg(Lock_Table));
                if (at == 0 && hooks.started)
                    hooks.started();
                for (const QString& sql : statements)
                    step->exec(sql);
                if (at + 1 == steps.count && hooks.filled)
                    hooks.filled();
                step->commit();
                break;
            } catch (const DbError& e) {
                // A writer of lines, or another fill at the same moment, took the lock row first.
                if (!e.isUpdateConflict() || !Pause_Before_Retry(attempt, since))
                    throw;
                if (stepDeadline.hasExpired())
                    throw DbError(givenUp);
            }
        }
        if (hooks.stepCommitted)
            hooks.stepCommitted();
    }
    // This statement's transaction begins after the fill ended: it and every later one see it.
    setThreshold(db, db.scalar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong());
}

QStringList Ranges(const QString& column, const QVector<qint64>& bounds) {
    if (bounds.isEmpty())
        return {column + QStringLiteral(" IS NOT NULL")};
    QStringList out{QStringLiteral("%1 < %2").arg(column).arg(bounds.first())};
    for (qsizetype i = 1; i < bounds.size(); ++i)
        out << QStringLiteral("%1 >= %2 AND %1 < %3").arg(column).arg(bounds.at(i - 1)).arg(bounds.at(i));
    out << QStringLiteral("%1 >= %2").arg(column).arg(bounds.last());
    return out;
}

std::optional<std::pair<qint64, qint64>> Key_Span(const Database& db, const QString& table,
                                                  const QString& column) {
    const QVariant first = db.scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(column, table));
    if (!first.isValid() || first.isNull())
        return std::nullopt;
    const qint64 low = first.toLongLong();
    return std::pair{low, KeyProbes::Highest_From(db, table, column, low).value_or(low)};
}

QStringList Ranges(const QString& column, qint64 first, qint64 last, qint64 perStep) {
    QVector<qint64> bounds;
    for (qint64 b = first + qMax<qint64>(1, perStep); b <= last; b += qMax<qint64>(1, perStep))
        bounds << b;
    return Ranges(column, bounds);
}

bool Pending(const Database& db, const QString& step) {
    const QString steps = QStringLiteral("XI_TONG_SHENG_JI_BIAO");
    return db.Table_Exists(steps) &&
           db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE BU_ZHOU=?").arg(steps), {step}).isValid();
}

bool Filled(const Database& db, const QString& table) {
    return db.Table_Exists(table) && !Pending(db, table);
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
