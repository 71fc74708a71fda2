/*
 * Reads and writes small per-station options, each call opening its own IniFile, so the object
 * caches no values. It holds the paths by reference, and they must outlive it.
 */
#include "core/logic/StationOptions.h"

#include "core/base/IniFile.h"

namespace {
const QString Set = QStringLiteral("Set");
}

bool StationOptions::autoRun(bool def) const {
    return IniFile(m_paths.path(QStringLiteral("Privates\\auto_run.ini")))
        .readBool(Set, QStringLiteral("AutoRun"), def);
}

void StationOptions::setAutoRun(bool on) {
    IniFile(m_paths.path(QStringLiteral("Privates\\auto_run.ini")))
        .writeBool(Set, QStringLiteral("AutoRun"), on);
}

bool StationOptions::formOnTop() const {
    return IniFile(m_paths.path(QStringLiteral("Privates\\FormOnTop.ini")))
        .readBool(Set, QStringLiteral("FormOnTop"), false);
}

void StationOptions::setFormOnTop(bool on) {
    IniFile(m_paths.path(QStringLiteral("Privates\\FormOnTop.ini")))
        .writeBool(Set, QStringLiteral("FormOnTop"), on);
}

QString StationOptions::receiptCopiesText() const {
    return IniFile(m_paths.path(QStringLiteral("Privates\\Printer.ini")))
        .readString(QStringLiteral("Printer"), QStringLiteral("iCopies"), QStringLiteral("1"));
}

void StationOptions::setReceiptCopies(const QString& answer) {
    bool ok = false;
    // Empty text, "abc", "1.5" and a number too large for int all clear ok and store 1. A whole
    // number is stored without a range check, so 0 stays 0.
    int copies = answer.trimmed().toInt(&ok);
    if (!ok)
        copies = 1;
    IniFile(m_paths.path(QStringLiteral("Privates\\Printer.ini")))
        .writeInteger(QStringLiteral("Printer"), QStringLiteral("iCopies"), copies);
}
