#pragma once

#include <QByteArray>
#include <QString>

// Plain writes to a port device file (a serial or parallel port, a USB printer, a pseudo-terminal
// in tests). A port is taken for the time of a write with an exclusive advisory lock; a port that
// someone else holds that way counts as not available.
class PortDevice {
public:
    // True when the device exists as a character device, can be opened for writing now and
    // nobody holds it. A missing device or a plain file is no port.
    static bool available(const QString& devicePath);
    // Writes the bytes as they are (a terminal is put into raw mode first, so CR LF stays
    // CR LF). False when the device cannot be opened or does not take the bytes in time.
    static bool write(const QString& devicePath, const QByteArray& bytes);
};
