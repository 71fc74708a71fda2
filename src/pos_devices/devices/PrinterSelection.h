#pragma once

#include <QString>

class PrinterCatalog;
class UserPrompts;

// Finds the installed printer that a name from the settings or a device test means.
class PrinterSelection {
public:
    // The installed printer whose name equals `name`, letter case aside (CUPS queue names
    // ignore case). Empty, after showing `noPrinterMessage` or `notInstalledMessage`, when no
    // printer is installed or none has that name.
    static QString select(const PrinterCatalog& printers, UserPrompts& prompts, const QString& name,
                          const QString& noPrinterMessage, const QString& notInstalledMessage);
};
