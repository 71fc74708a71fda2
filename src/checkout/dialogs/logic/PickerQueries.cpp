/*
 * Builds WHERE fragments paired with the values for their question marks, in the same order;
 * column names are joined into the SQL as given, so they must come from code and not from typed
 * text.
 */
#include "checkout/dialogs/logic/PickerQueries.h"

#include "core/base/NumberHelpers.h"

namespace PickerQueries {

Condition Enabled() {
    return {QStringLiteral("ZHUANG_TAI=1"), {}};
}

Condition Enabled_Equal(const QString& column, const QString& text) {
    // COALESCE makes NULL count as empty, so such rows are found as well.
    if (text.trimmed().isEmpty())
        return {QStringLiteral("COALESCE(TRIM(") + column + QStringLiteral("),'')='' AND ZHUANG_TAI=1"), {}};
    return {QStringLiteral("UPPER(") + column + QStringLiteral(")=UPPER(?) AND ZHUANG_TAI=1"), {text}};
}

Condition Containing(const QStringList& textColumns, const QStringList& numberColumns, const QString& text) {
    Condition c;
    QStringList terms;
    // The text "12" also searches the number columns, "ab" the text columns alone; each column
    // adds one term and one value.
    const QStringList columns = Is_Numeric(text) ? textColumns + numberColumns : textColumns;
    for (const QString& column : columns) {
        terms << u'(' + column + QStringLiteral(" CONTAINING ?)");
        c.values << text.trimmed();
    }
    c.where = terms.join(QStringLiteral(" OR "));
    return c;
}

Condition Barcode_Equal(const QString& text) {
    return {QStringLiteral("UPPER(TIAO_MA)=UPPER(?)"), {text.trimmed()}};
}

}  // namespace PickerQueries
