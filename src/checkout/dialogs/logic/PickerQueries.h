#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The conditions of the item and member pickers' lists, with bound values only.
namespace PickerQueries {

struct Condition {
    QString where;
    QVariantList values;
};

// Enabled rows only (ZHUANG_TAI=1): the first list and show-all.
Condition Enabled();
// Enabled rows whose column equals the text, letter case ignored; a blank text finds the
// rows whose column is empty.
Condition Enabled_Equal(const QString& column, const QString& text);
// Rows of any state where one of the columns contains the text, letter case ignored
// (Firebird's CONTAINING); the trimmed text is bound once per column. Number columns are
// searched only for a text that a number can hold (digits, "-" and ".").
Condition Containing(const QStringList& textColumns, const QStringList& numberColumns, const QString& text);
// Rows of any state whose barcode equals the text, letter case ignored.
Condition Barcode_Equal(const QString& text);

}  // namespace PickerQueries
