/*
 * Turns a typed text into an equality test over a list's columns, once as SQL and once in code.
 * Build and Matches both ask valueFor what the text stands for in a column's kind, so a column the
 * text does not fit is skipped alike in both. Build then adds one comparison with a bound value
 * per remaining column, while Matches passes the value to equal.
 */
#include "statistics/daily/logic/LineFilter.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/db/Database.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace LineFilter {

namespace {

// Drops only the space character: "ab  " equals "ab", while a leading blank or a trailing tab
// still counts.
QString withoutTrailingBlanks(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    return s.left(end);
}

// The value the text stands for in a column of this kind; nothing when it cannot stand for one.
std::optional<QVariant> valueFor(const FieldDef& f, const QString& text) {
    const QString t = text.trimmed();
    switch (f.kind) {
        case FieldKind::Text:
            // The untrimmed text is measured and kept, unlike in the other kinds; a length of 0 or
            // less sets no limit.
            if (f.length > 0 && text.size() > f.length)
                return std::nullopt;
            return QVariant(text);
        case FieldKind::Integer:
        case FieldKind::Boolean: {
            bool ok = false;
            // The whole text must read as an integer: "12" gives 12, while "12.5" leaves the
            // column out.
            const qlonglong n = t.toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
        }
        case FieldKind::Currency:
        case FieldKind::Float: {
            const auto m = Money::parse(t);
            return m ? std::optional<QVariant>(QVariant::fromValue(*m)) : std::nullopt;
        }
        case FieldKind::Date: {
            const QDate d = QDate::fromString(t, Formats::Short_Date);
            return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
        }
        case FieldKind::DateTime: {
            const QDateTime d = QDateTime::fromString(t, Formats::Date_Time);
            return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
        }
        case FieldKind::Time: {
            const QTime d = QTime::fromString(t, Formats::Long_Time);
            return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
        }
        case FieldKind::Blob:
            break;
    }
    return std::nullopt;
}

bool equal(const FieldDef& f, const QVariant& stored, const QVariant& wanted) {
    // NULL equals nothing, as in SQL, where a comparison with NULL is not true.
    if (!stored.isValid() || stored.isNull())
        return false;
    switch (f.kind) {
        case FieldKind::Text:
            return withoutTrailingBlanks(stored.toString()) == withoutTrailingBlanks(wanted.toString());
        case FieldKind::Integer:
        case FieldKind::Boolean:
            return stored.toLongLong() == wanted.toLongLong();
        case FieldKind::Currency:
        case FieldKind::Float:
            return toMoney(stored) == wanted.value<Money>();
        case FieldKind::Date:
            return stored.toDate() == wanted.toDate();
        case FieldKind::DateTime:
            return stored.toDateTime() == wanted.toDateTime();
        case FieldKind::Time:
            return stored.toTime() == wanted.toTime();
        case FieldKind::Blob:
            break;
    }
    return false;
}

}  // namespace

Condition Build(const QVector<FieldDef>& fields, const QString& text) {
    Condition c;
    QStringList parts;
    for (const FieldDef& f : fields) {
        const auto v = valueFor(f, text);
        if (!v)
            continue;
        // Numbered by the conditions built so far, not by the field's index, so mark and position
        // in values agree: with the first field skipped, the second one gets :F0.
        const QString mark = u":F"_s + QString::number(parts.size());
        // Amounts go over as their exact decimal text.
        if (f.kind == FieldKind::Currency || f.kind == FieldKind::Float) {
            parts << f.name + u"=CAST("_s + mark + u" AS NUMERIC(18,4))"_s;
            c.values << v->value<Money>().toFixedString();
        } else {
            parts << f.name + u'=' + mark;
            c.values << *v;
        }
    }
    // With no column left, "1=0" is still a valid condition and finds no row. The parentheses keep
    // the ORs together when the caller joins the text to others with AND.
    c.sql = parts.isEmpty() ? u"1=0"_s : u'(' + parts.join(u" OR "_s) + u')';
    return c;
}

bool Matches(const QVector<FieldDef>& fields, const QVector<QVariant>& row, const QString& text) {
    // Stops at the shorter of the two lists, so a field without a value in the row is not
    // compared.
    for (int i = 0; i < fields.size() && i < row.size(); ++i) {
        const auto v = valueFor(fields.at(i), text);
        if (v && equal(fields.at(i), row.at(i), *v))
            return true;
    }
    return false;
}

}  // namespace LineFilter
