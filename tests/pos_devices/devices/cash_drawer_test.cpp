/*
 * Opens the cash drawer by printer, by port and by card program, and checks what came out of each
 * way. DrawerStation ties the ways to a CUPS queue, a pseudo-terminal and a shell script that
 * leaves a file behind; a test changes the settings, opens the drawer and reads these ends and the
 * recorded messages. A CupsCapture must be made before the drawer is opened, because it counts the
 * jobs it finds at that moment as already seen. Tests that expect no job still need a working
 * queue, since jobs() waits for its own marker to come through.
 */
#include "core/base/PrinterCatalog.h"
#include "pos_devices/devices/CashDrawer.h"
#include "pos_devices/devices/CupsCapture.h"
#include "pos_devices/devices/CupsPrinterCatalog.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/PtyPair.h"
#include "pos_devices/devices/StationFixture.h"

#include <QFile>
#include <QTest>

namespace {

const QString Queue = QStringLiteral("pos_test_drawer");
// The bytes 27, 112, 0, 60, 255 in hex, which is what the drawer sends when a test leaves the
// command settings alone.
const QByteArray Pulse = QByteArray::fromHex("1b70003cff");
const QString Drawer_Error = QStringLiteral("开钱箱错误，请确认设置正确，并重启程序!");

// A station whose drawer port COM3 is a pseudo-terminal and whose printers are the CUPS queues.
struct DrawerStation : StationFixture {
    PtyPair pty;
    CupsPrinterCatalog printers;
    // Members are built in the order they are declared, so pty and printers must stay above the
    // drawer that is given printers. The settings, ports and prompts come from the base and exist
    // earlier still.
    CashDrawer drawer{{settings, printers, ports, prompts}};
    // Lies in the station's own temporary folder, so it is absent until this station's card script
    // has run.
    QString cardMarker = home.filePath(QStringLiteral("opened"));

    // Sets a target for each way but switches on only the drawer as a whole. The printer way is on
    // by default; tests turn on the port and card ways themselves.
    DrawerStation() {
        mapPort(QStringLiteral("COM3"), pty.device());
        settings.Drawer_Enabled = true;
        settings.Drawer_Printer_Name = Queue;
        settings.Drawer_Port = QStringLiteral("COM3");
        settings.Drawer_Card_File = home.filePath(QStringLiteral("card.sh"));
        QFile card(settings.Drawer_Card_File);
        if (card.open(QIODevice::WriteOnly)) {
            card.write("#!/bin/sh\necho opened > '" + cardMarker.toUtf8() + "'\n");
            // Writes the script out and ends the write access before it is run; Linux refuses to
            // execute a file that is still open for writing.
            card.close();
            card.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

}  // namespace

// Drawer commands through a CUPS test queue (read back from its capture) and a pseudo-terminal.
class CashDrawerTest : public QObject {
    Q_OBJECT
private slots:
    void command_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("defaults") << QStringLiteral("27,112,0,60,255").split(u',') << Pulse << true;
        // Blanks around a number are dropped, and the limits 0 and 255 themselves are valid.
        QTest::newRow("blanks around")
            << QStringLiteral("27, 255 ,0, 60 ,0").split(u',') << QByteArray::fromHex("1bff003c00") << true;
        // A stored byte outside 0 to 255 sends nothing (the drawer's error is said).
        QTest::newRow("above 255") << QStringLiteral("283,112,0,60,255").split(u',') << QByteArray() << false;
        // Cut down to one byte, -1 would become 255 and look valid, so the range has to be checked
        // on the whole number.
        QTest::newRow("below 0") << QStringLiteral("27,-1,0,60,255").split(u',') << QByteArray() << false;
        QTest::newRow("not a number") << QStringLiteral("27,p,0,60,255").split(u',') << QByteArray() << false;
        // split keeps empty parts, so this row still has the five values that command() indexes.
        QTest::newRow("empty value") << QStringLiteral("27,112,,60,255").split(u',') << QByteArray() << false;
        QTest::newRow("fraction") << QStringLiteral("27,112,0,60.5,255").split(u',') << QByteArray() << false;
    }
    void command() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const auto command =
            CashDrawer::Drawer_Command({values[0], values[1], values[2], values[3], values[4]});
        // A mismatch returns from the test here, so the command is dereferenced below only when it
        // holds a value.
        QCOMPARE(command.has_value(), valid);
        if (valid)
            QCOMPARE(command->toHex(' '), bytes.toHex(' '));
    }

    void defaultCommandThroughThePrinter() {
        DrawerStation station;
        CupsCapture capture(Queue);
        station.drawer.Open_Cash_Drawer();
        QCOMPARE(capture.jobs(), QList<QByteArray>{Pulse});
        // With 0 expected bytes, read listens for 300 ms and returns whatever strayed in.
        QCOMPARE(station.pty.read(0), QByteArray());
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void everyEnabledWayRuns() {
        DrawerStation station;
        station.settings.Drawer_By_Port = true;
        station.settings.Drawer_By_Card = true;
        // Only the port's last byte changes, to 250 or hex fa. The printer must still get ff,
        // which shows that each way uses its own command.
        station.settings.Drawer_Port_Command[4] = QStringLiteral("250");
        CupsCapture capture(Queue);
        station.drawer.Open_Cash_Drawer();
        QCOMPARE(capture.jobs(), QList<QByteArray>{Pulse});
        QCOMPARE(station.pty.read(5).toHex(' '), QByteArray::fromHex("1b70003cfa").toHex(' '));
        // The script is a process of its own and may finish after the drawer call returns, so the
        // check is repeated for a while.
        QTRY_VERIFY(QFile::exists(station.cardMarker));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void nothingIsSent_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("printerName");
        QTest::newRow("drawer disabled") << false << Queue;
        QTest::newRow("empty printer name stops every way") << true << QString();
    }
    void nothingIsSent() {
        QFETCH(bool, enabled);
        QFETCH(QString, printerName);
        DrawerStation station;
        station.settings.Drawer_Enabled = enabled;
        station.settings.Drawer_Printer_Name = printerName;
        station.settings.Drawer_By_Port = true;
        station.settings.Drawer_By_Card = true;
        CupsCapture capture(Queue);
        station.drawer.Open_Cash_Drawer();
        QCOMPARE(capture.jobs(), QList<QByteArray>());
        QCOMPARE(station.pty.read(0), QByteArray());
        // Checked after the marker job and the 300 ms read, which gave a wrongly started script
        // time to leave its file.
        QVERIFY(!QFile::exists(station.cardMarker));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void emptyPortNameSkipsTheCard() {
        DrawerStation station;
        station.settings.Drawer_By_Driver = false;
        station.settings.Drawer_By_Port = true;
        // An empty port name with the port way on ends the run before the card way is reached.
        station.settings.Drawer_Port.clear();
        station.settings.Drawer_By_Card = true;
        station.drawer.Open_Cash_Drawer();
        QVERIFY(!QFile::exists(station.cardMarker));
        // With the port way off the card runs.
        station.settings.Drawer_By_Port = false;
        station.drawer.Open_Cash_Drawer();
        QTRY_VERIFY(QFile::exists(station.cardMarker));
    }

    // A stored command byte that is no number, or no byte (a code scanned into the settings),
    // sends nothing that way and says so.
    void commandThatIsNoNumberSkipsOnlyItsWay_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("a text") << QStringLiteral("p");
        // 368 is 256 + 112, so cutting it down to a byte would give exactly the default 112 and
        // hide the error.
        QTest::newRow("above 255") << QStringLiteral("368");
        QTest::newRow("a scanned code") << QStringLiteral("69012345");
    }
    void commandThatIsNoNumberSkipsOnlyItsWay() {
        QFETCH(QString, value);
        DrawerStation station;
        // Spoils the printer's command alone. The port keeps its own, so the full pulse still
        // arrives there and just one message is recorded.
        station.settings.Drawer_Command[1] = value;
        station.settings.Drawer_By_Port = true;
        CupsCapture capture(Queue);
        station.drawer.Open_Cash_Drawer();
        QCOMPARE(station.prompts.messages, QStringList{Drawer_Error});
        QCOMPARE(capture.jobs(), QList<QByteArray>());
        QCOMPARE(station.pty.read(5).toHex(' '), Pulse.toHex(' '));
    }

    void blankCommandIsRefused() {
        DrawerStation station;
        const QByteArray zeros(5, '\0');
        CupsCapture capture(Queue);
        // Five zero bytes count as an empty command, and so do blanks around a control byte in the
        // next call. Each call adds one message.
        QVERIFY(!station.drawer.Open_Drawer_By_Printer(Queue, zeros));
        QVERIFY(!station.drawer.Open_Drawer_By_Port(QStringLiteral("COM3"), QByteArrayLiteral(" \x01 ")));
        QCOMPARE(station.prompts.messages, QStringList(2, QStringLiteral("开钱箱命令不能为空。")));
        QCOMPARE(capture.jobs(), QList<QByteArray>());
        QCOMPARE(station.pty.read(0), QByteArray());
    }

    void portHeldElsewhereIsSkippedSilently() {
        DrawerStation station;
        // The display looks its port up by number and the drawer by name, so both keys must lead
        // to the same device for the two to collide.
        station.mapPort(QStringLiteral("3"), station.pty.device());
        DisplayDriver display(station.ports);
        QVERIFY(display.com_init(3, 9600));
        QVERIFY(!station.drawer.Open_Drawer_By_Port(QStringLiteral("COM3"), Pulse));
        // LPT9 is not in the port table. Like the held port, it gives false without a message.
        QVERIFY(!station.drawer.Open_Drawer_By_Port(QStringLiteral("LPT9"), Pulse));
        QCOMPARE(station.prompts.messages, QStringList());
        QCOMPARE(station.pty.read(0), QByteArray());
    }

    void printerMessages_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer") << QStringList() << QStringLiteral("系统未安装任何打印机驱动，请安装。");
        QTest::newRow("not installed")
            << QStringList{QStringLiteral("office")} << QStringLiteral("当前打印机驱动未安装，请安装。");
        // The installed name begins with the wanted one, so a search for part of a name would
        // wrongly accept it.
        QTest::newRow("only part of a name")
            << QStringList{Queue + QStringLiteral("_2")} << QStringLiteral("当前打印机驱动未安装，请安装。");
    }
    void printerMessages() {
        QFETCH(QStringList, installed);
        QFETCH(QString, message);
        StationFixture station;
        // A fixed list takes the place of the CUPS queues, so these rows do not depend on the
        // printers of the machine.
        FixedPrinterCatalog printers;
        printers.printers = installed;
        CashDrawer drawer({station.settings, printers, station.ports, station.prompts});
        QVERIFY(!drawer.Open_Drawer_By_Printer(Queue, Pulse));
        QCOMPARE(station.prompts.messages, QStringList{message});
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(CashDrawerTest)
#include "cash_drawer_test.moc"
