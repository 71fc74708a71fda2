#pragma once

#include "core/base/Money.h"

#include <QString>

#include <optional>

// Rounds V to N decimals, halves away from zero; exact on the four-decimal value.
Money Round_Currency(int N, Money V);
// Forces a number's text to N decimals without rounding (cuts or pads with zeros).
QString Fix_Decimals(const QString& text, int N);
// True when the trimmed text is not empty and holds only digits, "-" and ".".
bool Is_Numeric(const QString& text);
Money Currency_Abs(Money V);
// Formats a value with a number mask such as "0.00" or "#,##0.00"; "0" for a mask it refuses.
QString Safe_Format_Float(const QString& format, double value);

// The largest number a number box saves: what a NUMERIC(18,4) column holds to the 1/10000 as
// the database driver passes it, a double (eleven digits before the point); a larger one comes
// back changed in its cents (99999999999999 as 99999999999999.0016).
inline constexpr Money Number_Box_Limit = Money::fromRaw(999999999999999LL);
// The number a typed or pasted text shows, also in the forms shops copy from a price list or a
// receipt: blanks around or inside it, full-width digits, thousands separators ("1,000.00"),
// a leading "¥" and a trailing "元". Nothing for a blank text, a text that is no number, or a
// number beyond Number_Box_Limit.
std::optional<Money> Read_Number_Text(const QString& text);
// The decimals of Money_Format ("0.00": 2): what an amount box shows and lets be typed.
int Money_Format_Decimals();
// The number an amount box holds (money, a rate, points), as Read_Number_Text reads it, rounded
// half away from zero to the Money_Format decimals, as the box shows it: a pasted "0.005" is
// 0.01, as typing could give it.
std::optional<Money> Read_Amount_Text(const QString& text);
// True for a positive number, in the forms Read_Number_Text reads, that Read_Amount_Text gives
// nothing for only because it is beyond Number_Box_Limit: more than any amount held.
bool Is_Amount_Above_Limit(const QString& text);
// A label's or column title's text as a number box's caption: without "*", the colon, a note in
// brackets, ">=" and "%" ("折扣率(1-100)：" gives 折扣率, "优惠条件>=：" gives 优惠条件).
QString Caption_Of_Label(const QString& label);
// The message for a number box holding a text that is no number: "请输入正确的<caption>。".
QString Bad_Number_Text(const QString& caption);
