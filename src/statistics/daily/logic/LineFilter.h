#pragma once

#include "core/base/Dataset.h"

#include <QString>
#include <QVariantList>
#include <QVector>

// The content search of the all-lines list ("查找内容"): a line stays when one of its columns
// equals the typed text. A text column compares as the database compares texts (trailing
// blanks do not count) and is skipped when it cannot hold the text; a number, amount, date or
// time column compares by value when the text reads as one (dates and times as the list shows
// them). The text is only ever a bound value.
namespace LineFilter {

struct Condition {
    QString sql;  // "(A=:F0 OR B=:F1 ...)", or "1=0" when no column can equal the text
    QVariantList values;
};

// The condition over the list's fields (their kinds and lengths) for the database.
Condition Build(const QVector<FieldDef>& fields, const QString& text);
// The same rule for a row in code.
bool Matches(const QVector<FieldDef>& fields, const QVector<QVariant>& row, const QString& text);

}  // namespace LineFilter
