#pragma once

#include "core/base/LegacyCodec.h"

class PortTable;
class PrinterCatalog;
class UserPrompts;
struct StationSettings;

// What every device operation reads: the station settings, the installed printers, the port
// table, the message service, and the code page of everything sent raw or to a port.
struct DeviceContext {
    const StationSettings& settings;
    const PrinterCatalog& printers;
    const PortTable& ports;
    UserPrompts& prompts;
    LegacyCodec codec = LegacyCodec();
};
