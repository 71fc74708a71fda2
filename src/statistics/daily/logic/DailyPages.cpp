/*
 * Reads the results of a daily search over XIAO_SHOU_BIAO in portions, each found by a range of
 * keys and not by a row offset. Lines are walked by ID; receipts are lines grouped by
 * LIU_SHUI_HAO, with those lacking a number placed ahead of the numbered ones. The search totals
 * supply the lowest and highest key, which bound each range and tell when an end is reached. A
 * reader from DailyReaders settles the totals, builds the pages object, reads the first portion
 * and attaches the object to the result as the source of further rows.
 */
#include "statistics/daily/logic/DailyPages.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "statistics/daily/logic/DailySearch.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A portion before a key is found by widening a range below it: its ids are read first, then
// the rows of the last `count` of them.
constexpr int Widen_Factor = 4;

QVector<RowSource::Row> rowsOf(TableQuery::ReadRows read) {
    return std::move(read.rows);
}

}  // namespace

// The totals must belong to the same search as the clause: their key limits are used as they are,
// so rows outside them would not be reached.
DailyPages::DailyPages(const Database& db, SearchClauses::Statement where, DailyTotals::SearchTotals totals)
    : m_db(db), m_where(std::move(where)), m_totals(totals) {}

// The condition is joined with a bare AND, so the search's own clause must already hold a
// condition and end in a space.
QString DailyPages::whereWith(const QString& condition) const {
    return m_where.where + u"AND "_s + condition + u' ';
}

// The search's values come first because its text does; further values must follow in the order in
// which their placeholders appear.
QVariantList DailyPages::valuesWith(const QVariantList& more) const {
    return m_where.values + more;
}

// --- lines

LinePages::LinePages(const Database& db, SearchClauses::Statement where, DailyTotals::SearchTotals totals)
    : DailyPages(db, std::move(where), totals), m_count(totals.lines.count) {}

// To be called before the first portion is read. Only the count is replaced: the ID limits stay
// those of the whole search, which may be wider than needed but leave out no matching line.
void LinePages::setCondition(const QString& condition, const QVariantList& values, qint64 count) {
    m_condition = condition;
    m_conditionValues = values;
    m_count = count;
}

// Both ends are inclusive, and a count of 0 means no limit: 20 gives "select FIRST 20 * FROM", 0
// gives the whole range.
TableQuery::ReadRows LinePages::read(qint64 from, qint64 to, int count) const {
    const QString first = count > 0 ? u"FIRST "_s + QString::number(count) + u' ' : QString();
    QString condition = u"ID>=:LO_ID AND ID<=:HI_ID"_s;
    QVariantList values{from, to};
    if (!m_condition.isEmpty()) {
        // The parentheses keep an OR inside the condition from reaching past the ID range and the
        // search.
        condition += u" AND ("_s + m_condition + u')';
        values += m_conditionValues;
    }
    return TableQuery::Read_Rows(
        m_db, u"select "_s + first + u"* FROM XIAO_SHOU_BIAO"_s + whereWith(condition) + u"ORDER BY ID"_s,
        valuesWith(values));
}

TableQuery::ReadRows LinePages::first(int count) {
    if (m_count == 0)
        return read(0, -1, count);  // no rows, but the fields
    return read(m_totals.minId, m_totals.maxId, count);
}

QVector<RowSource::Row> LinePages::after(const Row* last, int count) {
    // The table's first column must be ID, since the position is taken from value(0). After ID 120
    // the range starts at 121, whether or not that ID exists; without a row it starts at the
    // lowest.
    const qint64 from = last ? last->value(0).toLongLong() + 1 : m_totals.minId;
    if (m_count == 0 || from > m_totals.maxId)
        return {};
    return rowsOf(read(from, m_totals.maxId, count));
}

QVector<RowSource::Row> LinePages::before(const Row* first, int count) {
    const qint64 to = first ? first->value(0).toLongLong() - 1 : m_totals.maxId;
    if (m_count == 0 || to < m_totals.minId)
        return {};
    QString condition = u"ID>=:LO_ID AND ID<=:HI_ID"_s;
    if (!m_condition.isEmpty())
        condition += u" AND ("_s + m_condition + u')';
    // Twice the count allows for some gaps among the IDs. The product is made in 64 bits so that a
    // large count cannot overflow.
    qint64 span = qint64(count) * 2;
    QVariantList ids;
    qint64 from = to;
    for (;;) {
        // With count 50 and to 1000 the tries are 901 to 1000, then 601 to 1000, then 1600 IDs
        // wide, cut off at the lowest ID. That cut also guarantees that the loop ends.
        from = qMax(m_totals.minId, to - span + 1);
        ids = m_db.column(u"select ID FROM XIAO_SHOU_BIAO"_s + whereWith(condition) + u"ORDER BY ID"_s,
                          valuesWith(QVariantList{from, to} + m_conditionValues));
        if (ids.size() >= count || from == m_totals.minId)
            break;
        span *= Widen_Factor;
    }
    if (ids.isEmpty())
        return {};
    // The IDs ascend, so the wanted ones are the last: of 70 found for a count of 50, index 20 is
    // the start. The rows from there to the end are then exactly 50 and need no limit.
    const qint64 start = ids.at(qMax<qsizetype>(0, ids.size() - count)).toLongLong();
    return rowsOf(read(start, to, 0));
}

// --- receipts

QVector<qint64> ReceiptPages::numbers(qint64 from, qint64 to, std::optional<int> first) const {
    // Grouping yields each number once, however many lines the receipt has, so the limit counts
    // receipts. Without a limit the whole range is returned.
    const QString head = first ? u"select FIRST "_s + QString::number(*first) + u' ' : u"select "_s;
    const QVariantList column =
        m_db.column(head + u"LIU_SHUI_HAO FROM XIAO_SHOU_BIAO"_s +
                        whereWith(u"LIU_SHUI_HAO>=:LO_NO AND LIU_SHUI_HAO<=:HI_NO"_s) +
                        u"GROUP BY LIU_SHUI_HAO ORDER BY LIU_SHUI_HAO"_s,
                    valuesWith({from, to}));
    QVector<qint64> out;
    out.reserve(column.size());
    for (const QVariant& v : column)
        out << v.toLongLong();
    return out;
}

// Lines without a number never match, as a comparison with NULL is not true. The select list must
// begin with LIU_SHUI_HAO, because after and before read it from value(0).
TableQuery::ReadRows ReceiptPages::rows(qint64 from, qint64 to) const {
    return TableQuery::Read_Rows(m_db,
                                 u"select "_s + DailySearch::Receipts_Select_List() +
                                     whereWith(u"LIU_SHUI_HAO>=:LO_NO AND LIU_SHUI_HAO<=:HI_NO"_s) +
                                     DailySearch::Receipts_Group_By() + u" Order By LIU_SHUI_HAO"_s,
                                 valuesWith({from, to}));
}

TableQuery::ReadRows ReceiptPages::unnumbered() const {
    if (!m_totals.unnumbered)
        return rows(0, -1);  // no rows, but the fields
    return TableQuery::Read_Rows(m_db,
                                 u"select "_s + DailySearch::Receipts_Select_List() +
                                     whereWith(u"LIU_SHUI_HAO IS NULL"_s) + DailySearch::Receipts_Group_By(),
                                 valuesWith({}));
}

TableQuery::ReadRows ReceiptPages::first(int count) {
    TableQuery::ReadRows read = unnumbered();
    // Unnumbered rows count towards the portion: with one of them and a count of 50, 49 numbered
    // receipts follow.
    const int more = count - int(read.rows.size());
    if (total() == read.rows.size() || more <= 0)
        return read;
    const QVector<qint64> n = numbers(m_totals.minNumber, m_totals.maxNumber, more);
    // The numbers found are consecutive within the search, so the range from first to last holds
    // just these receipts. Rows are appended to the earlier read, which keeps its fields.
    if (!n.isEmpty())
        read.rows += rows(n.first(), n.last()).rows;
    return read;
}

QVector<RowSource::Row> ReceiptPages::after(const Row* last, int count) {
    if (!last)
        return rowsOf(first(count));
    // After the unnumbered row come the numbered receipts from the first on.
    const qint64 from = last->value(0).isNull() ? m_totals.minNumber : last->value(0).toLongLong() + 1;
    if (total() == 0 || from > m_totals.maxNumber)
        return {};
    const QVector<qint64> n = numbers(from, m_totals.maxNumber, count);
    return n.isEmpty() ? QVector<Row>() : rowsOf(rows(n.first(), n.last()));
}

QVector<RowSource::Row> ReceiptPages::before(const Row* first, int count) {
    // Nothing comes before the unnumbered row.
    if (total() == 0 || (first && first->value(0).isNull()))
        return {};
    const qint64 to = first ? first->value(0).toLongLong() - 1 : m_totals.maxNumber;
    qint64 span = qint64(count) * 2;
    QVector<qint64> n;
    for (;;) {
        const qint64 from = qMax(m_totals.minNumber, to - span + 1);
        // Happens when first is the lowest numbered receipt: with 10 as the minimum, to is 9. It
        // is no early return, since an unnumbered row may still come before it.
        if (from > to)
            break;
        n = numbers(from, to, std::nullopt);
        if (n.size() >= count || from == m_totals.minNumber)
            break;
        span *= Widen_Factor;
    }
    QVector<Row> out;
    // Short of `count` at the first receipt: the unnumbered row before it.
    if (n.size() < count && m_totals.unnumbered)
        out = rowsOf(unnumbered());
    // Ascending order again: only the last count numbers are kept, and the range runs up to to.
    if (!n.isEmpty())
        out += rowsOf(rows(n.at(qMax<qsizetype>(0, n.size() - count)), to));
    return out;
}

QVector<RowSource::Row> ReceiptPages::from(qint64 number, int count) {
    if (total() == 0 || number < m_totals.minNumber || number > m_totals.maxNumber)
        return {};
    // The portion starts at the number itself. If 105 is asked for and the search holds only 104
    // and 107 around it, the first number found is 107 and the result is empty.
    const QVector<qint64> n = numbers(number, m_totals.maxNumber, count);
    if (n.isEmpty() || n.first() != number)
        return {};
    return rowsOf(rows(n.first(), n.last()));
}

// --- readers

namespace DailyReaders {

namespace {

// The reader ignores the query text and values it is called with; the captured clause alone
// decides what is read.
template <class Pages>
TableQuery::RowReader reader(SearchClauses::Statement where, std::optional<DailyTotals::SearchTotals> totals,
                             int portion, std::optional<Condition> condition) {
    // Totals handed in serve one run only. They sit behind a shared pointer because the lambda's
    // captures are const, and copies of the reader then agree on whether they are used up.
    auto fresh = std::make_shared<std::optional<DailyTotals::SearchTotals>>(std::move(totals));
    return [where = std::move(where), fresh, portion, condition](Database& db, const QString&,
                                                                 const QVariantList&) {
        DailyTotals::SearchTotals t =
            fresh->has_value() ? **fresh : DailyTotals::Read_Search_Totals(db, where);
        // Dropped once copied, so that a later run reads the totals anew and sees lines added
        // since.
        fresh->reset();
        auto pages = std::make_shared<Pages>(db, where, t);
        if constexpr (std::is_same_v<Pages, LinePages>) {
            if (condition) {
                // The totals cover the search without the condition, so the matching lines are
                // counted separately; a count of 0 makes the pages return no rows without
                // searching the range.
                const qint64 count = db.scalar(u"select COUNT(*) FROM XIAO_SHOU_BIAO"_s + where.where +
                                                   u"AND "_s + condition->sql,
                                               where.values + condition->values)
                                         .toLongLong();
                pages->setCondition(condition->sql, condition->values, count);
            }
        }
        TableQuery::ReadRows read = pages->first(portion);
        // The result shares ownership of the pages, which keeps them alive after this call for
        // reading further portions.
        read.source = pages;
        return read;
    };
}

}  // namespace

TableQuery::RowReader Receipts(SearchClauses::Statement where,
                               std::optional<DailyTotals::SearchTotals> totals, int portion) {
    return reader<ReceiptPages>(std::move(where), std::move(totals), portion, std::nullopt);
}

TableQuery::RowReader Lines(SearchClauses::Statement where, std::optional<DailyTotals::SearchTotals> totals,
                            int portion, std::optional<Condition> condition) {
    return reader<LinePages>(std::move(where), std::move(totals), portion, std::move(condition));
}

}  // namespace DailyReaders
