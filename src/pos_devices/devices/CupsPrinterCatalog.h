#pragma once

#include "core/base/PrinterCatalog.h"

// The printers of this computer: the CUPS queues (printer names are queue names).
class CupsPrinterCatalog : public PrinterCatalog {
public:
    QStringList installedPrinters() const override;
    QString currentPrinterName() const override;
};
