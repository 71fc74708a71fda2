#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <utility>

// The statement of a search over a date range with pick-list filters and a record count:
// a WHERE template holds every clause; the clause of each filter set to all values is cut
// out, the clean-ups tidy what remains, and only the placeholders left are bound.
namespace SearchClauses {

// The message when the record count is not a whole number; the search does not run.
inline const QString Count_Not_Whole = QStringLiteral("条数必须是整数。");

// A filter's text means "no filter" when it is blank or contains "所有" anywhere.
bool Unfiltered(const QString& text);

// An optional clause: its exact text in the template ("AND LEI_BIE=:LEI_BIE"), the
// placeholder it binds and the filter's text.
struct Filter {
    QString clause;
    QString parameter;
    QString text;
};

struct Search {
    QString whereTemplate;
    // Upper-case the template before the filters are applied.
    bool upperCaseTemplate = false;
    // In the order of the template.
    QList<Filter> filters;
    // Replacements applied in order after the filters, each for every occurrence, ignoring case.
    QList<std::pair<QString, QString>> cleanUps;
    // What stands between the First clause and the WHERE text ("TIAO_MA,...FROM XIAO_SHOU_BIAO ").
    QString selectList;
    // What follows the WHERE text ("GROUP BY ... order by SHU_LIANG DESC").
    QString tail;
    // The record-count text; blank or "所有" gives no First clause.
    QString countText;
    // The range bound to MIN_RI_QI and MAX_RI_QI; an invalid date takes the fallback.
    QDate minDate;
    QDate maxDate;
    QDate minFallback;  // 1999-01-01 when not set
    QDate maxFallback;  // 9999-12-31 when not set
};

struct Statement {
    QString sql;
    // The WHERE text as it stands in the statement, framed by one blank on each side.
    QString where;
    // The First clause: " " or " First N ".
    QString firstClause;
    std::optional<qint64> first;
    // The placeholders of the WHERE text in the order they occur, and their values.
    QStringList names;
    QVariantList values;
    // Not empty when the search must not run (the message to show).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

Statement Build(const Search& search);

// " " for a blank count or one containing "所有", else " First N "; nothing when the text is
// not a whole number.
std::optional<QString> First_Clause(const QString& countText, std::optional<qint64>* count = nullptr);

}  // namespace SearchClauses
