#include "administration/settings/DeviceTestRules.h"

namespace DeviceTestRules {

std::optional<QByteArray> Drawer_Test_Command(const std::array<QString, 5>& values, int* badIndex) {
    QByteArray command;
    for (int i = 0; i < int(values.size()); ++i) {
        const QString value = values[std::size_t(i)].trimmed();
        if (value.isEmpty())
            continue;
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok, 10);
        // A byte is 0 to 255: a larger number (a barcode pasted in) is no byte of the command.
        if (!ok || n < 0 || n > 255) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        command.append(char(n));
    }
    return command;
}

std::optional<int> Display_Test_Rate(const QString& text) {
    bool ok = false;
    const int rate = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return rate;
}

}  // namespace DeviceTestRules
