#pragma once

#include "core/base/Money.h"

#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
class UserPrompts;

// The number boxes of every page (prices, amounts, rates, points, quantities): made and read
// here, so that a box never saves a text that is no number. A box reads the forms shops copy
// ("1,000.00", "¥100", "100元", Read_Number_Text); a text that reads as no number, or a number
// its NUMERIC(18,4) column cannot hold, stays in the box as it is, and the save is refused
// with a message that names the box (Check).
namespace NumberBoxes {

// What leaving a box does: shows the number it reads with two decimals (a blank box "0.00");
// nothing.
enum class Leave { Format, AsTyped };
// Makes `edit` a number box that messages call `caption` ("零售价"): right-aligned, amount keys
// only, a click selects its text, a scanner's burst never types into it (KeyboardRules), and
// leaving it does `leave`. A text that is no number stays as it is.
void Install(QLineEdit* edit, const QString& caption, Leave leave = Leave::Format);

// A label's text as a box's caption: without "*", the colon, a note in brackets, ">=" and "%"
// ("折扣率(1-100)：" gives 折扣率, "优惠条件>=：" gives 优惠条件).
QString Caption_Of_Label(const QString& label);

bool Is_Blank(const QLineEdit* box);
// The number the box holds; nothing when it is blank or holds no number.
std::optional<Money> Value(const QLineEdit* box);
// The same with a blank box as 0 (after Check, the box holds a number or nothing).
Money Value_Or_Zero(const QLineEdit* box);

// Of `boxes`, the first that holds a text that is no number (a blank box passes): says
// Bad_Number_Text of its caption, gives it the focus with its text selected, and answers false.
bool Check(UserPrompts& prompts, const QList<QLineEdit*>& boxes);

}  // namespace NumberBoxes
