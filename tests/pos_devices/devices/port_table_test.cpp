#include "pos_devices/devices/PortDevice.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/StationFixture.h"

#include <QFile>
#include <QTest>

class PortTableTest : public QObject {
    Q_OBJECT
private slots:
    void mapsPortNames_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("lower case com3") << QStringLiteral("com3") << QStringLiteral("/dev/ttyS2");
        QTest::newRow("COM12 with colon") << QStringLiteral(" COM12: ") << QStringLiteral("/dev/ttyS11");
        QTest::newRow("LPT1") << QStringLiteral("LPT1") << QStringLiteral("/dev/lp0");
        QTest::newRow("lpt2") << QStringLiteral("lpt2") << QStringLiteral("/dev/lp1");
        QTest::newRow("full path") << QStringLiteral("/dev/usb/lp0") << QStringLiteral("/dev/usb/lp0");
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
        station.mapPort(QStringLiteral("2"), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(station.ports.displayDevice(2), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(station.ports.displayDevice(3), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(station.ports.displayDevice(4), QStringLiteral("/dev/ttyS3"));
    }

    void portDeviceAvailability() {
        StationFixture station;
        QVERIFY(!PortDevice::available(QString()));
        QVERIFY(!PortDevice::available(station.home.filePath(QStringLiteral("missing"))));
        QVERIFY(!PortDevice::available(station.home.path()));  // a folder is no device
        const QString file = station.home.filePath(QStringLiteral("port.out"));
        QVERIFY(PortDevice::write(file, QByteArrayLiteral("old contents")));
        QVERIFY(PortDevice::available(file));
        QVERIFY(PortDevice::write(file, QByteArrayLiteral("\x1bp\x00<\xff")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArrayLiteral("\x1bp\x00<\xff"));
    }
};

QTEST_GUILESS_MAIN(PortTableTest)
#include "port_table_test.moc"
