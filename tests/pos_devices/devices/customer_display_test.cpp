/*
 * Sends frames to a customer display whose port is mapped to a pseudo-terminal and compares what
 * arrives at the other end. The sending tests build one chain: a StationFixture holds the settings
 * and port map, a DisplayDriver works over its ports, and a CustomerDisplay joins settings and
 * driver. Port and rate texts travel through that chain, so device path and line speed can be
 * checked too. The last two tables call the static parsers directly and need no device.
 */
#include "pos_devices/devices/CustomerDisplay.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/PortDevice.h"
#include "pos_devices/devices/PtyPair.h"
#include "pos_devices/devices/StationFixture.h"

#include <QTest>

// The display's port 2 is a pseudo-terminal; what the display would receive is read back.
class CustomerDisplayTest : public QObject {
    Q_OBJECT
private slots:
    // A frame is an optional lamp part, 1b73 plus the lamp's digit, then 1b5141, the value as
    // plain characters and a closing 0d. Mode 4 with 12.50 gives 3 + 3 + 5 + 1 = 12 bytes.
    void framesReachThePort_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("change, lamp 4") << 4 << QStringLiteral("12.50")
                                        << QByteArray::fromHex(
                                               "1b73341b5141"
                                               "31322e3530"
                                               "0d");
        QTest::newRow("clear ignores the value")
            << -1 << QStringLiteral("fff") << QByteArray::fromHex("1b51410d");
        QTest::newRow("no lamp") << 0 << QStringLiteral("3.00") << QByteArray::fromHex("1b5141332e30300d");
        QTest::newRow("lamp 1") << 1 << QStringLiteral("1") << QByteArray::fromHex("1b73311b5141310d");
        QTest::newRow("total, lamp 2")
            << 2 << QStringLiteral("0.00") << QByteArray::fromHex("1b73321b5141302e30300d");
        QTest::newRow("cash, lamp 3")
            << 3 << QStringLiteral("100.00") << QByteArray::fromHex("1b73331b51413130302e30300d");
        // Mode 7 must still return true and open the port, because the shared body checks result,
        // device and speed for this row as well.
        QTest::newRow("unknown mode sends nothing") << 7 << QStringLiteral("12.50") << QByteArray();
    }
    void framesReachThePort() {
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        StationFixture station;
        PtyPair pty;
        QVERIFY(pty.isOpen());
        // The map is keyed by the bare number while the setting reads COM2, so bytes arrive only
        // if both lead to port 2.
        station.mapPort(QStringLiteral("2"), pty.device());
        station.settings.Display_Enabled = true;
        station.settings.Display_Port = QStringLiteral("COM2");
        station.settings.Display_Bit_Rate = QStringLiteral("9600");
        DisplayDriver driver(station.ports);
        CustomerDisplay display(station.settings, driver);

        QVERIFY(display.Send_To_Customer_Display(value, mode));
        QCOMPARE(pty.read(bytes.size()).toHex(' '), bytes.toHex(' '));
        QCOMPARE(driver.device(), pty.device());
        // B9600 is a termios constant, not the number 9600; the cast gives QCOMPARE the same type
        // on both sides.
        QCOMPARE(pty.speed(), speed_t(B9600));
    }

    void portStaysOpenBetweenFramesUntilReleased() {
        StationFixture station;
        PtyPair pty;
        station.mapPort(QStringLiteral("2"), pty.device());
        station.settings.Display_Enabled = true;
        station.settings.Display_Port = QStringLiteral("LPT2");  // only the digits count
        // Not a number, so the rate falls back to 2400, as the B2400 check below confirms.
        station.settings.Display_Bit_Rate = QStringLiteral("fast");
        DisplayDriver driver(station.ports);
        CustomerDisplay display(station.settings, driver);

        QVERIFY(display.Send_To_Customer_Display(QStringLiteral("fff"), -1));
        QVERIFY(display.Send_To_Customer_Display(QStringLiteral("8.00"), 2));
        // The clear frame's 4 bytes and the lamp 2 frame's 11 make 15; reading them in one go also
        // fixes their order.
        QCOMPARE(pty.read(15), QByteArray::fromHex("1b51410d"
                                                   "1b73321b5141382e30300d"));
        QCOMPARE(pty.speed(), speed_t(B2400));
        // While the display holds the port, nothing else may write to it.
        QVERIFY(driver.isOpen());
        QVERIFY(!PortDevice::available(pty.device()));
        driver.com_rest();
        QVERIFY(!driver.isOpen());
        QVERIFY(PortDevice::available(pty.device()));
    }

    void disabledDisplaySendsNothing() {
        StationFixture station;
        PtyPair pty;
        // Display_Enabled is left at its default, which has to be off. Port 1, the fallback
        // number, gets a live device, so a missing device cannot explain the refusal there.
        station.mapPort(QStringLiteral("1"), pty.device());
        DisplayDriver driver(station.ports);
        CustomerDisplay display(station.settings, driver);
        QVERIFY(!display.Send_To_Customer_Display(QStringLiteral("12.50"), 4));
        QVERIFY(!driver.isOpen());
        QCOMPARE(pty.read(0), QByteArray());
    }

    void missingDeviceFailsQuietly() {
        StationFixture station;
        // Nothing creates this path and the display is switched on, so the failure comes from the
        // device, and it must leave no message.
        station.mapPort(QStringLiteral("5"), station.home.filePath(QStringLiteral("no-such-tty")));
        station.settings.Display_Enabled = true;
        station.settings.Display_Port = QStringLiteral("COM5");
        DisplayDriver driver(station.ports);
        CustomerDisplay display(station.settings, driver);
        QVERIFY(!display.Send_To_Customer_Display(QStringLiteral("1.00"), 2));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void portNumber_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("number");
        QTest::newRow("COM1") << QStringLiteral("COM1") << 1;
        QTest::newRow("LPT2") << QStringLiteral("LPT2") << 2;
        QTest::newRow("lower case com3") << QStringLiteral("com3") << 3;
        QTest::newRow("blanks") << QStringLiteral("  COM 4 ") << 4;
        QTest::newRow("no digits") << QStringLiteral("COM") << 1;
        // The 2 does not count here because the letters before it are neither COM nor LPT; the
        // result is the fallback 1.
        QTest::newRow("other letters") << QStringLiteral("USB2") << 1;
        QTest::newRow("empty") << QString() << 1;
    }
    void portNumber() {
        QFETCH(QString, port);
        QFETCH(int, number);
        QCOMPARE(CustomerDisplay::Display_Port_Number(port), number);
    }

    void baudRate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::newRow("9600") << QStringLiteral(" 9600 ") << 9600;
        QTest::newRow("empty") << QString() << 2400;
        // The text ends in two letters O, not zeros. It is rejected as a whole instead of being
        // read as 96.
        QTest::newRow("not a number") << QStringLiteral("96OO") << 2400;
    }
    void baudRate() {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QCOMPARE(CustomerDisplay::Display_Baud_Rate(text), rate);
    }
};

QTEST_GUILESS_MAIN(CustomerDisplayTest)
#include "customer_display_test.moc"
