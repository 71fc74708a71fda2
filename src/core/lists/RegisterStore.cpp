/*
 * Writes an editor's row in one transaction and answers with an Outcome. Save_Row first makes its
 * checks (key, row still there, posted values), then runs the caller's step, then inserts or
 * updates, so a refused save has written nothing. Apply_Change follows the same rule for a single
 * posted value through the shared changeAllowed, whose row lock keeps the checked value valid
 * until the transaction ends. Renamed_From and Current_Key read stored keys for callers.
 */
#include "core/lists/RegisterStore.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <QStringList>

namespace {

// Whether a posted value may take the change (see Apply_Change): its value now goes to `now`,
// the row locked until the transaction ends.
bool changeAllowed(const Database& db, const QString& table, qint64 id, const RegisterChange& change,
                   Money* now) {
    *now = toMoney(
        db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID=? WITH LOCK").arg(change.column, table), {id}));
    // Only the user's difference is applied: shown 100, typed 40 and stored now 50 gives -10 and
    // is refused. Were 100 still stored, the change would pass whatever its result.
    const Money after = *now + (change.typed - change.shown);
    return *now == change.shown || after >= Money();
}

}  // namespace

namespace RegisterStore {

QString Below_Zero_Text(const QString& caption, Money now) {
    return QStringLiteral(
               "%1在此期间已变为 %2（可能在其他电脑上），按此修改将小于0，未能保存。请核对后重新输入。")
        .arg(caption, now.toString(2));
}

std::optional<Money> Apply_Change(const Database& db, const QString& table, qint64 id,
                                  const RegisterChange& change) {
    if (change.typed == change.shown)
        return std::nullopt;
    Money now;
    if (!changeAllowed(db, table, id, change, &now))
        return now;
    // COALESCE lets a NULL count as 0; NULL plus a number would stay NULL.
    db.exec(QStringLiteral("UPDATE %1 SET %2=COALESCE(%2,0)+? WHERE ID=?").arg(table, change.column),
            {moneyValue(change.typed - change.shown), id});
    return std::nullopt;
}

bool Key_Exists(const Database& db, const QString& table, const QString& keyColumn, const QString& key,
                qint64 exceptId) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE UPPER(") +
                        keyColumn + QStringLiteral(")=UPPER(?) AND ID<>?");
    // ID<>? leaves out the row being saved, so that it is no duplicate of itself.
    return db.scalar(sql, {key, exceptId}).toInt() > 0;
}

QString Renamed_From(const Database& db, const QString& table, const QString& keyColumn, qint64 id,
                     const QString& newKey) {
    if (id == 0)
        return QString();
    const QString stored = db.scalar(QStringLiteral("SELECT ") + keyColumn + QStringLiteral(" FROM ") +
                                         table + QStringLiteral(" WHERE ID=?"),
                                     {id})
                               .toString();
    // The comparison heeds letter case, so abc to ABC is a rename though Key_Exists treats them as
    // equal. It must run before the row is updated, or the old key is gone.
    return stored.trimmed().isEmpty() || stored == newKey.trimmed() ? QString() : stored;
}

std::optional<QString> Current_Key(const Database& db, const QString& table, const QString& keyColumn,
                                   qint64 id) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID=? WITH LOCK").arg(keyColumn, table), {id}, 1);
    // A row with a NULL key still gives an empty text; only a missing row gives nothing.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().at(0).toString();
}

Result Save_Row(Database& db, const QString& table, const QString& keyColumn, RegisterRow row,
                const QDateTime& now, const std::function<void(Database&, const RegisterRow&)>& sameStep) {
    row.key = row.key.trimmed();
    if (row.key.isEmpty())
        return {Outcome::EmptyKey, row.id};
    // A new row has no stored key to keep, so the flag is ignored for ID 0.
    const bool keyKept = row.id != 0 && row.keyKept;
    return runPosting(db, [&]() -> Result {
        if (!keyKept && Key_Exists(db, table, keyColumn, row.key, row.id))
            return {Outcome::Duplicate, row.id};
        RegisterRow saving = row;
        if (row.id != 0) {
            const QList<QVariantList> stored =
                db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(keyColumn, table), {row.id}, 1);
            if (stored.isEmpty())
                return {Outcome::Gone, row.id};
            if (keyKept)
                saving.key = stored.first().at(0).toString();
            // Each change is checked before the first write, so a refusal of the second leaves the
            // first unapplied too.
            for (const RegisterChange& c : row.changes) {
                Money current;
                if (c.typed != c.shown && !changeAllowed(db, table, row.id, c, &current))
                    return {Outcome::BelowZero, row.id, c.column, current};
            }
        }
        // Runs while Renamed_From can still read the old key; a new row has ID 0 here, as its
        // number is drawn later.
        if (sameStep)
            sameStep(db, saving);
        QStringList columns;
        QVariantList values;
        if (!keyKept) {
            columns << keyColumn;
            values << row.key;
        }
        for (const auto& [column, value] : row.values) {
            columns << column;
            values << value;
        }
        if (row.id == 0) {
            for (const RegisterChange& c : row.changes) {
                columns << c.column;
                values << moneyValue(c.typed);
            }
            const qint64 id = db.Next_Generator_Id(table);
            columns << QStringLiteral("ID") << QStringLiteral("SHI_JIAN");
            values << id << now;
            const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
            db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") + marks + u')',
                    values);
            return {Outcome::Saved, id};
        }
        // Values are bound by position: plain columns, then posted changes, then the ID, as in
        // NAME=?,POINTS=COALESCE(POINTS,0)+? WHERE ID=?.
        QStringList set;
        for (const QString& c : columns)
            set << c + QStringLiteral("=?");
        for (const RegisterChange& c : row.changes) {
            if (c.typed == c.shown)
                continue;
            set << QStringLiteral("%1=COALESCE(%1,0)+?").arg(c.column);
            values << moneyValue(c.typed - c.shown);
        }
        // A kept key with nothing changed leaves set empty; no UPDATE is sent and the outcome is
        // still Saved.
        if (!set.isEmpty())
            db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(u',') +
                        QStringLiteral(" WHERE ID=?"),
                    values << row.id);
        return {Outcome::Saved, row.id};
    });
}

}  // namespace RegisterStore
