#pragma once

#include "core/base/Money.h"

#include <QString>

// Rounds V to N decimals, halves away from zero; exact on the four-decimal value.
Money Round_Currency(int N, Money V);
// Forces a number's text to N decimals without rounding (cuts or pads with zeros).
QString Fix_Decimals(const QString& text, int N);
// True when the trimmed text is not empty and holds only digits, "-" and ".".
bool Is_Numeric(const QString& text);
Money Currency_Abs(Money V);
// Formats a value with a number mask such as "0.00" or "#,##0.00"; "0" for a mask it refuses.
QString Safe_Format_Float(const QString& format, double value);
