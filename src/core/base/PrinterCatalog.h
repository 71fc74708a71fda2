#pragma once

#include <QString>
#include <QStringList>

// The printers installed on this computer, as the receipt and drawer settings name them.
// The device layer provides the real catalogue; tests give a fixed list.
class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    virtual QStringList installedPrinters() const = 0;
    // The current (default) printer; the first installed one when the default has no name;
    // empty when none is installed.
    virtual QString currentPrinterName() const = 0;

    // How a printer name kept in the settings is taken: as it is when a printer of that name is
    // installed (letter case counting as `cs` says), else the current printer; empty when no
    // printer is installed.
    QString installedOrCurrent(const QString& name, Qt::CaseSensitivity cs) const {
        const QStringList installed = installedPrinters();
        if (installed.isEmpty())
            return QString();
        if (!name.trimmed().isEmpty() && installed.contains(name, cs))
            return name;
        return currentPrinterName();
    }
};

class FixedPrinterCatalog : public PrinterCatalog {
public:
    QStringList printers;
    QString current;
    QStringList installedPrinters() const override { return printers; }
    QString currentPrinterName() const override { return current.isEmpty() ? printers.value(0) : current; }
};
