#pragma once

#include "core/base/IniFile.h"

#include <QString>
#include <QStringList>

// Removes the template lines whose value is empty or zero (pass A from the bottom, then
// the single-line passes B1 to B17) and tidies separator lines that came to stand
// together (C1 to C5). Values come from receipt_text.ini and shipping_information.ini. A line
// that prints a subtotal, discount, tax, shipping or total other than zero is never removed:
// the receipt adds up on its face.
void Apply_Receipt_Line_Rules(QStringList& lines, const IniFile& text, const IniFile& shipping);
