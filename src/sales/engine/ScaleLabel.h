#pragma once

#include "core/base/Money.h"
#include "core/base/StationSettings.h"

#include <QString>

// The label layout of the shop's barcode scales: flag characters, item code, value digits
// (integer and decimal part) and trailing digits that are not read.
struct ScaleLayout {
    bool enabled = false;
    bool moneyMode = true;    // the value is an amount of money
    bool weightMode = false;  // the value is a weight (a quantity)
    QString flag = QStringLiteral("88");
    int codeDigits = 5;
    int valueDigits = 5;
    int integerDigits = 3;
    int decimalDigits = 2;
    int randomDigits = 1;

    static ScaleLayout fromSettings(const StationSettings& s);
    // The length of a label: flag + code + value + random digits.
    int labelLength() const;
};

// A scanned text split by the layout. A text that is no label (layout off, wrong length or
// wrong flag) gives isLabel false and is used unchanged as a barcode, name or id.
struct ScaleLabel {
    bool isLabel = false;
    QString flag;
    QString itemCode;
    QString valueCode;    // the value digits as printed: "01250"
    QString integerPart;  // "012"
    QString decimalPart;  // "50"
    QString random;       // the trailing digits after the integer and decimal digits
    QString valueText;    // "012.50": the integer digits, ".", the decimal digits
    bool valueOk = true;  // false when the value text is not a number
    Money amount;         // money mode, else 0
    Money weight;         // weight mode, else 0
};

// Split_Scale_Label: the pure split every scan goes through (item entry, the item picker, the
// return window and the settings window's scale test). The flag is compared exactly.
ScaleLabel Split_Scale_Label(const ScaleLayout& layout, const QString& text);
