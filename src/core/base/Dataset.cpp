/*
 * Converts field values between text and typed variants, and keeps rows in memory. fieldFromText
 * and fieldToText use the same formats for dates and times, so a date written by one is read by
 * the other; a change to one side needs the same change to the other. Appended rows are brought to
 * the field count and offered to the beforePost hook before they are stored.
 */
#include "core/base/Dataset.h"

#include "core/base/Formats.h"
#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"

#include <QDateTime>

// The first match wins when names differ only in case; -1 when there is none.
int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The result counts only when true is returned: on failure *out may be left untouched, or hold 0
// or an invalid date.
bool fieldFromText(FieldKind kind, const QString& text, QVariant* out) {
    // Empty text is NULL for every kind but Text, where it stays an empty string.
    if (text.isEmpty() && kind != FieldKind::Text) {
        *out = QVariant();
        return true;
    }
    bool ok = true;
    switch (kind) {
        case FieldKind::Text:
        case FieldKind::Blob:
            *out = text;
            return true;
        // Numbers read as a number box reads them, also in the forms shops copy ("1,280.00",
        // "¥5", full-width digits); an exponent, "inf" or "nan" is no number.
        case FieldKind::Integer: {
            qlonglong n = text.toLongLong(&ok);
            if (!ok) {
                // "1,280.00" fails toLongLong but equals itself rounded to no decimals, so it
                // gives 1280; "1.5" rounds to another value and is refused.
                const std::optional<Money> m = Read_Number_Text(text);
                ok = m && m->rounded(0) == *m;
                n = ok ? m->raw() / Money::Scale : 0;
            }
            *out = n;
            return ok;
        }
        case FieldKind::Float: {
            // A plain decimal keeps every digit it has.
            if (Money::parse(text)) {
                *out = text.toDouble();
                return true;
            }
            // Reached only by forms Money::parse refuses; above, that call merely tests the text
            // and the double comes from the text itself.
            const std::optional<Money> m = Read_Number_Text(text);
            *out = m ? m->toDouble() : 0.0;
            return m.has_value();
        }
        case FieldKind::Currency: {
            const auto m = Read_Number_Text(text);
            if (!m)
                return false;
            *out = QVariant::fromValue(*m);
            return true;
        }
        case FieldKind::Boolean: {
            // Takes the True and False that fieldToText writes, in any case, and 1 or 0; other
            // words are refused.
            const QString t = text.trimmed().toLower();
            if (t == u"true" || t == u"1")
                *out = true;
            else if (t == u"false" || t == u"0")
                *out = false;
            else
                return false;
            return true;
        }
        case FieldKind::DateTime: {
            // A date alone is taken as midnight: "2024-03-05" becomes 2024-03-05 00:00:00. If that
            // fails too, the value is invalid and false is returned.
            QDateTime dt = QDateTime::fromString(text, Formats::Date_Time);
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text, Formats::Short_Date), QTime(0, 0));
            *out = dt;
            return dt.isValid();
        }
        case FieldKind::Date: {
            const QDate d = QDate::fromString(text, Formats::Short_Date);
            *out = d;
            return d.isValid();
        }
        case FieldKind::Time: {
            const QTime t = QTime::fromString(text, Formats::Long_Time);
            *out = t;
            return t.isValid();
        }
    }
    return false;
}

QString fieldToText(FieldKind kind, const QVariant& value) {
    // NULL becomes empty text, which fieldFromText turns back into NULL except for Text fields.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
        case FieldKind::Boolean:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldKind::Currency:
            // Only a variant that really holds Money is taken as it is; other numbers go through
            // double and then Money, so both print alike.
            if (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>())
                return value.value<Money>().toFixedString();
            return Money::fromDouble(value.toDouble()).toFixedString();
        case FieldKind::DateTime:
            return value.toDateTime().toString(Formats::Date_Time);
        case FieldKind::Date:
            return value.toDate().toString(Formats::Short_Date);
        case FieldKind::Time:
            return value.toTime().toString(Formats::Long_Time);
        case FieldKind::Float:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
            return QString::number(value.toDouble(), 'g', 15);
        default:
            return value.toString();
    }
}

QVector<FieldDef> Text_Fields(const QStringList& names) {
    QVector<FieldDef> fields;
    for (const QString& name : names) {
        FieldDef f;
        f.name = name;
        fields << f;
    }
    return fields;
}

MemDataset::MemDataset(QVector<FieldDef> fields) : m_fields(std::move(fields)) {}

QString MemDataset::appendRow(const QVector<QVariant>& values) {
    QVector<QVariant> row = values;
    // A short row is filled up with NULLs and a long one cut, so that value() finds an entry for
    // each field. This comes before the hook, which therefore sees the row as it will be stored.
    row.resize(m_fields.size());
    if (beforePost) {
        const QString refused = beforePost(row);
        // A refused row is not stored, and the hook's text goes back to the caller as the error.
        if (!refused.isEmpty())
            return refused;
    }
    m_rows.append(row);
    return QString();
}
