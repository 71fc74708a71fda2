/*
 * Turns a search into one SQL text and the values that go with its placeholders. The WHERE
 * template is cut down first and the placeholders are collected from what is left, so names and
 * values follow the final text. Filter texts and dates travel as values; of the count, only the
 * parsed number is written into the SQL.
 */
#include "statistics/query/SearchClauses.h"

#include "core/logic/DateRangePresets.h"

#include <QRegularExpression>

#include <limits>

namespace SearchClauses {

bool Unfiltered(const QString& text) {
    return text.trimmed().isEmpty() || text.contains(u"所有");
}

std::optional<QString> First_Clause(const QString& countText, std::optional<qint64>* count) {
    // Cleared up front, so a blank or refused count never leaves an earlier value behind.
    if (count)
        count->reset();
    const QString trimmed = countText.trimmed();
    if (trimmed.isEmpty() || countText.contains(u"所有"))
        return QStringLiteral(" ");
    // Only ASCII digits: what reaches the statement is the number read, never the text typed.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    // The conversion fails beyond 64 bits; the second test refuses anything above 2147483647.
    if (!ok || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    if (count)
        *count = n;
    // Leading zeros vanish here: "007" gives " First 7 ".
    return QStringLiteral(" First ") + QString::number(n) + u' ';
}

namespace {

QVariant parameterValue(const Search& search, const QString& name) {
    if (name.compare(u"MIN_RI_QI", Qt::CaseInsensitive) == 0) {
        if (search.minDate.isValid())
            return search.minDate;
        return search.minFallback.isValid() ? search.minFallback : DateRangePresets::Min_Date();
    }
    if (name.compare(u"MAX_RI_QI", Qt::CaseInsensitive) == 0) {
        if (search.maxDate.isValid())
            return search.maxDate;
        return search.maxFallback.isValid() ? search.maxFallback : DateRangePresets::Max_Date();
    }
    for (const Filter& f : search.filters) {
        if (f.parameter.compare(name, Qt::CaseInsensitive) == 0)
            return f.text.trimmed();
    }
    // A placeholder no filter names still gets a null value, keeping values in step with names.
    return QVariant();
}

}  // namespace

Statement Build(const Search& search) {
    Statement s;
    const auto first = First_Clause(search.countText, &s.first);
    if (!first) {
        s.error = Count_Not_Whole;
        return s;
    }
    s.firstClause = *first;
    QString where = search.upperCaseTemplate ? search.whereTemplate.toUpper() : search.whereTemplate;
    for (const Filter& f : search.filters) {
        // Case is ignored because the template may have just been upper-cased while the clause was
        // not.
        if (Unfiltered(f.text))
            where.remove(f.clause, Qt::CaseInsensitive);
    }
    for (const auto& [from, to] : search.cleanUps)
        where.replace(from, to, Qt::CaseInsensitive);
    s.where = u' ' + where.trimmed() + u' ';
    s.sql = QStringLiteral("select") + s.firstClause + search.selectList + s.where + search.tail;
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
    // A name occurring twice is listed twice, one value per occurrence.
    for (auto it = placeholder.globalMatch(s.where); it.hasNext();) {
        const QString name = it.next().captured(1);
        s.names << name;
        s.values << parameterValue(search, name);
    }
    return s;
}

}  // namespace SearchClauses
