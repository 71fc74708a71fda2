#pragma once

#include "core/base/StationPaths.h"

#include <QString>

// Per-station options of the main window's file menu: open the sales window at start,
// keep the main window on top, receipt copies.
class StationOptions {
public:
    explicit StationOptions(const StationPaths& paths) : m_paths(paths) {}

    // Privates\auto_run.ini [Set] AutoRun
    bool autoRun(bool def) const;
    void setAutoRun(bool on);
    // Privates\FormOnTop.ini [Set] FormOnTop
    bool formOnTop() const;
    void setFormOnTop(bool on);
    // Privates\Printer.ini [Printer] iCopies, as text (default "1")
    QString receiptCopiesText() const;
    // Stores the typed answer: a text that is not a whole number stores 1.
    void setReceiptCopies(const QString& answer);

private:
    const StationPaths& m_paths;
};
