#include "core/db/TakenKeys.h"

#include "core/db/Database.h"
#include "core/db/KeyProbes.h"

#include <QRegularExpression>

namespace {

// A name the engine gave: used in a statement of ours only when it is a plain identifier.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

}  // namespace

qint64 Raise_Generator(const Database& db, const QString& generator, qint64 value) {
    const QString name = generator.toUpper();
    if (!plainName(name))
        throw DbError(QStringLiteral("生成子名称无效：") + generator);
    const qint64 now =
        db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toLongLong();
    if (now >= value)
        return now;
    // The engine takes no parameter for a generator's step.
    return db.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(name).arg(value - now))
        .toLongLong();
}

std::optional<TakenKey> Taken_Key(const DbError& error) {
    const QSqlError& e = error.sqlError();
    const QString text = e.databaseText() + u' ' + e.driverText() + u' ' + error.message();
    static const QRegularExpression constraint(
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"([^\"]+)\" on table \"([^\"]+)\""));
    static const QRegularExpression index(
        QStringLiteral("attempt to store duplicate value \\(visible to active transactions\\) in unique "
                       "index \"([^\"]+)\""));
    static const QRegularExpression key(
        QStringLiteral("Problematic key value is \\(\"([^\"]+)\" = (-?\\d+)\\)"));
    TakenKey taken;
    if (const QRegularExpressionMatch m = constraint.match(text); m.hasMatch()) {
        taken.index = m.captured(1);
        taken.table = m.captured(2);
    } else if (const QRegularExpressionMatch i = index.match(text); i.hasMatch()) {
        taken.index = i.captured(1);
    } else {
        return std::nullopt;
    }
    if (const QRegularExpressionMatch k = key.match(text); k.hasMatch()) {
        taken.column = k.captured(1);
        taken.value = k.captured(2).toLongLong();
    }
    return taken;
}

IdsPassed Pass_Stored_Ids(const Database& db, const DbError& error) {
    const std::optional<TakenKey> key = Taken_Key(error);
    if (!key || key->column != u"ID")
        return IdsPassed::No;
    // A unique index's violation names only the index.
    const QString table =
        !key->table.isEmpty()
            ? key->table
            : db.scalar(QStringLiteral(
                            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                        {key->index})
                  .toString();
    if (!plainName(table))
        return IdsPassed::No;
    const QString generator = QStringLiteral("S_") + table + QStringLiteral("_ID");
    if (!db.Generator_Exists(generator))
        return IdsPassed::No;
    const qint64 before =
        db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator)).toLongLong();
    return Pass_Stored(db, generator, table, QStringLiteral("ID"), key->value) > before ? IdsPassed::Raised
                                                                                        : IdsPassed::Past;
}

qint64 Pass_Stored(const Database& db, const QString& generator, const QString& table, const QString& column,
                   qint64 taken) {
    // The values stored from the taken one on lie above it (the generator drew them in order
    // before it went back): the highest of them found through the column's index, however many.
    const qint64 largest = KeyProbes::Highest_From(db, table, column, taken).value_or(taken);
    return Raise_Generator(db, generator, std::max(taken, largest));
}
