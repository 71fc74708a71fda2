#include "pos_devices/devices/DisplayDriver.h"

#include "pos_devices/devices/PortTable.h"

#include <QFile>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

// A display that takes no bytes for this long is not there; the till goes on without it.
constexpr int Send_Timeout_Ms = 2000;

bool isCharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

DisplayDriver::DisplayDriver(const PortTable& ports) : m_ports(ports) {}

DisplayDriver::~DisplayDriver() {
    com_rest();
}

bool DisplayDriver::com_init(int port, int baudRate) {
    const QString device = m_ports.displayDevice(port);
    if (m_port.isOpen() && device == m_device)
        return m_port.setBaudRate(baudRate);
    com_rest();
    // Only an existing character device is a port.
    if (device.isEmpty() || !isCharacterDevice(device))
        return false;
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::WriteOnly))
        return false;
    // Held like the other port writers hold a port, so a receipt or drawer write to the same
    // device sees it taken.
    if (::flock(int(m_port.handle()), LOCK_EX | LOCK_NB) != 0) {
        m_port.close();
        return false;
    }
    m_device = device;
    const bool framed = m_port.setBaudRate(baudRate) && m_port.setDataBits(QSerialPort::Data8) &&
                        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
                        m_port.setFlowControl(QSerialPort::NoFlowControl);
    return framed;
}

bool DisplayDriver::com_send(const char* buffer, int length) {
    if (!m_port.isOpen() || length < 0)
        return false;
    if (length == 0)
        return true;
    if (m_port.write(buffer, length) != length)
        return false;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(Send_Timeout_Ms)) {
            m_port.clear(QSerialPort::Output);
            return false;
        }
    }
    return true;
}

void DisplayDriver::com_rest() {
    if (m_port.isOpen())
        m_port.close();
    m_device.clear();
}
