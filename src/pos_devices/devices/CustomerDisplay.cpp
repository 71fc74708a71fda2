/*
 * Turns a text and a mode into one frame of bytes and sends it through the driver. The port is set
 * up before every send, so changed settings take effect at the next one. If it could not be
 * opened, com_send returns false.
 */
#include "pos_devices/devices/CustomerDisplay.h"

#include "core/base/StationSettings.h"
#include "pos_devices/devices/DisplayDriver.h"

CustomerDisplay::CustomerDisplay(const StationSettings& settings, DisplayDriver& driver, LegacyCodec codec)
    : m_settings(settings), m_driver(driver), m_codec(std::move(codec)) {}

bool CustomerDisplay::Send_To_Customer_Display(const QString& value, int mode) {
    if (!m_settings.Display_Enabled)
        return false;
    m_driver.com_init(Display_Port_Number(m_settings.Display_Port),
                      Display_Baud_Rate(m_settings.Display_Bit_Rate));
    const QByteArray frame = Display_Frame(mode, m_codec.encode(value));
    return m_driver.com_send(frame.constData(), int(frame.size()));
}

QByteArray CustomerDisplay::Display_Frame(int mode, const QByteArray& value) {
    static const QByteArray show = QByteArrayLiteral("\x1bQA");
    if (mode == -1)
        return show + '\r';
    if (mode == 0)
        return show + value + '\r';
    // Mode 2 with "12.50" gives ESC s 2, then ESC Q A 12.50 and CR.
    if (mode >= 1 && mode <= 4)
        return QByteArrayLiteral("\x1bs") + char('0' + mode) + show + value + '\r';
    return QByteArray();
}

int CustomerDisplay::Display_Port_Number(const QString& port) {
    QString digits = port.trimmed();
    // Each of these letters goes wherever it stands: "Com 3" leaves " 3", hence the second trim.
    for (const QChar letter : QStringLiteral("COMLPT"))
        digits.remove(letter, Qt::CaseInsensitive);
    bool ok = false;
    const int number = digits.trimmed().toInt(&ok, 10);
    return ok ? number : 1;
}

int CustomerDisplay::Display_Baud_Rate(const QString& bitRate) {
    bool ok = false;
    const int rate = bitRate.trimmed().toInt(&ok, 10);
    return ok ? rate : 2400;
}
