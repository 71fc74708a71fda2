#include "statistics/history/logic/DistinctValues.h"

#include "core/db/Database.h"

namespace {

// Past this many values the rest comes from one statement: stepping pays for few values only.
constexpr int Step_Limit = 200;
// The columns listed are VARCHAR(255).
constexpr int Max_Length = 255;

QString trimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.first(end);
}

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
    // Each value starts the index walk at the smallest key above the last one (the text
    // followed by U+0001): "> last" would walk, record by record, past every row holding the
    // last value.
    const QString order = QStringLiteral(" ORDER BY ") + column;
    const QString rest = QStringLiteral("SELECT DISTINCT ") + column + from + QStringLiteral(" WHERE ") +
                         column + QStringLiteral(">?");
    const QString next = QStringLiteral("SELECT FIRST 1 ") + column + from + QStringLiteral(" WHERE ") +
                         column + QStringLiteral(">=?") + order;
    // The first: the empty text is the smallest key after the NULLs.
    QVariant v = db.scalar(next, {QStringLiteral("")});
    while (v.isValid() && !v.isNull()) {
        values << v;
        const QString last = v.toString();
        // A long list, or a value at the column's full length, is finished by one statement.
        if (values.size() >= Step_Limit || last.size() >= Max_Length) {
            values += db.column(rest, {v});
            break;
        }
        v = db.scalar(next, {QString(last + QChar(1))});
        // The engine compares with trailing blanks ignored: a value equal to the last one
        // would come back again and again.
        if (v.isValid() && !v.isNull() && trimmed(v.toString()) == trimmed(last)) {
            values += db.column(rest, {last});
            break;
        }
    }
    return values;
}
