#pragma once

#include "pos_devices/devices/DeviceContext.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// Opens the till's cash drawer in every way the settings enable: the pulse command as a raw job
// through a printer, the command written to a port, and the drawer card's program. Faults are
// shown as messages and never reach the caller as errors.
class CashDrawer {
public:
    explicit CashDrawer(DeviceContext context);

    void Open_Cash_Drawer();

    // True when the command was handed over (the program started, for the card).
    bool Open_Drawer_By_Printer(const QString& printerName, const QByteArray& command);
    bool Open_Drawer_By_Port(const QString& portName, const QByteArray& command);
    bool Open_Drawer_By_Card(const QString& programPath);

    // The five command bytes; nothing when a value is no whole number from 0 to 255.
    static std::optional<QByteArray> Drawer_Command(const std::array<QString, 5>& values);

private:
    std::optional<QByteArray> commandFromSettings(const QString (&values)[5]);

    DeviceContext m_context;
};
