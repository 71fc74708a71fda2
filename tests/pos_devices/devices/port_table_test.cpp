/*
 * Fixes how port names turn into device paths and which paths are accepted as ports. Names and
 * display numbers are resolved by the fixture's port table, where an entry set with mapPort wins
 * over the built-in numbering. PortDevice then decides whether a path may be written to, and
 * DisplayDriver has to refuse the same unsuitable paths when it is asked to open them.
 */
#include "PtyPair.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/PortDevice.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/StationFixture.h"

#include <QFile>
#include <QTest>

class PortTableTest : public QObject {
    Q_OBJECT
private slots:
    // Names count from 1 and devices from 0, so COM12 becomes ttyS11 and LPT1 becomes lp0. Letter
    // case, outer blanks and a trailing colon do not matter, and a name that fits no rule gives an
    // empty path.
    void mapsPortNames_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("lower case com3") << QStringLiteral("com3") << QStringLiteral("/dev/ttyS2");
        QTest::newRow("COM12 with colon") << QStringLiteral(" COM12: ") << QStringLiteral("/dev/ttyS11");
        QTest::newRow("LPT1") << QStringLiteral("LPT1") << QStringLiteral("/dev/lp0");
        QTest::newRow("lpt2") << QStringLiteral("lpt2") << QStringLiteral("/dev/lp1");
        QTest::newRow("full path") << QStringLiteral("/dev/usb/lp0") << QStringLiteral("/dev/usb/lp0");
        // The body maps COM2 in capitals, so this row also shows that overrides are found in any
        // letter case. Without the override the answer would be /dev/ttyS1.
        QTest::newRow("overridden") << QStringLiteral("com2") << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("COM0") << QStringLiteral("COM0") << QString();
        QTest::newRow("Windows name") << QStringLiteral("USB001") << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
    }
    void mapsPortNames() {
        QFETCH(QString, port);
        QFETCH(QString, device);
        StationFixture station;
        station.mapPort(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(station.ports.devicePath(port), device);
    }

    void mapsDisplayNumbers() {
        StationFixture station;
        QCOMPARE(station.ports.displayDevice(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(station.ports.displayDevice(0), QString());
        station.mapPort(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB3"));
        // An override reaches the display under either key, the bare number as here or the COM
        // name as for port 3. Port 4 has neither and keeps the built-in ttyS3.
        station.mapPort(QStringLiteral("2"), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(station.ports.displayDevice(2), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(station.ports.displayDevice(3), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(station.ports.displayDevice(4), QStringLiteral("/dev/ttyS3"));
    }

    // Only an existing character device is a port: a missing device is never created as a
    // file and a plain file is never written.
    void portDeviceAvailability() {
        StationFixture station;
        QVERIFY(!PortDevice::available(QString()));
        const QString missing = station.home.filePath(QStringLiteral("ttyS9"));
        QVERIFY(!PortDevice::available(missing));
        QVERIFY(!PortDevice::write(missing, QByteArrayLiteral("\x1bp")));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!PortDevice::available(station.home.path()));  // a folder is no device
        const QString file = station.home.filePath(QStringLiteral("port.out"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old contents");
        f.close();
        QVERIFY(!PortDevice::available(file));
        QVERIFY(!PortDevice::write(file, QByteArrayLiteral("\x1bp\x00<\xff")));
        // Reading the file back shows that the refused write did not truncate it either.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArrayLiteral("old contents"));
        f.close();
        PtyPair pty;
        QVERIFY(PortDevice::available(pty.device()));
        QVERIFY(PortDevice::write(pty.device(), QByteArrayLiteral("\x1bp\x00<\xff")));
        // Five bytes, one of them zero: the literal's length comes from its array size, so the
        // data must not stop at the zero, and ff must pass unchanged.
        QCOMPARE(pty.read(5), QByteArrayLiteral("\x1bp\x00<\xff"));
        // The customer display takes no plain file for its port either.
        station.mapPort(QStringLiteral("3"), file);
        DisplayDriver display(station.ports);
        QVERIFY(!display.com_init(3, 2400));
        station.mapPort(QStringLiteral("3"), missing);
        QVERIFY(!display.com_init(3, 2400));
        // A failed open for the display must not leave a new file behind.
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(PortTableTest)
#include "port_table_test.moc"
