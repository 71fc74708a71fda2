#pragma once

#include <QString>

// Writes a decimal amount text in Chinese capital numerals with money units
// (128.5 gives 壹佰贰拾捌元伍角). Returns the argument unchanged when it cannot be written.
// A negative amount reads with 负 in front.
QString Amount_In_Capitals(const QString& amount);
