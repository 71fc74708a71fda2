#include "statistics/reports/logic/ItemSaleRows.h"

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/IscApi.h"
#include "core/db/ItemNumberPacks.h"
#include "core/db/ItemSaleLines.h"
#include "core/db/ItemSaleMonths.h"
#include "statistics/query/ParallelRead.h"
#include "statistics/reports/logic/ItemNumberTexts.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlError>

#include <algorithm>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace ItemSaleRows {

namespace {

// What the source asks of the copy: a date range (either end may be open) and equal texts.
struct Filter {
    std::optional<QDate> min;
    std::optional<QDate> max;
    QStringList columns;
    QVariantList values;
};

std::optional<Filter> filterOf(const NarrowGrouping::Source& source) {
    Filter f;
    for (qsizetype i = 0; i < source.names.size(); ++i) {
        const QString& name = source.names.at(i);
        const QVariant value = source.values.value(i);
        if (name == u"MIN_RI_QI"_s) {
            f.min = value.toDate();
        } else if (name == u"MAX_RI_QI"_s) {
            f.max = value.toDate();
        } else if (ItemSaleLines::Numbered_Columns().contains(name)) {
            f.columns << name;
            f.values << value;
        } else {
            return std::nullopt;
        }
    }
    return f;
}

struct Statement {
    QString sql;
    QVariantList values;
};

// "RI_QI<op>?" for each end of the range the filter has, its value added to `values`.
QStringList bounds(const Filter& f, const QString& minOp, const QString& maxOp, QVariantList& values) {
    QStringList out;
    if (f.min) {
        out << u"RI_QI"_s + minOp + u'?';
        values << *f.min;
    }
    if (f.max) {
        out << u"RI_QI"_s + maxOp + u'?';
        values << *f.max;
    }
    return out;
}

QString sumList(const NarrowGrouping::Grouping& g) {
    QStringList sums;
    for (int i = 0; i < g.sums.size(); ++i)
        sums << u"SUM("_s + g.sums.at(i).column + u") AS S"_s + QString::number(i);
    return sums.join(u',');
}

QString textList(const NarrowGrouping::Grouping& g) {
    QStringList texts;
    for (const NarrowGrouping::Key& k : g.keys)
        texts << u"I."_s + k.column;
    return texts.join(u',');
}

// " WHERE I.<column>=? AND ..." for the filter's texts, or nothing.
QString textCondition(const Filter& f) {
    QStringList equal;
    for (const QString& c : f.columns)
        equal << u"I."_s + c + u"=?"_s;
    return equal.isEmpty() ? QString() : u" WHERE "_s + equal.join(u" AND "_s);
}

// " WHERE RI_QI>=? AND RI_QI<=?" for the filter's dates (either may be open), or nothing.
QString dateCondition(const Filter& f, QVariantList& values) {
    const QString dates = bounds(f, u">="_s, u"<="_s, values).join(u" AND "_s);
    return dates.isEmpty() ? QString() : u" WHERE "_s + dates;
}

// The copy summed by item number over the date range, each number with its texts (the
// grouping's keys) where they pass the filter: the number, its texts, its sums.
Statement joinedStatement(const NarrowGrouping::Grouping& g, const Filter& f) {
    QStringList summed;
    for (int i = 0; i < g.sums.size(); ++i)
        summed << u"S.S"_s + QString::number(i);
    QVariantList values;
    const QString dates = dateCondition(f, values);
    // The left join has the engine sum first, then look each number up.
    return {u"SELECT I.ID,"_s + textList(g) + u',' + summed.join(u',') + u" FROM (SELECT PIN_ID,"_s +
                sumList(g) + u" FROM "_s + ItemSaleLines::Table + dates +
                u" GROUP BY PIN_ID) S LEFT JOIN "_s + ItemSaleLines::Item_Table + u" I ON I.ID=S.PIN_ID"_s +
                textCondition(f),
            values + f.values};
}

// The copy's rows in the date range: the number, then each summed column; added up by number
// in the program (the engine's sort of the range's rows to group them took longer than handing
// them over), each row one line and each value that is not NULL one value of its sum.
Statement rangeRowsStatement(const NarrowGrouping::Grouping& g, const Filter& f) {
    QStringList columns;
    for (const NarrowGrouping::Sum& sum : g.sums)
        columns << sum.column;
    QVariantList values;
    const QString dates = dateCondition(f, values);
    return {u"SELECT PIN_ID,"_s + columns.join(u',') + u" FROM "_s + ItemSaleLines::Table + dates, values};
}

// The texts of the numbers sold in the date range: the number, its texts.
Statement rangeTextsStatement(const NarrowGrouping::Grouping& g, const Filter& f) {
    QVariantList values;
    const QString dates = dateCondition(f, values);
    return {u"SELECT I.ID,"_s + textList(g) + u" FROM (SELECT DISTINCT PIN_ID FROM "_s +
                ItemSaleLines::Table + dates + u") S JOIN "_s + ItemSaleLines::Item_Table +
                u" I ON I.ID=S.PIN_ID"_s,
            values};
}

// The grouping's row of a number: its kept keys (all NULL when the number has no texts, as the
// left join gives), then room for the sums.
NarrowGrouping::Row numberRow(const NarrowGrouping::Row* keyed, int keys, int sums) {
    if (!keyed)
        return NarrowGrouping::Keyed_Row(QVector<QVariant>(keys + sums), keys);
    NarrowGrouping::Row row;
    row.values.reserve(keys + sums);
    row.values << keyed->values;
    row.values.resize(keys + sums);
    row.hash = keyed->hash;
    return row;
}

// What makes up the sums of each number over a range reaching back to the first sales: its
// totals, the copy's rows not yet in them, and, negated, the rows outside the range (found
// through the date index; none for "所有"); each row as the number, its count of lines, then
// each summed column with its count of values. One statement, so that in a snapshot a fold is
// wholly in it or not at all; the rows are added up by number in the program (the engine
// sorted every row to group them).
Statement totalsStatement(const NarrowGrouping::Grouping& g, const Filter& f) {
    QStringList totals, unfolded, outside;
    for (int i = 0; i < g.sums.size(); ++i) {
        const QString c = g.sums.at(i).column;
        totals << c << ItemSaleLines::Counted(c);
        unfolded << c << u"IIF("_s + c + u" IS NULL,0,1)"_s;
        outside << u"-"_s + c << u"IIF("_s + c + u" IS NULL,0,-1)"_s;
    }
    QVariantList values;
    QStringList beyond = bounds(f, u"<"_s, u">"_s, values);
    if (!beyond.isEmpty())
        beyond << u"RI_QI IS NULL"_s;
    const QString table = ItemSaleLines::Table;
    return {u"SELECT PIN_ID,HANG_SHU,"_s + totals.join(u',') + u" FROM "_s + ItemSaleLines::Totals_Table +
                u" UNION ALL SELECT PIN_ID,1,"_s + unfolded.join(u',') + u" FROM "_s + table +
                u" WHERE HE_BING IS NULL"_s +
                (beyond.isEmpty() ? QString()
                                  : u" UNION ALL SELECT PIN_ID,-1,"_s + outside.join(u',') + u" FROM "_s +
                                        table + u" WHERE "_s + beyond.join(u" OR "_s)),
            values};
}

// Each number's sums as the rows of totalsStatement add up, all numbers' in a few flat arrays
// (a row of their own for each of 300,000 numbers cost more than the engine's reading). A sum
// stays NULL while no value was added or its values' count adds up to 0, as SUM over the rows
// with that count gives.
class Summed {
public:
    explicit Summed(int sums) : m_sums(sums) {}
    // A row of totalsStatement: the number, its count of lines, each sum with its count of
    // values.
    void add(const IscRows& rows) {
        const size_t slot = slotOf(rows.integer(0));
        const size_t first = slot * size_t(m_sums);
        if (!rows.isNull(1))
            m_lines[slot] += rows.integer(1);
        for (int i = 0; i < m_sums; ++i) {
            const int at = 2 + i * 2;
            if (!rows.isNull(at)) {
                m_values[first + size_t(i)] += rows.money(at).raw();
                m_valued[first + size_t(i)] = 1;
            }
            if (!rows.isNull(at + 1))
                m_counts[first + size_t(i)] += rows.integer(at + 1);
        }
    }
    // A row of rangeRowsStatement: one line of the number, each sum's value (NULL: none).
    void addLine(const IscRows& rows) {
        const size_t slot = slotOf(rows.integer(0));
        const size_t first = slot * size_t(m_sums);
        ++m_lines[slot];
        for (int i = 0; i < m_sums; ++i) {
            if (!rows.isNull(1 + i)) {
                m_values[first + size_t(i)] += rows.money(1 + i).raw();
                m_valued[first + size_t(i)] = 1;
                ++m_counts[first + size_t(i)];
            }
        }
    }
    // A number of a month's pack; `columns` holds each sum's place among the pack's columns.
    void addPacked(const ItemSaleMonths::Entry& e, const std::vector<int>& columns) {
        const size_t slot = slotOf(e.number);
        const size_t first = slot * size_t(m_sums);
        m_lines[slot] += e.lines;
        for (int i = 0; i < m_sums; ++i) {
            const int at = columns[size_t(i)];
            if (e.counts[at] != 0) {
                m_values[first + size_t(i)] += e.sums[at];
                m_valued[first + size_t(i)] = 1;
                m_counts[first + size_t(i)] += e.counts[at];
            }
        }
    }
    qsizetype size() const { return qsizetype(m_numbers.size()); }
    // The numbers met, in the order met.
    const std::vector<qint64>& numbers() const { return m_numbers; }
    // Whether the number has lines in the range; if so its sums into `values`.
    bool into(qint64 number, QVariant* values) const {
        const qint64 slot = find(number);
        if (slot < 0 || m_lines.at(size_t(slot)) == 0)
            return false;
        const size_t first = size_t(slot) * size_t(m_sums);
        for (int i = 0; i < m_sums; ++i) {
            const size_t at = first + size_t(i);
            values[i] = m_valued.at(at) && m_counts.at(at) != 0
                            ? QVariant::fromValue(Money::fromRaw(m_values.at(at)))
                            : QVariant();
        }
        return true;
    }

private:
    // Numbers below this are found through a flat index (the generator hands them out from 1
    // on; a hash lookup per row of a month's 131,552 cost more than the row's other work), at
    // most 16 MB of it; the rest through a hash.
    static constexpr qint64 Flat_Numbers = qint64(1) << 22;

    qint64 find(qint64 number) const {
        if (number >= 0 && number < Flat_Numbers)
            return size_t(number) < m_flat.size() ? m_flat[size_t(number)] : -1;
        return m_at.value(number, -1);
    }
    // The number's place in the arrays, made when it is new.
    size_t slotOf(qint64 number) {
        qint64 slot = find(number);
        if (slot >= 0)
            return size_t(slot);
        slot = qint64(m_numbers.size());
        if (number >= 0 && number < Flat_Numbers) {
            if (size_t(number) >= m_flat.size())
                m_flat.resize(std::min(std::max(size_t(number) + 1, m_flat.size() * 2), size_t(Flat_Numbers)),
                              -1);
            m_flat[size_t(number)] = qint32(slot);
        } else {
            m_at.insert(number, slot);
        }
        m_numbers.push_back(number);
        m_lines.push_back(0);
        m_values.resize(m_values.size() + size_t(m_sums));
        m_counts.resize(m_counts.size() + size_t(m_sums));
        m_valued.resize(m_valued.size() + size_t(m_sums));
        return size_t(slot);
    }

    int m_sums;
    std::vector<qint32> m_flat;
    QHash<qint64, qint64> m_at;
    std::vector<qint64> m_numbers, m_lines, m_values, m_counts;
    std::vector<char> m_valued;
};

// The months wholly in the range that have a pack of their folded rows (ItemSaleMonths), by
// their first day.
std::set<QDate> packedMonths(const Database& db, const Filter& f) {
    std::set<QDate> months;
    if (!f.min || !ItemSaleMonths::Exists(db))
        return months;
    QVariantList values{*f.min};
    QString sql = u"SELECT YUE FROM "_s + ItemSaleMonths::Table + u" WHERE YUE>=?"_s;
    if (f.max) {
        sql += u" AND YUE<=?"_s;
        values << *f.max;
    }
    for (const QVariant& v : db.column(sql, values)) {
        const QDate month = v.toDate();
        if (!f.max || month.addMonths(1).addDays(-1) <= *f.max)
            months.insert(month);
    }
    return months;
}

// The copy's rows in the date range as rangeRowsStatement gives them, but for the months of
// `packed` their packs and their rows not folded yet, in one snapshot statement (a fold is
// wholly in it or not at all): the number, each summed column, then a pack's month and the
// pack (NULL on the copy's rows).
Statement packedRangeStatement(const NarrowGrouping::Grouping& g, const Filter& f,
                               const std::set<QDate>& packed) {
    QStringList columns, none;
    for (const NarrowGrouping::Sum& sum : g.sums) {
        columns << sum.column;
        none << u"CAST(NULL AS NUMERIC(18,4))"_s;
    }
    const QString rows = u"SELECT PIN_ID,"_s + columns.join(u',') +
                         u",CAST(NULL AS DATE),CAST(NULL AS BLOB SUB_TYPE 0) FROM "_s + ItemSaleLines::Table +
                         u" WHERE "_s;
    QStringList parts;
    QVariantList values;
    // From `from` (the range's start, packed months lie within it) up to the next packed month,
    // then each run of packed months' unfolded rows.
    QDate from = *f.min;
    for (auto it = packed.cbegin(); it != packed.cend();) {
        const QDate start = *it;
        QDate end = start.addMonths(1);
        for (++it; it != packed.cend() && *it == end; ++it)
            end = end.addMonths(1);
        if (from < start) {
            parts << rows + u"RI_QI>=? AND RI_QI<?"_s;
            values << from << start;
        }
        parts << rows + u"RI_QI>=? AND RI_QI<? AND HE_BING IS NULL"_s;
        values << start << end;
        from = end;
    }
    if (!f.max || from <= *f.max) {
        parts << rows + (f.max ? u"RI_QI>=? AND RI_QI<=?"_s : u"RI_QI>=?"_s);
        values << from;
        if (f.max)
            values << *f.max;
    }
    QStringList marks(qsizetype(packed.size()), u"?"_s);
    parts << u"SELECT CAST(NULL AS INTEGER),"_s + none.join(u',') + u",YUE,NEI_RONG FROM "_s +
                 ItemSaleMonths::Table + u" WHERE YUE IN ("_s + marks.join(u',') + u')';
    for (const QDate& month : packed)
        values << month;
    return {parts.join(u" UNION ALL "_s), values};
}

// Whether the range reaches back before the copy's first row ("所有" is a range of its own),
// so that its sums are best taken from the totals. In date order, so that the engine walks the
// date index from its start to the first row instead of gathering every earlier row's entry
// first (2,367 pages, 1.8 s, for a search of this month on a cold file of two years' sales).
bool reachesTheFirstRow(const Database& db, const Filter& f) {
    return !f.min ||
           !db.scalar(u"SELECT FIRST 1 1 FROM "_s + ItemSaleLines::Table + u" WHERE RI_QI<? ORDER BY RI_QI"_s,
                      {*f.min})
                .isValid();
}

// The range's sums by number: from the packs of its whole months that have one and the rest of
// its rows of the copy. A pack that is gone by the time the statement reads (a line of its month
// changed) or cannot be read is left out and the statement read again.
Summed rangeSums(const Database& db, const NarrowGrouping::Grouping& g, const Filter& f) {
    std::vector<int> columns;
    for (const NarrowGrouping::Sum& sum : g.sums)
        columns.push_back(int(ItemSaleLines::Summed_Columns().indexOf(sum.column)));
    const int pack = 1 + int(g.sums.size());
    std::set<QDate> packed = packedMonths(db, f);
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3)
            packed.clear();
        Summed byNumber(int(g.sums.size()));
        const Statement statement =
            packed.empty() ? rangeRowsStatement(g, f) : packedRangeStatement(g, f, packed);
        IscRows rows(db, statement.sql, statement.values, !packed.empty());
        std::set<QDate> read;
        while (rows.next()) {
            if (packed.empty() || rows.isNull(pack + 1)) {
                byNumber.addLine(rows);
                continue;
            }
            const bool unpacked = ItemSaleMonths::Unpack(
                rows.blob(pack + 1), [&](const ItemSaleMonths::Entry& e) { byNumber.addPacked(e, columns); });
            if (unpacked)
                read.insert(rows.date(pack));
        }
        if (read == packed)
            return byNumber;
        packed = read;
    }
}

}  // namespace

bool Applies(const Database& db, const NarrowGrouping::Grouping& g, const NarrowGrouping::Source& source) {
    if (g.table != u"XIAO_SHOU_BIAO"_s || !filterOf(source))
        return false;
    for (const NarrowGrouping::Key& k : g.keys) {
        if (!ItemSaleLines::Numbered_Columns().contains(k.column))
            return false;
    }
    for (const NarrowGrouping::Sum& s : g.sums) {
        if (!ItemSaleLines::Summed_Columns().contains(s.column))
            return false;
    }
    // The copy and its totals hold part of the lines while another till's upgrade fills them.
    return ItemSaleLines::Exists(db) && !SoldLinesFill::Pending(db, ItemSaleLines::Table);
}

TableQuery::ReadRows Read(const Database& db, const NarrowGrouping::Grouping& g,
                          const NarrowGrouping::Source& source, const QString& sortKey,
                          std::optional<qint64> first) {
    const std::optional<Filter> filter = filterOf(source);
    if (!filter)
        throw DbError(u"查询条件无效。"_s, QSqlError());
    const int keys = int(g.keys.size());
    const int sums = int(g.sums.size());
    const auto sumsAt = [&](const IscRows& rows, int at, QVariant* values) {
        for (int i = 0; i < sums; ++i)
            values[i] = rows.isNull(at + i) ? QVariant() : QVariant::fromValue(rows.money(at + i));
    };
    // Numbers with the same texts as the engine compares them (the same item sold in two shops,
    // or numbered twice by two tills at once) are one row.
    NarrowGrouping::Groups groups;
    // The numbers' texts kept on the connection, unless texts are filtered on: those the engine
    // compares in the statement that reads them.
    QStringList keyColumns;
    for (const NarrowGrouping::Key& k : g.keys)
        keyColumns << k.column;
    const bool keepTexts = filter->columns.isEmpty();
    ItemNumberTexts texts =
        keepTexts ? ItemNumberTexts::Take(db, keyColumns) : ItemNumberTexts(db, keyColumns);
    const auto keep = qScopeGuard([&] {
        if (keepTexts)
            ItemNumberTexts::Keep(std::move(texts));
    });

    if (!reachesTheFirstRow(db, *filter)) {
        if (!keepTexts || (texts.size() == 0 && !ItemNumberPacks::Exists(db))) {
            // Each number's texts looked up beside its sums (and kept for the next searches).
            const Statement statement = joinedStatement(g, *filter);
            IscRows rows(db, statement.sql, statement.values);
            while (rows.next()) {
                const NarrowGrouping::Row* keyed =
                    rows.isNull(0) ? nullptr : &texts.add(rows.integer(0), rows, 1);
                NarrowGrouping::Row row = numberRow(keyed, keys, sums);
                sumsAt(rows, 1 + keys, row.values.data() + keys);
                groups.add(std::move(row), keys);
            }
            return NarrowGrouping::Ordered(g, std::move(groups.rows), sortKey, first);
        }
        // The sums by number, then the texts of the numbers not kept yet (mostly from their
        // packed runs: read in order, they cost a cold search far fewer pages than looking each
        // number up).
        Summed byNumber = rangeSums(db, g, *filter);
        const Statement range = rangeTextsStatement(g, *filter);
        texts.readMissing(db, byNumber.numbers(), range.sql, range.values);
        groups.rows.reserve(byNumber.size());
        groups.byHash.reserve(byNumber.size());
        for (const qint64 number : byNumber.numbers()) {
            NarrowGrouping::Row row = numberRow(texts.find(number), keys, sums);
            if (byNumber.into(number, row.values.data() + keys))
                groups.add(std::move(row), keys);
        }
        return NarrowGrouping::Ordered(g, std::move(groups.rows), sortKey, first);
    }

    // From the first sales: the sums of every number, then the texts of every number in one
    // pass over them (looking each number's texts up one by one reads the numbers' pages over
    // and over), or those not kept yet; read after the sums, they include those of every number
    // summed.
    Summed byNumber(sums);
    const auto sumUp = [&] {
        const Statement statement = totalsStatement(g, *filter);
        IscRows rows(db, statement.sql, statement.values, true);
        while (rows.next())
            byNumber.add(rows);
    };
    const QString allTexts = u"SELECT I.ID,"_s + textList(g) + u" FROM "_s + ItemSaleLines::Item_Table +
                             u" I"_s + textCondition(*filter);
    // The first time on the connection, every number's texts are read on a connection of their
    // own at the same time as the sums (they take about as long).
    if (keepTexts && !texts.whole())
        ParallelRead::Run_Beside(
            db, sumUp, [&](const Database& other) { texts.readAll(other, allTexts + u" WHERE I.ID>?"_s); });
    else
        sumUp();
    groups.rows.reserve(byNumber.size());
    groups.byHash.reserve(byNumber.size());
    if (keepTexts) {
        texts.readMissing(db, byNumber.numbers(), allTexts, {});
        for (const qint64 number : byNumber.numbers()) {
            NarrowGrouping::Row row = numberRow(texts.find(number), keys, sums);
            if (byNumber.into(number, row.values.data() + keys))
                groups.add(std::move(row), keys);
        }
        return NarrowGrouping::Ordered(g, std::move(groups.rows), sortKey, first);
    }
    IscRows rows(db, allTexts, filter->values);
    while (rows.next()) {
        QVector<QVariant> values(keys + sums);
        if (!byNumber.into(rows.integer(0), values.data() + keys))
            continue;
        for (int i = 0; i < keys; ++i) {
            if (!rows.isNull(1 + i))
                values[i] = rows.sharedText(1 + i);
        }
        groups.add(NarrowGrouping::Keyed_Row(std::move(values), keys), keys);
    }
    return NarrowGrouping::Ordered(g, std::move(groups.rows), sortKey, first);
}

}  // namespace ItemSaleRows
