#pragma once

#include "core/base/LegacyCodec.h"

#include <QByteArray>
#include <QString>

class DisplayDriver;
struct StationSettings;

// The pole display facing the customer: one amount at a time, with one of four lamps lit.
class CustomerDisplay {
public:
    CustomerDisplay(const StationSettings& settings, DisplayDriver& driver,
                    LegacyCodec codec = LegacyCodec());

    // Opens the display's port with the settings' port and rate and sends the frame of the
    // mode. False when the display is disabled (nothing is sent) or the send failed; silent.
    bool Send_To_Customer_Display(const QString& value, int mode);

    // -1 clears; 0 shows the value; 1 to 4 light that lamp and show the value; others are empty.
    static QByteArray Display_Frame(int mode, const QByteArray& value);
    // Only the digits of the port name count: "COM2" and "LPT2" are 2; 1 when there are none.
    static int Display_Port_Number(const QString& port);
    // 2400 when the text is no whole number.
    static int Display_Baud_Rate(const QString& bitRate);

private:
    const StationSettings& m_settings;
    DisplayDriver& m_driver;
    LegacyCodec m_codec;
};
