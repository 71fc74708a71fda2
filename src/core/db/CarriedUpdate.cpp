#include "core/db/CarriedUpdate.h"

#include "core/db/Database.h"
#include "core/db/StepProgress.h"

#include <QStringList>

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
    if (!first.isValid() || first.isNull())
        return;
    part.first = first.toLongLong();
    // The generator stands for the highest ID (MAX would read the whole table); rows above it
    // are still reached, by the last range, which is open.
    part.last = qMax(part.first, m_db.Current_Generator_Id(table));
    part.weight = part.last - part.first + 1;
    m_total += part.weight;
    m_parts << part;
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
    const QString head = QStringLiteral("UPDATE ") + part.table + QStringLiteral(" SET ") + part.set +
                         QStringLiteral(" WHERE (") + part.match + QStringLiteral(") AND ID IN (");
    for (qsizetype from = 0; from < part.ids.size(); from += Ids_Per_Statement) {
        const qsizetype count = qMin<qsizetype>(Ids_Per_Statement, part.ids.size() - from);
        // Every group but the last has the same statement, which the engine keeps prepared.
        QVariantList values = part.setValues + part.matchValues;
        for (qsizetype i = 0; i < count; ++i)
            values << part.ids.at(from + i);
        m_db.exec(head + QStringLiteral("?,").repeated(count).chopped(1) + u')', values);
        advance(count);
    }
}

void CarriedUpdate::runScanned(const Part& part) {
    const QString head = QStringLiteral("UPDATE ") + part.table + QStringLiteral(" SET ") + part.set +
                         QStringLiteral(" WHERE (") + part.match + QStringLiteral(") AND ID >= ?");
    for (qint64 from = part.first;; from += Ids_Per_Range) {
        const bool lastRange = from + Ids_Per_Range > part.last;
        QVariantList values = part.setValues + part.matchValues;
        values << from;
        if (lastRange) {
            m_db.exec(head, values);
            advance(part.last - from + 1);
            return;
        }
        m_db.exec(head + QStringLiteral(" AND ID < ?"), values << from + Ids_Per_Range);
        advance(Ids_Per_Range);
    }
}

void CarriedUpdate::advance(qint64 by) {
    m_done += by;
    if (m_progress)
        m_progress->report(m_done, m_total);
}
