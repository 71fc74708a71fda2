#pragma once

#include "core/base/StationPaths.h"

#include <QString>

// Maps the port names of the settings to device files: "COMn" -> /dev/ttyS(n-1),
// "LPTn" -> /dev/lp(n-1), a full device path as it is. The station file privates/ports.ini,
// section "Ports", overrides any name ("COM2=/dev/ttyUSB0") and the customer display's port
// numbers ("2=/dev/ttyUSB1").
class PortTable {
public:
    explicit PortTable(StationPaths paths);

    // Empty when the name names no device.
    QString devicePath(const QString& portName) const;
    // The device of the customer display's numbered port.
    QString displayDevice(int number) const;

private:
    QString overrideFor(const QString& key) const;

    StationPaths m_paths;
};
