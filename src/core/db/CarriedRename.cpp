#include "core/db/CarriedRename.h"

#include "core/base/StepHook.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/StepProgress.h"
#include "core/db/Transaction.h"

#include <QElapsedTimer>

#include <optional>

namespace CarriedRename {

namespace {

// A column that holds the name by value, found through an index on its upper-cased value.
struct Target {
    QString table;
    QString column;
};

QVector<Target> targetsOf(const QString& kind) {
    if (kind == Supplier)
        return {{QStringLiteral("SHANG_PIN_BIAO"), Supplier},
                {QStringLiteral("JIN_HUO_BIAO"), Supplier},
                {QStringLiteral("XIAO_SHOU_BIAO"), Supplier}};
    return {};
}

struct Names {
    QString oldName, newName;
};

// The rows still to rewrite: the old name in any letter case, unless they read the new name
// exactly (a rename that changes only the letter case rewrites the other spellings). Found
// through the index on the upper-cased name; a step checks its own rows again without it
// (through the index, each step would read the entries of every row left).
QString matching(const Target& t, bool indexed = true) {
    return QStringLiteral("UPPER(%1)%2=UPPER(?) AND %1<>?")
        .arg(t.column, indexed ? QString() : QStringLiteral("||''"));
}

QVector<qint64> rowsToRewrite(const Database& db, const Target& t, const Names& names) {
    const QVariantList ids = db.column(QStringLiteral("SELECT ID FROM %1 WHERE %2").arg(t.table, matching(t)),
                                       {names.oldName, names.newName});
    QVector<qint64> out;
    out.reserve(ids.size());
    for (const QVariant& id : ids)
        out << id.toLongLong();
    // In the order of the rows in the table, so that a step's rows share pages.
    std::sort(out.begin(), out.end());
    return out;
}

// The record's names, read with its lock when the caller is in a transaction (a rename of the
// same name saved meanwhile waits for the step, and a step meets the record as that save left
// it); none when the record is gone (another till finished the rename).
std::optional<Names> recordNames(const Database& db, qint64 record) {
    const QString sql = QStringLiteral("SELECT JIU_MING, XIN_MING FROM GAI_MING_BIAO WHERE ID=?") +
                        (db.transactionDepth() > 0 ? QStringLiteral(" WITH LOCK") : QString());
    const QList<QVariantList> rows = db.rows(sql, {record}, 2);
    if (rows.isEmpty())
        return std::nullopt;
    return Names{rows.first().at(0).toString(), rows.first().at(1).toString()};
}

// One recorded rename, and the rows found for it when the carrying began.
struct Planned {
    qint64 record = 0;
    QVector<Target> targets;
    QVector<QVector<qint64>> rows;  // by target
};

class Carrier {
public:
    Carrier(Database& db, StepProgress* progress, qint64 total)
        : m_db(db), m_progress(progress), m_total(total) {}

    void carry(const Planned& p) {
        // Rows found later were written meanwhile under the old name (a sale of an item not
        // renamed yet): each further pass takes them, until one finds none.
        for (int pass = 0;; ++pass) {
            for (qsizetype t = 0; t < p.targets.size(); ++t) {
                QVector<qint64> rows = p.rows.at(t);
                if (pass > 0) {
                    const std::optional<Names> names = recordNames(m_db, p.record);
                    if (!names)
                        return;
                    rows = rowsToRewrite(m_db, p.targets.at(t), *names);
                }
                if (!rewrite(p.record, p.targets.at(t), rows))
                    return;
            }
            if (ended(p) || pass >= Max_Passes)
                return;
        }
    }

private:
    static constexpr int Ids_Per_Statement = 100;
    static constexpr int Max_Passes = 20;

    // The rows in steps; false when the record is gone.
    bool rewrite(qint64 record, const Target& t, const QVector<qint64>& rows) {
        for (qsizetype from = 0; from < rows.size();) {
            const qsizetype count = qMin<qsizetype>(m_stepRows, rows.size() - from);
            QElapsedTimer clock;
            clock.start();
            const bool gone = runPosting(m_db, [&] {
                const std::optional<Names> names = recordNames(m_db, record);
                if (!names)
                    return true;
                // One statement, prepared once: the last group repeats its last row to fill the list.
                const qsizetype size = qMin<qsizetype>(Ids_Per_Statement, count);
                Statement update(m_db, QStringLiteral("UPDATE %1 SET %2=? WHERE %3 AND ID IN (%4)")
                                           .arg(t.table, t.column, matching(t, false),
                                                QStringLiteral("?,").repeated(int(size)).chopped(1)));
                for (qsizetype at = 0; at < count; at += size) {
                    QVariantList values{names->newName, names->oldName, names->newName};
                    for (qsizetype i = 0; i < size; ++i)
                        values << rows.at(from + qMin(at + i, count - 1));
                    update.exec(values);
                }
                return false;
            });
            if (gone)
                return false;
            from += count;
            advance(count);
            Step_Reached("rename:step");
            adjustStep(count, clock.elapsed());
        }
        return true;
    }

    // The record goes once no row holds the old name any more, in one transaction with the
    // look: a sale storing the old name commits before it or is found by the next pass.
    bool ended(const Planned& p) {
        return runPosting(m_db, [&] {
            const std::optional<Names> names = recordNames(m_db, p.record);
            if (!names)
                return true;
            for (const Target& t : p.targets) {
                if (m_db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2").arg(t.table, matching(t)),
                                {names->oldName, names->newName})
                        .isValid())
                    return false;
            }
            m_db.exec(QStringLiteral("DELETE FROM GAI_MING_BIAO WHERE ID=?"), {p.record});
            return true;
        });
    }

    void adjustStep(qsizetype count, qint64 ms) {
        if (count < m_stepRows)
            return;  // the last rows of a table say nothing about a full step
        const qint64 scaled = count * Step_Target_Ms / qMax<qint64>(ms, 1);
        const qint64 rows = qBound(qint64(count / 2), scaled, qint64(count * 2));
        m_stepRows = int(qBound(qint64(Min_Step_Rows), rows, qint64(Max_Step_Rows)));
    }

    void advance(qint64 rows) {
        m_done += rows;
        if (m_progress)
            m_progress->show(m_done, qMax(m_total, m_done));
    }

    Database& m_db;
    StepProgress* m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    int m_stepRows = 100;
};

}  // namespace

QString Table_Sql() {
    return QStringLiteral(
        "CREATE TABLE GAI_MING_BIAO (ID INTEGER NOT NULL PRIMARY KEY, LEI_XING VARCHAR(31), JIU_MING "
        "VARCHAR(255), XIN_MING VARCHAR(255), SHI_JIAN TIMESTAMP)");
}

bool Record(const Database& db, const QString& kind, const QString& oldName, const QString& newName) {
    if (!db.Table_Exists(Table))
        return false;
    db.exec(QStringLiteral("INSERT INTO GAI_MING_BIAO (ID, LEI_XING, JIU_MING, XIN_MING, SHI_JIAN) VALUES "
                           "(GEN_ID(S_GAI_MING_BIAO_ID, 1), ?, ?, ?, CURRENT_TIMESTAMP)"),
            {kind, oldName, newName});
    return true;
}

bool Pending(const Database& db, const QString& kind) {
    if (!db.Table_Exists(Table))
        return false;
    return kind.isEmpty()
               ? db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM GAI_MING_BIAO")).isValid()
               : db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM GAI_MING_BIAO WHERE LEI_XING=?"), {kind})
                     .isValid();
}

void Finish(Database& db, const QString& kind, StepProgress* progress) {
    if (!db.Table_Exists(Table))
        return;
    const QList<QVariantList> records =
        kind.isEmpty()
            ? db.rows(
                  QStringLiteral("SELECT ID, LEI_XING, JIU_MING, XIN_MING FROM GAI_MING_BIAO ORDER BY ID"),
                  {}, 4)
            : db.rows(QStringLiteral("SELECT ID, LEI_XING, JIU_MING, XIN_MING FROM GAI_MING_BIAO WHERE "
                                     "LEI_XING=? ORDER BY ID"),
                      {kind}, 4);
    QVector<Planned> plan;
    qint64 total = 0;
    for (const QVariantList& r : records) {
        Planned p;
        p.record = r.at(0).toLongLong();
        // A kind this build does not know (a later build's) is left to the builds that do.
        p.targets = targetsOf(r.at(1).toString());
        if (p.targets.isEmpty())
            continue;
        for (const Target& t : std::as_const(p.targets)) {
            p.rows << rowsToRewrite(db, t, {r.at(2).toString(), r.at(3).toString()});
            total += p.rows.constLast().size();
        }
        plan << p;
    }
    if (!plan.isEmpty())
        Step_Reached("rename:planned");
    Carrier carrier(db, progress, total);
    for (const Planned& p : std::as_const(plan))
        carrier.carry(p);
    if (progress)
        progress->show(1, 1);
}

}  // namespace CarriedRename
