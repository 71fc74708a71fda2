#include "statistics/reports/logic/PagePortions.h"

#include "core/db/Database.h"
#include "statistics/query/ParallelRead.h"
#include "statistics/reports/logic/ReportPages.h"

using namespace Qt::StringLiterals;

namespace ReportPages {

namespace {

// The most ids one statement lists (the engine takes up to 1,500 in a list).
constexpr int Ids_Per_Statement = 1000;

// The statement's columns: its select list up to " FROM <table>"; empty when the list reads more
// than that one table.
QString columnsOf(const Page& page) {
    const QString from = u" FROM "_s + page.table;
    const qsizetype at = page.selectList.lastIndexOf(from, -1, Qt::CaseInsensitive);
    if (at <= 0 || !page.selectList.sliced(at + from.size()).trimmed().isEmpty())
        return {};
    return page.selectList.left(at);
}

bool byId(const QString& sortKey) {
    return sortKey.split(u' ', Qt::SkipEmptyParts) == QStringList{u"ID"_s, u"ASC"_s};
}

}  // namespace

bool PagePortions::Applies(const Page& page, const SearchClauses::Statement& statement) {
    return page.windowed && statement.ok() && !statement.first && !columnsOf(page).isEmpty() &&
           !Id_Range_Statement(statement.sql, page.table).isEmpty();
}

PagePortions::PagePortions(const Database& db, const Page& page, SearchClauses::Statement statement,
                           const QString& sortKey)
    : m_db(db),
      m_statement(std::move(statement)),
      m_table(page.table),
      m_columns(columnsOf(page)),
      m_byId(byId(sortKey)) {
    // The list's rows with their ids, as a derived table whose columns the totals and the order
    // name as the statement does.
    const QString select = u"select ID,"_s + m_columns + u" FROM "_s + m_table + m_statement.where;
    const QString rows = u'(' + select + u')';
    // Each value is summed as the list shows it (four decimals, rounded as the engine rounds), so
    // the sums are what the rows add up to. Most of the time goes into the engine unpacking each
    // item: parts of the ids are summed at once, each on its own connection.
    QString sums = u"select COUNT(*), MIN(ID), MAX(ID)"_s;
    int columns = 3;
    for (const Total& t : page.totals) {
        for (const QString& field : t.fields) {
            sums += u", SUM(CAST("_s + field + u" AS NUMERIC(18,4)))"_s;
            ++columns;
        }
    }
    const QString partSql = sums + u" FROM ("_s + Id_Range_Statement(select, m_table) + u')';
    const QVector<ParallelRead::IdRange> parts = ParallelRead::Id_Parts(m_db, m_table);
    QVector<QVector<QVariant>> partSums(parts.size());
    ParallelRead::Run(m_db, int(parts.size()), [&](const Database& partDb, int part) {
        partSums[part] =
            TableQuery::Read_Rows(partDb, partSql,
                                  QVariantList{parts.at(part).min, parts.at(part).max} + m_statement.values)
                .rows.value(0);
    });
    QVector<Money> each(columns - 3);
    for (const QVector<QVariant>& r : partSums) {
        const qint64 count = r.value(0).toLongLong();
        if (count == 0)
            continue;
        m_minId = m_count == 0 ? r.value(1).toLongLong() : qMin(m_minId, r.value(1).toLongLong());
        m_maxId = m_count == 0 ? r.value(2).toLongLong() : qMax(m_maxId, r.value(2).toLongLong());
        m_count += count;
        for (int c = 3; c < columns; ++c)
            each[c - 3] += toMoney(r.value(c));
    }
    int column = 0;
    for (const Total& t : page.totals) {
        Money sum;
        for (qsizetype f = 0; f < t.fields.size(); ++f)
            sum += each.at(column++);
        m_totals << sum;
    }
    if (m_byId || m_count == 0)
        return;
    const QVariantList ids = m_db.column(
        u"select ID FROM "_s + rows + u" order by "_s + sortKey + u", ID ASC"_s, m_statement.values);
    m_ids.reserve(ids.size());
    m_place.reserve(ids.size());
    for (const QVariant& id : ids) {
        m_place.insert(id.toLongLong(), m_ids.size());
        m_ids << id.toLongLong();
    }
    // The list is what the ids say, should a row have come or gone between the two statements.
    m_count = m_ids.size();
}

qint64 PagePortions::idOf(const Row& row) const {
    return row.isEmpty() ? 0 : row.last().toLongLong();
}

TableQuery::ReadRows PagePortions::idRange(qint64 from, qint64 to, int count) const {
    const QString first = count > 0 ? u"FIRST "_s + QString::number(count) + u' ' : QString();
    const QString sql = Id_Range_Statement(u"select "_s + first + m_columns + u",ID FROM "_s + m_table +
                                               m_statement.where + u"order by ID ASC"_s,
                                           m_table);
    return TableQuery::Read_Rows(m_db, sql, QVariantList{from, to} + m_statement.values);
}

TableQuery::ReadRows PagePortions::rowsOf(const QVector<qint64>& ids) const {
    const QString head = u"select "_s + m_columns + u",ID FROM "_s + m_table;
    if (ids.isEmpty())
        return TableQuery::Read_Rows(m_db, head + u" WHERE ID IS NULL"_s, {});
    TableQuery::ReadRows out;
    QHash<qint64, Row> byId;
    for (qsizetype at = 0; at < ids.size(); at += Ids_Per_Statement) {
        QStringList list;
        for (qsizetype i = at; i < qMin(ids.size(), at + Ids_Per_Statement); ++i)
            list << QString::number(ids.at(i));
        TableQuery::ReadRows read =
            TableQuery::Read_Rows(m_db, head + u" WHERE ID IN ("_s + list.join(u',') + u')', {});
        out.fields = read.fields;
        for (Row& row : read.rows)
            byId.insert(idOf(row), std::move(row));
    }
    // In the list's order; a row deleted since the ids were read is left out.
    out.rows.reserve(ids.size());
    for (qint64 id : ids) {
        auto it = byId.find(id);
        if (it != byId.end())
            out.rows << std::move(*it);
    }
    return out;
}

QVector<RowSource::Row> PagePortions::after(const Row* last, int count) {
    if (m_count == 0)
        return {};
    if (m_byId) {
        const qint64 from = last ? idOf(*last) + 1 : m_minId;
        return from > m_maxId ? QVector<Row>() : idRange(from, m_maxId, count).rows;
    }
    const qint64 from = last ? m_place.value(idOf(*last), m_ids.size() - 1) + 1 : 0;
    return rowsOf(m_ids.mid(from, count)).rows;
}

QVector<RowSource::Row> PagePortions::before(const Row* first, int count) {
    if (m_count == 0)
        return {};
    if (m_byId) {
        const qint64 to = first ? idOf(*first) - 1 : m_maxId;
        if (to < m_minId)
            return {};
        // The engine walks the key upwards only (a descending read sorts the whole range): the
        // ids below `to` are read upwards over a range widened until it holds the portion.
        const QString idSql = Id_Range_Statement(
            u"select ID FROM "_s + m_table + m_statement.where + u"order by ID ASC"_s, m_table);
        qint64 span = qint64(count) * 2;
        QVariantList ids;
        for (;;) {
            const qint64 from = qMax(m_minId, to - span + 1);
            ids = m_db.column(idSql, QVariantList{from, to} + m_statement.values);
            if (ids.size() >= count || from == m_minId)
                break;
            span *= 4;
        }
        if (ids.isEmpty())
            return {};
        return idRange(ids.at(qMax<qsizetype>(0, ids.size() - count)).toLongLong(), to, 0).rows;
    }
    const qint64 to = first ? m_place.value(idOf(*first), 0) : m_ids.size();
    const qint64 from = qMax<qint64>(0, to - count);
    return rowsOf(m_ids.mid(from, to - from)).rows;
}

TableQuery::ReadRows PagePortions::first(int count) {
    if (m_count == 0)
        return rowsOf({});
    if (m_byId)
        return idRange(m_minId, m_maxId, count);
    return rowsOf(m_ids.mid(0, count));
}

}  // namespace ReportPages
