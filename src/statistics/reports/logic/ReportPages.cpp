#include "statistics/reports/logic/ReportPages.h"

#include "core/base/Dataset.h"
#include "core/db/Database.h"
#include "statistics/history/logic/HistoryList.h"
#include "statistics/reports/logic/TopItems.h"

using namespace Qt::StringLiterals;

namespace ReportPages {

const QStringList& Count_Items() {
    static const QStringList items{u"所有"_s, u"10"_s,  u"20"_s,  u"30"_s,  u"40"_s,
                                   u"50"_s,   u"60"_s,  u"70"_s,  u"80"_s,  u"90"_s,
                                   u"100"_s,  u"200"_s, u"300"_s, u"500"_s, u"1000"_s};
    return items;
}

SearchClauses::Statement Page_Statement(const Page& page, const FilterValues& values) {
    SearchClauses::Search search;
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
    return page.sortInput.isEmpty() ? QString()
                                    : page.sortKeys.value(values.indexes.value(page.sortInput, -1));
}

TableQuery::RowReader Row_Reader(const Page& page, const SearchClauses::Statement& statement,
                                 const QString& sortKey) {
    if (!page.topItems)
        return {};
    return [where = statement.where, first = statement.first, sortKey](Database& db, const QString&,
                                                                       const QVariantList& values) {
        return TopItems::Read(db, where, values, sortKey, first);
    };
}

TableQuery::ReadRows Page_Rows(const Database& db, const Page& page,
                               const SearchClauses::Statement& statement, const QString& sortKey) {
    if (page.topItems)
        return TopItems::Read(db, statement.where, statement.values, sortKey, statement.first);
    return TableQuery::Read_Rows(db, statement.sql, statement.values);
}

QVector<Money> Page_Totals(const Page& page, const Dataset& rows) {
    QVector<Money> sums;
    for (const Total& t : page.totals) {
        Money sum;
        for (const QString& field : t.fields) {
            const int f = rows.fieldIndex(field);
            if (f < 0)
                continue;
            for (int r = 0; r < rows.rowCount(); ++r)
                sum += toMoney(rows.value(r, f));
        }
        sums << sum;
    }
    return sums;
}

QString Status_Text(const Page& page, const Dataset& rows, int row) {
    QStringList items;
    for (const StatusItem& item : page.status)
        items << item.label + HistoryList::Field_Text(rows, row, item.field);
    return items.join(u"  "_s) + (page.statusEndsWithBlanks ? u"  "_s : QString());
}

QVector<Memo> Report_Memos(const Page& page, const QStringList& totalTexts, const QString& minText,
                           const QString& maxText) {
    QVector<Memo> memos = page.headings;
    memos << Memo{u"Memo_Title"_s, page.reportTitle} << Memo{u"MemoDateTime"_s, u"打印时间: [Date] [Time]"_s}
          << Memo{u"MemoPage"_s, page.pageMemo};
    if (!page.rangeMemoPrefix.isEmpty())
        memos << Memo{u"Memo_RI_QI_FAN_WEI"_s,
                      page.rangeMemoPrefix + minText + page.rangeSeparator + maxText};
    for (int i = 0; i < page.totals.size(); ++i) {
        const Total& t = page.totals.at(i);
        if (!t.memo.isEmpty())
            memos << Memo{t.memo, t.caption + totalTexts.value(i)};
    }
    return memos;
}

}  // namespace ReportPages
