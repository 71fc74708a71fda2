#include "statistics/history/logic/DistinctValues.h"

#include "core/db/Database.h"

namespace {

// Past this many values the rest comes from one statement: stepping pays for few values only.
constexpr int Step_Limit = 200;

}  // namespace

QVariantList Distinct_Values(const Database& db, const QString& table, const QString& column,
                             const QString& index) {
    // Table, column and index names come from the program, never from the user.
    const QString from = QStringLiteral(" FROM ") + table;
    if (!db.Index_Exists(index))
        return db.column(QStringLiteral("SELECT DISTINCT ") + column + from);
    QVariantList values;
    if (db.scalar(QStringLiteral("SELECT FIRST 1 1") + from + QStringLiteral(" WHERE ") + column +
                  QStringLiteral(" IS NULL"))
            .isValid())
        values << QVariant();
    // The first value after the one before, walking the index; the engine's comparison decides
    // what comes next, as it decides what DISTINCT keeps.
    const QString order = QStringLiteral(" ORDER BY ") + column;
    const QString next = QStringLiteral("SELECT FIRST 1 ") + column + from + QStringLiteral(" WHERE ") + column +
                         QStringLiteral(">?") + order;
    QVariant v = db.scalar(QStringLiteral("SELECT FIRST 1 ") + column + from + QStringLiteral(" WHERE ") + column +
                           QStringLiteral(" IS NOT NULL") + order);
    while (v.isValid() && !v.isNull()) {
        values << v;
        if (values.size() >= Step_Limit) {
            values += db.column(QStringLiteral("SELECT DISTINCT ") + column + from + QStringLiteral(" WHERE ") +
                                    column + QStringLiteral(">?"),
                                {v});
            break;
        }
        v = db.scalar(next, {v});
    }
    return values;
}
