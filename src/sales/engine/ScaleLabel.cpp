/*
 * Reads the scale settings into a layout and cuts a scanned text by it into flag, item code, value
 * and trailing digits. A text that fails the layout check comes back with isLabel false and its
 * parts empty.
 */
#include "sales/engine/ScaleLabel.h"

ScaleLayout ScaleLayout::fromSettings(const StationSettings& s) {
    ScaleLayout l;
    l.enabled = s.Scale_Enabled;
    l.moneyMode = s.Scale_Money_Code_Mode;
    l.weightMode = s.Scale_Weight_Code_Mode;
    l.flag = s.Scale_Identification_Code;
    l.codeDigits = s.Scale_Barcode_Digits;
    l.valueDigits = s.Scale_Money_Weight_Digits;
    l.integerDigits = s.Scale_Integer_Digits;
    l.decimalDigits = s.Scale_Decimal_Digits;
    l.randomDigits = s.Scale_Random_Code_Digits;
    return l;
}

// The integer and decimal digit counts are not part of the length, so they do not affect which
// texts pass as labels.
int ScaleLayout::labelLength() const {
    return int(flag.size()) + codeDigits + valueDigits + randomDigits;
}

ScaleLabel Split_Scale_Label(const ScaleLayout& layout, const QString& text) {
    ScaleLabel label;
    // With the default layout a label has 2 + 5 + 5 + 1 = 13 characters.
    if (!layout.enabled || text.size() != layout.labelLength() || !text.startsWith(layout.flag))
        return label;
    label.isLabel = true;
    const qsizetype f = layout.flag.size();
    label.flag = text.left(f);
    label.itemCode = text.mid(f, qMax(0, layout.codeDigits));
    // The value is read from integer + decimal digits after the code, whatever the value
    // length says; digits beyond the label's end are simply missing.
    const qsizetype start = f + qMax(0, layout.codeDigits);
    // With the default layout "8800123012501" gives code "00123", value "01250", integer part
    // "012", decimal part "50" and random "1".
    const qsizetype integers = qMax(0, layout.integerDigits);
    const qsizetype decimals = qMax(0, layout.decimalDigits);
    label.valueCode = text.mid(start, qMax(0, layout.valueDigits));
    label.integerPart = text.mid(start, integers);
    label.decimalPart = text.mid(start + integers, decimals);
    label.random = text.mid(start + integers + decimals, qMax(0, layout.randomDigits));
    label.valueText = label.integerPart + u'.' + label.decimalPart;
    // A value that does not parse leaves isLabel true with amount and weight at 0, so callers must
    // look at valueOk too.
    const auto value = Money::parse(label.valueText);
    label.valueOk = value.has_value();
    if (!value)
        return label;
    // The modes are independent: with both on, the same value goes into amount and weight.
    if (layout.moneyMode)
        label.amount = *value;
    if (layout.weightMode)
        label.weight = *value;
    return label;
}
