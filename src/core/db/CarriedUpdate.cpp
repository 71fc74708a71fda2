/*
 * Collects updates for several tables, then runs them one after another on the caller's Database,
 * reporting progress against a total. The add methods query the database at once, for the matching
 * IDs or the ID span, so the total is complete before the first row changes; each add must
 * therefore come before run(). No transaction is begun or committed here. The done count is not
 * reset, so one object serves one run.
 */
#include "core/db/CarriedUpdate.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/db/StepProgress.h"

CarriedUpdate::CarriedUpdate(Database& db, StepProgress* progress) : m_db(db), m_progress(progress) {}

CarriedUpdate::Part CarriedUpdate::makePart(const QString& table, const QString& set,
                                            const QVariantList& setValues, const QString& match,
                                            const QVariantList& matchValues) {
    Part part;
    part.table = table;
    part.set = set;
    part.match = match;
    part.setValues = setValues;
    part.matchValues = matchValues;
    return part;
}

void CarriedUpdate::addIndexed(const QString& table, const QString& set, const QVariantList& setValues,
                               const QString& match, const QVariantList& matchValues) {
    Part part = makePart(table, set, setValues, match, matchValues);
    const QVariantList ids = m_db.column(
        QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + match, matchValues);
    part.ids.reserve(ids.size());
    for (const QVariant& id : ids)
        part.ids << id.toLongLong();
    // In the order of the rows in the table, so that each page is visited once.
    std::sort(part.ids.begin(), part.ids.end());
    part.weight = part.ids.size();
    m_total += part.weight;
    m_parts << part;
}

void CarriedUpdate::addScanned(const QString& table, const QString& set, const QVariantList& setValues,
                               const QString& match, const QVariantList& matchValues) {
    Part part = makePart(table, set, setValues, match, matchValues);
    part.scanned = true;
    const QVariant first =
        m_db.scalar(QStringLiteral("SELECT FIRST 1 ID FROM ") + table + QStringLiteral(" ORDER BY ID"));
    // An empty table has no first ID: no part is added and the total stays as it was.
    if (!first.isValid() || first.isNull())
        return;
    part.first = first.toLongLong();
    // The generator stands for the highest ID (MAX would read the whole table); rows above it
    // are still reached, by the last range, which is open.
    part.last = qMax(part.first, m_db.Current_Generator_Id(table));
    // Counted in IDs, gaps included, whereas an indexed part counts rows. The qMax above keeps
    // this at 1 or more when the generator is behind the first ID.
    part.weight = part.last - part.first + 1;
    m_total += part.weight;
    m_parts << part;
}

void CarriedUpdate::addScannedRename(const QString& table, const QStringList& columns,
                                     const QString& oldValue, const QString& newValue) {
    QStringList set;
    QStringList where;
    QVariantList setValues;
    QVariantList whereValues;
    for (const QString& c : columns) {
        // Serves both SET and WHERE. Renaming abc to ABC changes Abc but leaves ABC; in SET, a
        // column that does not match gets its own value back, as the row may be picked for another
        // column.
        const QString renamed =
            QStringLiteral("(UPPER(") + c + QStringLiteral(")=UPPER(?) AND ") + c + QStringLiteral("<>?)");
        set << c + QStringLiteral("=IIF(") + renamed + QStringLiteral(", ?, ") + c + u')';
        // Bound in placeholder order: old and new for the condition, new again as the result.
        setValues << oldValue << newValue << newValue;
        where << renamed;
        whereValues << oldValue << newValue;
    }
    addScanned(table, set.join(QStringLiteral(", ")), setValues, where.join(QStringLiteral(" OR ")),
               whereValues);
}

void CarriedUpdate::run() {
    advance(0);
    for (const Part& part : std::as_const(m_parts)) {
        if (part.scanned)
            runScanned(part);
        else
            runIndexed(part);
    }
}

void CarriedUpdate::runIndexed(const Part& part) {
    // Without IDs the list would be IN (), which is not valid SQL.
    if (part.ids.isEmpty())
        return;
    // One statement, prepared once: the last group repeats its last ID to fill the list.
    const qsizetype size = qMin<qsizetype>(Ids_Per_Statement, part.ids.size());
    Statement update(m_db, QStringLiteral("UPDATE ") + part.table + QStringLiteral(" SET ") + part.set +
                               QStringLiteral(" WHERE (") + part.match + QStringLiteral(") AND ID IN (") +
                               QStringLiteral("?,").repeated(size).chopped(1) + u')');
    for (qsizetype from = 0; from < part.ids.size(); from += size) {
        // 450 IDs make groups of 200, 200 and 50; the third binds its last ID 150 more times but
        // advances by 50.
        const qsizetype count = qMin(size, part.ids.size() - from);
        QVariantList values = part.setValues + part.matchValues;
        for (qsizetype i = 0; i < size; ++i)
            values << part.ids.at(from + qMin(i, count - 1));
        update.run(values);
        advance(count);
    }
}

void CarriedUpdate::runScanned(const Part& part) {
    const QString head = QStringLiteral("UPDATE ") + part.table + QStringLiteral(" SET ") + part.set +
                         QStringLiteral(" WHERE (") + part.match + QStringLiteral(") AND ID >= ?");
    Statement range(m_db, head + QStringLiteral(" AND ID < ?"));
    qint64 from = part.first;
    // For IDs 1 to 25000 the ranges start at 1 and 10001; 20001 + 10000 exceeds 25000, so the open
    // statement starts at 20001 and the last advance adds 5000, reaching the part's weight.
    for (; from + Ids_Per_Range <= part.last; from += Ids_Per_Range) {
        range.run(part.setValues + part.matchValues + QVariantList{from, from + Ids_Per_Range});
        advance(Ids_Per_Range);
    }
    // The last range is open: rows above the generator are reached too.
    Statement(m_db, head).run(part.setValues + part.matchValues + QVariantList{from});
    advance(part.last - from + 1);
}

void CarriedUpdate::advance(qint64 by) {
    m_done += by;
    if (m_progress)
        m_progress->report(m_done, m_total);
}
