#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// What the device tests of the settings window make of the values on screen.
namespace DeviceTestRules {

// The drawer test's command: one byte for each edit that is not blank, in order; blank edits
// are skipped, so all blank gives an empty command. Nothing, with `badIndex` set to the edit
// (0 to 4), when a value is no whole number from 0 to 255.
std::optional<QByteArray> Drawer_Test_Command(const std::array<QString, 5>& values, int* badIndex = nullptr);

// The display test's baud rate; nothing when the text is no whole number.
std::optional<int> Display_Test_Rate(const QString& text);

}  // namespace DeviceTestRules
