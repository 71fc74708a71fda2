#include "core/lists/RegisterStore.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <QStringList>

namespace RegisterStore {

bool Key_Exists(const Database& db, const QString& table, const QString& keyColumn, const QString& key,
                qint64 exceptId) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE UPPER(") +
                        keyColumn + QStringLiteral(")=UPPER(?) AND ID<>?");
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
    return stored.trimmed().isEmpty() || stored == newKey.trimmed() ? QString() : stored;
}

std::optional<QString> Current_Key(const Database& db, const QString& table, const QString& keyColumn,
                                   qint64 id) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID=? WITH LOCK").arg(keyColumn, table), {id}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().at(0).toString();
}

Result Save_Row(Database& db, const QString& table, const QString& keyColumn, RegisterRow row,
                const QDateTime& now, const std::function<void(Database&, const RegisterRow&)>& sameStep) {
    row.key = row.key.trimmed();
    if (row.key.isEmpty())
        return {Outcome::EmptyKey, row.id};
    return runPosting(db, [&]() -> Result {
        if (Key_Exists(db, table, keyColumn, row.key, row.id))
            return {Outcome::Duplicate, row.id};
        if (row.id != 0 &&
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ID=?"),
                      {row.id})
                    .toInt() == 0)
            return {Outcome::Gone, row.id};
        if (sameStep)
            sameStep(db, row);
        QStringList columns{keyColumn};
        QVariantList values{row.key};
        for (const auto& [column, value] : row.values) {
            columns << column;
            values << value;
        }
        if (row.id == 0) {
            const qint64 id = db.Next_Generator_Id(table);
            columns << QStringLiteral("ID") << QStringLiteral("SHI_JIAN");
            values << id << now;
            const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
            db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                        QStringLiteral(") VALUES (") + marks + u')',
                    values);
            return {Outcome::Saved, id};
        }
        db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                    columns.join(QStringLiteral("=?,")) + QStringLiteral("=? WHERE ID=?"),
                values << row.id);
        return {Outcome::Saved, row.id};
    });
}

}  // namespace RegisterStore
