#pragma once

#include "core/app/AppContext.h"
#include "pos_devices/devices/CupsPrinterCatalog.h"
#include "pos_devices/devices/CustomerDisplay.h"
#include "pos_devices/devices/DeviceContext.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/PortTable.h"

#include <memory>

// The till's devices (receipt printer, cash drawer, customer display) and the exit copy and
// backup, given to the application context's hooks at start.
class StationDevices {
public:
    explicit StationDevices(AppContext& context);

private:
    DeviceContext deviceContext();

    AppContext& m_context;
    CupsPrinterCatalog m_printers;
    PortTable m_ports;
    DisplayDriver m_displayDriver;
    CustomerDisplay m_display;
};
