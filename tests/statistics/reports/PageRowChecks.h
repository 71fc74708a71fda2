#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "statistics/reports/logic/ReportPages.h"

#include <QDate>
#include <QHash>
#include <QStringList>

// Searches of the statistics pages compared with the statements as written: the rows a page's
// reader (kept summaries, narrow grouping) gives against the statement's own.
namespace PageRowChecks {

// A page's inputs at their all entries and first choices, over a range (invalid dates: all).
inline ReportPages::FilterValues inputs(int page, const QDate& min, const QDate& max,
                                        const QHash<QString, QString>& texts = {},
                                        const QHash<QString, int>& indexes = {}) {
    ReportPages::FilterValues v;
    for (const ReportPages::Input& i : ReportPages::Pages().at(page).inputs) {
        v.texts.insert(i.name,
                       texts.value(i.name, i.kind == ReportPages::Input::Kind::Count ? QStringLiteral("所有")
                                                                                     : i.allEntry));
        v.indexes.insert(i.name, indexes.value(i.name, 0));
    }
    v.min = min;
    v.max = max;
    return v;
}

struct Check {
    QString name;
    int page;
    ReportPages::FilterValues values;
};

// A value as compared: amounts to four decimals, dates ISO, texts as the engine compares them
// (trailing blanks do not count).
inline QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString(4);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    QString t = v.toString();
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

inline QStringList rowTexts(const TableQuery::ReadRows& read) {
    QStringList out;
    for (const QVector<QVariant>& row : read.rows) {
        QStringList cells;
        for (const QVariant& c : row)
            cells << cellText(c);
        out << cells.join(u'|');
    }
    return out;
}

// Every check's rows through the page's reader against the statement's own rows: the same
// fields, rows and values; the same order where the sort key decides it (the values of the
// sort key in sequence), the rows of equal keys in any order.
inline QStringList Differences(Database& db, const QVector<Check>& checks) {
    QStringList out;
    for (const Check& c : checks) {
        const ReportPages::Page& p = ReportPages::Pages().at(c.page);
        const SearchClauses::Statement s = ReportPages::Page_Statement(p, c.values);
        const QString sortKey = ReportPages::Sort_Key(p, c.values);
        const TableQuery::ReadRows direct = TableQuery::Read_Rows(db, s.sql, s.values);
        const TableQuery::ReadRows read = ReportPages::Page_Rows(db, p, s, sortKey);
        QStringList names, readNames;
        for (const FieldDef& f : direct.fields)
            names << f.name;
        for (const FieldDef& f : read.fields)
            readNames << f.name;
        QStringList a = rowTexts(direct), b = rowTexts(read);
        const qsizetype sortField = sortKey.isEmpty() ? 0 : names.indexOf(sortKey.section(u' ', 0, 0));
        QStringList aKeys, bKeys;
        for (const QString& r : a)
            aKeys << r.section(u'|', sortField, sortField);
        for (const QString& r : b)
            bKeys << r.section(u'|', sortField, sortField);
        a.sort();
        b.sort();
        if (readNames != names || a != b || aKeys != bKeys)
            out << c.name + QStringLiteral(":\n  statement ") + a.join(QStringLiteral(" / ")) +
                       QStringLiteral("\n  page      ") + b.join(QStringLiteral(" / "));
    }
    return out;
}

}  // namespace PageRowChecks
