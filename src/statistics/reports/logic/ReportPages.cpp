/*
 * Turns the description of one statistics page, together with what its filter inputs hold, into a
 * search statement, its rows and the texts shown or printed from them. Page_Statement builds the
 * statement. The list then gets its reader from Row_Reader, while Page_Rows fetches the complete
 * result at once; both choose the same reading path for a given page and statement. The sort key
 * travels beside the statement because the grouped and summarised paths write their own ordering,
 * so it must come from Sort_Key with the same page and values. Page_Totals, Status_Text and
 * Report_Memos work afterwards on rows or texts already fetched.
 */
#include "statistics/reports/logic/ReportPages.h"

#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SalesDaySummary.h"
#include "core/db/SoldLinesFill.h"
#include "statistics/history/logic/HistoryList.h"
#include "statistics/reports/logic/ItemSaleRows.h"
#include "statistics/reports/logic/PagePortions.h"

using namespace Qt::StringLiterals;

namespace ReportPages {

// Built on the first call and shared from then on. The entries are texts because Page_Statement
// passes on the count input's shown text, not an entry number.
const QStringList& Count_Items() {
    static const QStringList items{u"所有"_s, u"10"_s,  u"20"_s,  u"30"_s,  u"40"_s,
                                   u"50"_s,   u"60"_s,  u"70"_s,  u"80"_s,  u"90"_s,
                                   u"100"_s,  u"200"_s, u"300"_s, u"500"_s, u"1000"_s};
    return items;
}

SearchClauses::Statement Page_Statement(const Page& page, const FilterValues& values) {
    SearchClauses::Search search;
    // A page without a kind input uses template 0. So does one whose input has no entry chosen
    // (-1) or an entry beyond the templates: with two templates, entry 1 takes the second and
    // entry 2 falls back to the first.
    const int kind = page.kindInput.isEmpty() ? 0 : values.indexes.value(page.kindInput, -1);
    search.whereTemplate =
        page.whereTemplates.value(kind >= 0 && kind < page.whereTemplates.size() ? kind : 0);
    search.upperCaseTemplate = page.upperCaseTemplate;
    for (const Clause& c : page.clauses)
        search.filters.append({c.text, c.parameter, values.texts.value(c.input)});
    search.cleanUps = QList<std::pair<QString, QString>>(page.cleanUps.cbegin(), page.cleanUps.cend());
    search.selectList = page.selectList;
    // No key when the sort input has no entry chosen: the statement then fails as it stands.
    search.tail = page.tail + Sort_Key(page, values);
    search.countText = values.texts.value(page.countInput);
    search.minDate = values.min;
    search.maxDate = values.max;
    return SearchClauses::Build(search);
}

QString Sort_Key(const Page& page, const FilterValues& values) {
    // An unknown input gives -1, and QStringList::value answers an index out of range with an
    // empty string, so nothing here can read past the keys.
    return page.sortInput.isEmpty() ? QString()
                                    : page.sortKeys.value(values.indexes.value(page.sortInput, -1));
}

// The range goes in front of the existing condition, so its two placeholders precede those of the
// WHERE. "select * FROM T WHERE (A=1) ORDER BY ID" becomes "select * FROM T WHERE ID>=? AND ID<=?
// AND (A=1) ORDER BY ID"; without a WHERE, one is inserted before the ORDER BY.
QString Id_Range_Statement(const QString& sql, const QString& table) {
    const QString from = u" FROM "_s + table;
    const qsizetype at = sql.indexOf(from, 0, Qt::CaseInsensitive);
    qsizetype rest = at + from.size();
    // The table name must end the text or be followed by a blank, otherwise a search for T would
    // also accept T2 or the list "T,U".
    if (at < 0 || (rest < sql.size() && !sql.at(rest).isSpace()))
        return {};
    while (rest < sql.size() && sql.at(rest).isSpace())
        ++rest;
    const QStringView tail = QStringView(sql).sliced(rest);
    static const QString range = u"ID>=? AND ID<=?"_s;
    if (!tail.startsWith(u"WHERE", Qt::CaseInsensitive))
        return tail.isEmpty() || tail.startsWith(u"ORDER BY", Qt::CaseInsensitive)
                   ? sql.left(at + from.size()) + u" WHERE "_s + range + u' ' + tail
                   : QString();
    // The condition must be one bracketed group followed by nothing but the order.
    qsizetype open = rest + 5;
    while (open < sql.size() && sql.at(open).isSpace())
        ++open;
    if (open >= sql.size() || sql.at(open) != u'(')
        return {};
    // Finds the bracket that closes the first one, counting nested pairs. For "(A) OR (B)" it
    // stops after A, and the leftover "OR (B)" makes the check below refuse the statement: with
    // the range put in front, B would escape it.
    int depth = 0;
    qsizetype close = open;
    for (; close < sql.size(); ++close) {
        if (sql.at(close) == u'(')
            ++depth;
        else if (sql.at(close) == u')' && --depth == 0)
            break;
    }
    // When the bracket never closes, close equals the text's size, and qMin keeps the slice within
    // bounds until the next check returns empty.
    const QStringView after = QStringView(sql).sliced(qMin(close + 1, sql.size())).trimmed();
    if (close >= sql.size() || !(after.isEmpty() || after.startsWith(u"ORDER BY", Qt::CaseInsensitive)))
        return {};
    return sql.left(open) + range + u" AND "_s + sql.sliced(open);
}

namespace {

// The rows of a page over the sold lines from the kept day summary, folded first when it has
// unfolded rows of past days. A fold that fails (another till folding the same days) changes
// nothing: the rows are read unfolded and the next search folds. While the summary is not
// filled yet (another till's upgrade fills it), the statement reads the lines.
TableQuery::ReadRows summaryRows(Database& db, const Page& page, const SearchClauses::Statement& statement,
                                 const QString& sortKey) {
    if (!SoldLinesFill::Filled(db, SalesDaySummary::Table))
        return TableQuery::Read_Rows(db, statement.sql, statement.values);
    // Inside an open transaction no fold is tried; the rows are read with whatever has been folded
    // so far.
    if (db.transactionDepth() == 0) {
        try {
            SalesDaySummary::Fold_Past_Days(db);
        } catch (const DbError& e) {
            qWarning("Day summary not folded: %s", qPrintable(e.message()));
        }
    }
    // The statement's WHERE goes into the inner grouping, while its first clause and the order
    // apply to the finished groups, so a record count limits groups and not lines. A page without
    // a sort input is ordered by the summary key.
    const QString sql = u"select"_s + statement.firstClause + page.summaryList + u" FROM ("_s +
                        SalesDaySummary::Grouped_Sums(page.summaryKey, statement.where) + u") order by "_s +
                        (page.sortInput.isEmpty() ? page.summaryKey : sortKey);
    return TableQuery::Read_Rows(db, sql, statement.values);
}

TableQuery::ReadRows readRows(Database& db, const Page& page, const SearchClauses::Statement& statement,
                              const QString& sortKey) {
    // The order of these tests matters: a page with a grouping never reaches the summary, and the
    // narrow copy of the lines is asked before the general grouping because it serves the same
    // grouping.
    const NarrowGrouping::Source source{statement.where, statement.names, statement.values};
    if (page.grouping && page.itemSaleLines && ItemSaleRows::Applies(db, *page.grouping, source))
        return ItemSaleRows::Read(db, *page.grouping, source, sortKey, statement.first);
    if (page.grouping)
        return NarrowGrouping::Read(db, *page.grouping, source, sortKey, statement.first);
    if (!page.summaryKey.isEmpty())
        return summaryRows(db, page, statement, sortKey);
    return TableQuery::Read_Rows(db, statement.sql, statement.values);
}

// The window's first rows and its source.
TableQuery::ReadRows windowRows(Database& db, const Page& page, const SearchClauses::Statement& statement,
                                const QString& sortKey, int portion) {
    // The source is shared with the result, so it outlives this call and can deliver the portions
    // after the first.
    auto source = std::make_shared<PagePortions>(db, page, statement, sortKey);
    TableQuery::ReadRows read = source->first(portion);
    read.source = std::move(source);
    return read;
}

}  // namespace

// The statement and sort key are copied into the reader but the page is held by reference, so the
// page must outlive the reader. The reader ignores the SQL and values handed to it and uses the
// captured statement.
TableQuery::RowReader Row_Reader(const Page& page, const SearchClauses::Statement& statement,
                                 const QString& sortKey, int portion) {
    if (PagePortions::Applies(page, statement)) {
        return [&page, statement, sortKey, portion](Database& db, const QString&, const QVariantList&) {
            return windowRows(db, page, statement, sortKey, portion);
        };
    }
    if (!page.grouping && page.summaryKey.isEmpty())
        return {};
    return [&page, statement, sortKey](Database& db, const QString&, const QVariantList&) {
        return readRows(db, page, statement, sortKey);
    };
}

TableQuery::ReadRows Page_Rows(Database& db, const Page& page, const SearchClauses::Statement& statement,
                               const QString& sortKey, int portion) {
    if (!PagePortions::Applies(page, statement))
        return readRows(db, page, statement, sortKey);
    TableQuery::ReadRows read = windowRows(db, page, statement, sortKey, portion);
    // Each portion continues after the last row held so far, whose address is taken anew on every
    // pass because appending may move the rows. Only an empty portion ends the loop; a short one
    // leads to one more read.
    for (;;) {
        QVector<RowSource::Row> next =
            read.source->after(read.rows.isEmpty() ? nullptr : &read.rows.last(), portion);
        if (next.isEmpty())
            break;
        read.rows += std::move(next);
    }
    return read;
}

QVector<Money> Page_Totals(const Page& page, const Dataset& rows) {
    // Each total's fields once, then one pass over the rows (a long list's rows lie all over
    // memory: a pass per field read them again and again).
    QVector<QVector<int>> fields;
    for (const Total& t : page.totals) {
        QVector<int> at;
        for (const QString& field : t.fields) {
            // A field the rows do not have is left out, so a total with none of its fields present
            // stays 0.
            if (const int f = rows.fieldIndex(field); f >= 0)
                at << f;
        }
        fields << at;
    }
    // The sums keep the order of page.totals, on which Report_Memos relies when it pairs texts
    // with totals by position. A total over two fields holding 10.00 and 2.50 in a single row
    // gives 12.50.
    QVector<Money> sums(fields.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (qsizetype t = 0; t < fields.size(); ++t) {
            for (const int f : fields.at(t))
                sums[t] += toMoney(rows.value(r, f));
        }
    }
    return sums;
}

QString Status_Text(const Page& page, const Dataset& rows, int row) {
    QStringList items;
    for (const StatusItem& item : page.status)
        items << item.label + HistoryList::Field_Text(rows, row, item.field);
    // The closing blanks are added even when the page has no status items.
    return items.join(u"  "_s) + (page.statusEndsWithBlanks ? u"  "_s : QString());
}

QVector<Memo> Report_Memos(const Page& page, const QStringList& totalTexts, const QString& minText,
                           const QString& maxText) {
    QVector<Memo> memos = page.headings;
    // [Date] and [Time] go into the memo as written; nothing here replaces them.
    memos << Memo{u"Memo_Title"_s, page.reportTitle} << Memo{u"MemoDateTime"_s, u"打印时间: [Date] [Time]"_s}
          << Memo{u"MemoPage"_s, page.pageMemo};
    if (!page.rangeMemoPrefix.isEmpty())
        memos << Memo{u"Memo_RI_QI_FAN_WEI"_s,
                      page.rangeMemoPrefix + minText + page.rangeSeparator + maxText};
    // Totals without a memo are skipped but still use up their position, so totalTexts needs an
    // entry for them too. A list that is too short prints the caption alone.
    for (int i = 0; i < page.totals.size(); ++i) {
        const Total& t = page.totals.at(i);
        if (!t.memo.isEmpty())
            memos << Memo{t.memo, t.caption + totalTexts.value(i)};
    }
    return memos;
}

}  // namespace ReportPages
