#pragma once

#include "core/base/StationPaths.h"
#include "pos_devices/devices/DeviceContext.h"

#include <QString>

// Puts a finished receipt text on the receipt printer the settings choose: drawn on a printer's
// canvas, sent raw to a CUPS queue, or written to a port. Faults are shown as messages and
// returned as false; they never reach the caller as errors.
class ReceiptPrinter {
public:
    static constexpr int Receipt_Font_Size = 22;

    ReceiptPrinter(DeviceContext context, StationPaths paths);

    // The title of raw print jobs (the main window's caption).
    void setJobTitle(const QString& title) { m_jobTitle = title; }

    // Prints through the configured way; copies act on the printer ways only. True when a
    // job or a port write was made.
    bool Print_Receipt(const QString& text, int copies);
    // Prints receipts/last_receipt.txt when it exists; silent when it does not.
    bool Print_Last_Receipt_If_Any();
    // The same, saying so when there is no last receipt.
    bool Reprint_Last_Receipt();

    bool Print_Text_On_Canvas(const QString& printerName, const QString& text, int fontSize, bool bold,
                              int copies = 1);
    bool Print_Text_Raw(const QString& printerName, const QString& text, int copies = 1);
    bool Print_Text_To_Port(const QString& portName, const QString& text);

    QString Current_Printer_Name() const;
    bool Port_Available(const QString& portName) const;

    static QString Replace_Full_Width_Punctuation(const QString& text);

private:
    bool printFile(bool sayWhenMissing);
    QString selectPrinter(const QString& name);

    DeviceContext m_context;
    StationPaths m_paths;
    QString m_jobTitle;
};
