#pragma once

#include <QSerialPort>
#include <QString>

class PortTable;

// Our stand-in for the pole display's driver library: a numbered port opened at a baud rate,
// frames sent to it, and the port released. The port table maps the number to a device.
class DisplayDriver {
public:
    explicit DisplayDriver(const PortTable& ports);
    ~DisplayDriver();
    DisplayDriver(const DisplayDriver&) = delete;
    DisplayDriver& operator=(const DisplayDriver&) = delete;

    // Opens the port, or sets the rate of the port already open. False when it cannot.
    bool com_init(int port, int baudRate);
    // Sends the bytes; true when all of them went out.
    bool com_send(const char* buffer, int length);
    // Releases the port.
    void com_rest();

    bool isOpen() const { return m_port.isOpen(); }
    QString device() const { return m_device; }

private:
    const PortTable& m_ports;
    QSerialPort m_port;
    QString m_device;
};
