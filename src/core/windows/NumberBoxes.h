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
// with a message that names the box (Check). Every box that takes a number is made here
// (Install, or Name for a box with keys of its own), which is how a walk over the windows finds
// them all.
namespace NumberBoxes {

// What leaving a box does: shows the number it reads with two decimals (a blank box "0.00");
// nothing.
enum class Leave { Format, AsTyped };
// Makes `edit` a number box that messages call `caption` ("零售价"): right-aligned, amount keys
// only, a click selects its text, a scanner's burst never types into it (KeyboardRules), and
// leaving it does `leave`. A text that is no number stays as it is.
void Install(QLineEdit* edit, const QString& caption, Leave leave = Leave::Format);
// Makes `edit` a number box that messages call `caption` and nothing more, for a box whose
// window has keys and a leaving of its own (a quantity, the sale's order boxes).
void Name(QLineEdit* edit, const QString& caption);
// The caption a number box was made with; empty for any other box.
QString Caption(const QLineEdit* box);

bool Is_Blank(const QLineEdit* box);
// The number the box holds; nothing when it is blank or holds no number. A box that lets only
// amount keys in holds its number to the money format's decimals (Read_Amount_Text), so a
// pasted "0.005" is stored as the 0.01 the box shows once left.
std::optional<Money> Value(const QLineEdit* box);
// The same with a blank box as 0 (after Check, the box holds a number or nothing).
Money Value_Or_Zero(const QLineEdit* box);

// Of `boxes`, the first that holds a text that is no number (a blank box passes): says
// Bad_Number_Text of its caption, gives it the focus with its text selected, and answers false.
bool Check(UserPrompts& prompts, const QList<QLineEdit*>& boxes);

}  // namespace NumberBoxes
