#include "pos_devices/devices/PrinterSelection.h"

#include "core/base/PrinterCatalog.h"
#include "core/base/UserPrompts.h"

QString PrinterSelection::select(const PrinterCatalog& printers, UserPrompts& prompts, const QString& name,
                                 const QString& noPrinterMessage, const QString& notInstalledMessage) {
    const QStringList installed = printers.installedPrinters();
    if (installed.isEmpty()) {
        prompts.message(noPrinterMessage);
        return QString();
    }
    // A name that is only part of an installed name does not select some other printer.
    for (const QString& entry : installed) {
        if (!name.isEmpty() && entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    prompts.message(notInstalledMessage);
    return QString();
}
