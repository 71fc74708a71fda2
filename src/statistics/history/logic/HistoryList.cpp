/*
 * Holds the helpers the history lists share. Item_Entry, Item_Key and Item_Clause take an item
 * from list entry to SQL condition, and Whole_Days turns dates into a time range. Total_Texts and
 * Field_Text turn result rows into displayed texts, with Average_Price doing the division for
 * totals that have a divisor.
 */
#include "statistics/history/logic/HistoryList.h"

#include "core/base/Dataset.h"
#include "core/base/Formats.h"
#include "core/db/Database.h"

#include <limits>

namespace HistoryList {

QString Item_Entry(const QVariant& id, const QVariant& barcode, const QVariant& name) {
    const QString code = barcode.toString();
    const QString text = name.toString();
    if (code.isEmpty() && text.isEmpty())
        return id.toString();
    return id.toString() + QStringLiteral(" < ") + code + u' ' + text + QStringLiteral(" >");
}

// Undoes Item_Entry: "12 < 690 Tea >" gives "12". The first mark counts, so a "<" inside the name
// does no harm.
QString Item_Key(const QString& text) {
    const qsizetype mark = text.indexOf(u'<');
    return (mark >= 0 ? text.left(mark) : text).trimmed();
}

QString Item_Clause(const QString& key, QVariantList& values) {
    bool whole = false;
    const qlonglong id = key.toLongLong(&whole);
    // A 13-digit barcode such as 6901234567892 is a whole number too large for a 32-bit id, so it
    // is compared as text only.
    if (whole && id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max()) {
        values << id << key << key;
        return QStringLiteral(" and (ID1=? or UPPER(PIN_MING)=UPPER(?) or UPPER(TIAO_MA)=UPPER(?))");
    }
    values << key << key;
    return QStringLiteral(" and (UPPER(PIN_MING)=UPPER(?) or UPPER(TIAO_MA)=UPPER(?))");
}

std::pair<QDateTime, QDateTime> Whole_Days(const QDate& min, const QDate& max) {
    const QDateTime from(min, QTime(0, 0));
    // The last day the database can hold has no day after it: end a moment before midnight.
    const QDateTime before = max.addDays(1).year() > 9999 ? QDateTime(max, QTime(23, 59, 59, 999))
                                                          : QDateTime(max.addDays(1), QTime(0, 0));
    return {from, before};
}

Money Average_Price(Money amount, Money quantity) {
    if (quantity.isZero())
        return Money();
    // Both raw values carry the scale, so dividing them would cancel it; multiplying first keeps
    // four decimals. 10 over 3 gives raw 33333, or 3.3333. The product can exceed 64 bits.
    __int128 scaled = static_cast<__int128>(amount.raw()) * Money::Scale;
    __int128 divisor = quantity.raw();
    if (divisor < 0) {
        scaled = -scaled;
        divisor = -divisor;
    }
    const bool negative = scaled < 0;
    const __int128 magnitude = negative ? -scaled : scaled;
    // Adding half the divisor to the magnitude rounds halves away from zero, alike for both signs.
    const __int128 rounded = (magnitude + divisor / 2) / divisor;
    return Money::fromRaw(static_cast<qint64>(negative ? -rounded : rounded));
}

TotalTexts Total_Texts(const Dataset& rows, const QVector<Total>& totals) {
    auto sum = [&rows](const QString& field) {
        Money total;
        const int f = rows.fieldIndex(field);
        // A field the result does not hold totals 0.
        if (f < 0)
            return total;
        for (int r = 0; r < rows.rowCount(); ++r)
            total += toMoney(rows.value(r, f));
        return total;
    };
    TotalTexts texts;
    for (const Total& t : totals) {
        Money value;
        if (t.field.isEmpty())
            value = Money::fromUnits(rows.rowCount());
        else if (t.divisor.isEmpty())
            value = sum(t.field);
        else
            value = Average_Price(sum(t.field), sum(t.divisor));
        texts.insert(t.edit, value.toString(2));
    }
    return texts;
}

QString Count_Text(int rows, const QString& unit) {
    return QStringLiteral("共 ") + QString::number(rows) + u' ' + unit;
}

QString Field_Text(const Dataset& rows, int row, const QString& field) {
    const int f = rows.fieldIndex(field);
    // Covers an empty list and a row index of -1.
    if (f < 0 || row < 0 || row >= rows.rowCount())
        return QString();
    const FieldDef def = rows.field(f);
    const QVariant v = rows.value(row, f);
    if (def.kind == FieldKind::Currency || def.kind == FieldKind::Float)
        return toMoney(v).toString(2);
    return fieldToText(def.kind, v);
}

}  // namespace HistoryList
