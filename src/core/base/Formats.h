#pragma once

#include <QString>

// Display formats used by every window and file.
namespace Formats {
// The money display format, "0.00".
inline const QString Money_Format = QStringLiteral("0.00");
// Short date and long time, as texts are written into files and receipts.
inline const QString Short_Date = QStringLiteral("yyyy-MM-dd");
inline const QString Long_Time = QStringLiteral("HH:mm:ss");
inline const QString Date_Time = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}  // namespace Formats
