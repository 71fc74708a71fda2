/*
 * Prints receipts to a pseudo-terminal port and to CUPS test queues, then compares what arrived
 * and which messages the cashier would have seen. The settings pick the way: the driver comes
 * before the port, and within the driver raw text or a drawn canvas. Each printing test joins a
 * StationFixture's settings, ports and prompts with a printer catalog, either a fixed list or the
 * live CUPS one. Jobs are read back through a CupsCapture created before printing. The environment
 * has to provide the queues, pdftotext, pdfinfo, cupsreject and cupsaccept.
 */
#include "core/base/PrinterCatalog.h"
#include "pos_devices/devices/CupsCapture.h"
#include "pos_devices/devices/CupsPrinterCatalog.h"
#include "pos_devices/devices/PtyPair.h"
#include "pos_devices/devices/ReceiptPrinter.h"
#include "pos_devices/devices/StationFixture.h"
#include "support/BigFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// This queue has to be installed before the tests run; currentPrinterIsAnInstalledQueue looks for
// it without setting anything up.
const QString Queue = QStringLiteral("pos_test_receipt");
// The feed that follows the text on the port and in raw jobs. It comes once per copy, after the
// text's own last line break.
const QByteArray Crlf3 = QByteArrayLiteral("\r\n\r\n\r\n");

// pdftotext works on a file, so the job goes through a temporary folder that disappears with the
// function. A failed write or a missing tool gives an empty text, which the caller's line count
// catches.
QString textOfPdf(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("job.pdf")));
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(pdf);
    // Closing flushes the data; the external program would otherwise see an incomplete file.
    f.close();
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF in points, the number of its words, how far right they reach and the
// height of the first word (pdfinfo and pdftotext -bbox).
struct PdfPage {
    // Stays 0 when pdfinfo reports no page size, which the caller's width check then rejects.
    double width = 0;
    int words = 0;
    double right = 0;
    double height = 0;
};

PdfPage pdfPage(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("job.pdf")));
    PdfPage page;
    if (!f.open(QIODevice::WriteOnly))
        return page;
    f.write(pdf);
    f.close();
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {f.fileName()});
    info.waitForFinished();
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(QString::fromUtf8(info.readAllStandardOutput()));
    if (m.hasMatch())
        page.width = m.captured(1).toDouble();
    QProcess words;
    // The option pair -l 1 ends the reading after the first page, so words on later pages change
    // neither the count nor the right edge.
    words.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), f.fileName(),
                 QStringLiteral("-")});
    words.waitForFinished();
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"));
    auto it = word.globalMatch(QString::fromUtf8(words.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto w = it.next();
        // The old count is tested before it goes up, so only the first word sets the height while
        // each match is counted.
        if (page.words++ == 0)
            page.height = w.captured(4).toDouble() - w.captured(2).toDouble();
        page.right = qMax(page.right, w.captured(3).toDouble());
    }
    return page;
}

// A station that prints to port COM2, a pseudo-terminal; no printer is installed.
struct PortStation : StationFixture {
    PtyPair pty;
    FixedPrinterCatalog printers;
    // Must stay below the catalog, because members are built in the order of their declaration and
    // this one refers to it. The settings are filled in afterwards by the constructor body, so the
    // printer has to read them when it prints and not when it is built.
    ReceiptPrinter printer{{settings, printers, ports, prompts}, paths};

    PortStation() {
        mapPort(QStringLiteral("COM2"), pty.device());
        settings.Print_By_Driver = false;
        settings.Print_By_Port = true;
        settings.Printer_Port = QStringLiteral("COM2");
    }
};

}  // namespace

// Receipts printed to a pseudo-terminal port and to a CUPS test queue whose jobs are read back.
class ReceiptPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void replacesFullWidthPunctuation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replaced");
        // Each mark is replaced by exactly one ASCII character, so the text keeps its length. The
        // opening quote turns into an apostrophe.
        QTest::newRow("all seven") << QStringLiteral("：！。；“？，") << QStringLiteral(":!.;'?,");
        // Only the opening quote is in the replacement set, so a quoted word comes out with two
        // different marks.
        QTest::newRow("closing quote stays") << QStringLiteral("“会员”") << QStringLiteral("'会员”");
        QTest::newRow("in a line") << QStringLiteral("合计：12.50元。") << QStringLiteral("合计:12.50元.");
        QTest::newRow("ascii untouched")
            << QStringLiteral("Total: 1,000.00!") << QStringLiteral("Total: 1,000.00!");
    }
    void replacesFullWidthPunctuation() {
        QFETCH(QString, text);
        QFETCH(QString, replaced);
        QCOMPARE(ReceiptPrinter::Replace_Full_Width_Punctuation(text), replaced);
    }

    void printsToPortInTheLegacyCodePage_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("byDriverToo");
        QTest::newRow("one copy") << 1 << false;
        // Both rows are compared with the bytes of a single copy.
        QTest::newRow("copies act only on printers") << 3 << false;
    }
    void printsToPortInTheLegacyCodePage() {
        QFETCH(int, copies);
        PortStation station;
        ReceiptPrinter& printer = station.printer;
        PtyPair& pty = station.pty;

        // Lines end in CR LF whatever ended them; the port gets no punctuation replacement.
        QVERIFY(printer.Print_Receipt(QStringLiteral("合计：12.50\n谢谢\r\n"), copies));
        // Each Chinese character takes two bytes. The full-width colon stays as a3ba here, whereas
        // the raw printer job further down has 3a in its place. The lone line feed after 12.50 has
        // become CR LF.
        const QByteArray expected = QByteArray::fromHex("bacfbcc6a3ba") + "12.50\r\n" +
                                    QByteArray::fromHex("d0bbd0bb") + "\r\n" + Crlf3;
        QCOMPARE(pty.read(expected.size()).toHex(' '), expected.toHex(' '));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void printsNothingWithoutCopiesOrPort() {
        PortStation station;
        ReceiptPrinter& printer = station.printer;
        PtyPair& pty = station.pty;

        // Zero copies counts as not printed, although the port is ready. None of the refusals in
        // this test may produce a message.
        QVERIFY(!printer.Print_Receipt(QStringLiteral("x\r\n"), 0));
        station.settings.Printer_Port = QStringLiteral("LPT9");  // no such device: silent
        QVERIFY(!printer.Print_Receipt(QStringLiteral("x\r\n"), 1));
        QVERIFY(!printer.Port_Available(QStringLiteral("LPT9")));
        station.settings.Printer_Port = QStringLiteral("  ");
        QVERIFY(!printer.Print_Receipt(QStringLiteral("x\r\n"), 1));
        QCOMPARE(pty.read(0), QByteArray());
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void driverWayComesBeforeThePort() {
        PortStation station;  // no printer installed
        // Both ways are now switched on. The driver way is tried first, and its failure ends in a
        // message without falling back to the port, which must stay silent.
        station.settings.Print_By_Driver = true;
        QVERIFY(!station.printer.Print_Receipt(QStringLiteral("x\r\n"), 1));
        QCOMPARE(station.prompts.messages, QStringList{QStringLiteral("未安装打印机或打印机驱动，请安装")});
        QCOMPARE(station.pty.read(0), QByteArray());
    }

    void rawReceiptArrivesInGb18030() {
        StationFixture station;
        station.settings.Print_By_Driver = true;
        station.settings.Printer_Raw_Mode = true;
        station.settings.Printer_Name = Queue;
        CupsPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);
        printer.setJobTitle(QStringLiteral("收银系统"));
        // Has to exist before the first print, since it collects the jobs that the following calls
        // send to the queue.
        CupsCapture capture(Queue);

        const QString text = QStringLiteral("合计：12.50，谢谢！“欢迎”光临。\r\n");
        QVERIFY(printer.Print_Receipt(text, 1));
        // Two copies travel as one job that holds the text and its feed twice, so the two calls
        // make 2 jobs and not 3.
        QVERIFY(printer.Print_Receipt(text, 2));
        // Punctuation is replaced before encoding: the colon becomes 3a, the comma 2c, the opening
        // quote 27 and the stop 2e. The closing quote keeps its two bytes, a1b1.
        const QByteArray once =
            QByteArray::fromHex("bacfbcc63a31322e35302cd0bbd0bb2127bbb6d3ada1b1b9e2c1d92e") + "\r\n" + Crlf3;
        const QList<QByteArray> jobs = capture.jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].toHex(' '), once.toHex(' '));
        QCOMPARE(jobs[1].toHex(' '), QByteArray(once + once).toHex(' '));  // the queue printed two copies
        QCOMPARE(station.prompts.messages, QStringList());
    }

    // Receipts take the printer name from the settings, direct printing gets it as an argument,
    // and the two report an unknown printer in different words. Both compare the whole name and
    // ignore letter case.
    void printerNames_data() {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("message");
        QTest::newRow("receipt, exact name") << false << Queue << true << QString();
        QTest::newRow("receipt, other letter case") << false << Queue.toUpper() << true << QString();
        // This is the beginning of the installed queue's name. It must not match, or a receipt
        // could come out on the wrong printer.
        QTest::newRow("receipt, part of a name")
            << false << QStringLiteral("pos_test") << false
            << QStringLiteral("小票打印机“pos_test”未安装，请安装或在系统设置中重新选择。");
        QTest::newRow("receipt, no name")
            << false << QString() << false
            << QStringLiteral("未选择小票打印机，请在系统设置中选择小票打印机。");
        QTest::newRow("direct, other letter case")
            << true << QStringLiteral("POS_Test_Receipt") << true << QString();
        QTest::newRow("direct, part of a name") << true << QStringLiteral("pos_test") << false
                                                << QStringLiteral("当前打印机驱动不存在，请安装。");
        QTest::newRow("direct, unknown")
            << true << QStringLiteral("kitchen") << false << QStringLiteral("当前打印机驱动不存在，请安装。");
    }
    void printerNames() {
        QFETCH(bool, direct);
        QFETCH(QString, name);
        QFETCH(bool, printed);
        QFETCH(QString, message);
        StationFixture station;
        // Raw mode lets the job be compared byte for byte. Print_By_Driver is not set, so the
        // receipt rows rely on a default that leads to the driver.
        station.settings.Printer_Raw_Mode = true;
        station.settings.Printer_Name = name;
        CupsPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);
        CupsCapture capture(Queue);

        const QString text = QStringLiteral("abc\r\n");
        QCOMPARE(direct ? printer.Print_Text_Raw(name, text) : printer.Print_Receipt(text, 1), printed);
        // A refused name must also leave the queue without a job, not just return false.
        QCOMPARE(capture.jobs(), printed ? QList<QByteArray>{"abc\r\n" + Crlf3} : QList<QByteArray>());
        QCOMPARE(station.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void noPrinterInstalled() {
        StationFixture station;
        FixedPrinterCatalog none;
        ReceiptPrinter printer({station.settings, none, station.ports, station.prompts}, station.paths);
        QVERIFY(!printer.Print_Text_Raw(Queue, QStringLiteral("x")));
        QVERIFY(!printer.Print_Text_On_Canvas(Queue, QStringLiteral("x"), 22, false));
        // Both direct calls give the same message, hence two equal entries. Print_Receipt words
        // the same situation differently, as driverWayComesBeforeThePort shows.
        QCOMPARE(station.prompts.messages, QStringList(2, QStringLiteral("未安装小票打印机驱动，请安装。")));
        QCOMPARE(printer.Current_Printer_Name(), QString());
    }

    void canvasReceiptReachesTheQueue() {
        StationFixture station;
        station.settings.Printer_Name = Queue;  // canvas is the default way through the driver
        CupsPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);
        CupsCapture capture(Queue);

        QVERIFY(printer.Print_Receipt(QStringLiteral("Receipt 0001\r\nTotal 12.50\r\n"), 1));
        const QList<QByteArray> jobs = capture.jobs();
        QCOMPARE(jobs.size(), 1);
        QVERIFY(jobs[0].startsWith("%PDF"));
        const QStringList lines = textOfPdf(jobs[0]).split(u'\n', Qt::SkipEmptyParts);
        // A failed check leaves the test function here, so the three index accesses below cannot
        // run past the end.
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines[0].trimmed(), QStringLiteral("Receipt 0001"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Total 12.50"));
        // The canvas adds this full stop after the final line break; raw jobs end in blank lines
        // instead.
        QCOMPARE(lines[2].trimmed(), QStringLiteral("."));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    // A queue that offers only a roll gets the receipt on that roll, at the size the till
    // draws it; a line too wide for a narrow roll makes the font smaller instead of running off.
    void canvasFillsTheRoll_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fullSize");  // drawn at the till's size
        QTest::newRow("80 mm roll") << u"pos_test_roll80"_s << 80.0 << u"合计: 12.50   数量: 3"_s << true;
        // The line fills 32 columns when the last character counts as two: 13 digits, 2 blanks, 7,
        // 2 blanks, 5, a blank and 2.
        QTest::newRow("a 32-column line on a 58 mm roll")
            << u"pos_test_roll58"_s << 58.0 << u"6901234567890  12.50x3  37.50 元"_s << false;
    }
    void canvasFillsTheRoll() {
        QFETCH(QString, queue);
        QFETCH(double, widthMm);
        QFETCH(QString, line);
        QFETCH(bool, fullSize);
        StationFixture station;
        CupsPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);
        CupsCapture capture(queue);
        QVERIFY(printer.Print_Text_On_Canvas(queue, line + u"\r\n"_s, 22, false));
        const QList<QByteArray> jobs = capture.jobs();
        QCOMPARE(jobs.size(), 1);
        const PdfPage page = pdfPage(jobs[0]);
        // 80 mm is 226.8 points and 58 mm is 164.4. The one-point tolerance allows for rounding
        // but not for another paper size.
        QVERIFY2(qAbs(page.width - widthMm / 25.4 * 72) < 1, qPrintable(QString::number(page.width)));
        QVERIFY(page.words > 0);
        QVERIFY2(page.right <= page.width, qPrintable(QStringLiteral("text runs to %1").arg(page.right)));
        // 22 dots at 203 per inch is 7.8 points; CUPS fitting A4 onto the roll made it about 3.
        const double nominal = 22.0 / 203 * 72;
        // The limits are about 6.2 points at full size and 3.9 for the narrowed line. Both lie
        // above the 3 points of a shrunken A4 page, so that case fails either way.
        QVERIFY2(page.height > nominal * (fullSize ? 0.8 : 0.5), qPrintable(QString::number(page.height)));
        QCOMPARE(station.prompts.messages, QStringList());
    }

    void refusedJobIsReported_data() {
        QTest::addColumn<bool>("raw");
        QTest::newRow("raw") << true;
        QTest::newRow("canvas") << false;
    }

    // A queue that refuses jobs (cupsreject): the receipt is not counted as printed, and the
    // cashier is told why in Chinese, what CUPS said after it.
    void refusedJobIsReported() {
        QFETCH(bool, raw);
        const QString queue = u"pos_test_roll58"_s;
        // The exit code must be 0; if the queue kept accepting jobs, the rest would test nothing.
        QCOMPARE(QProcess::execute(u"cupsreject"_s, {queue}), 0);
        StationFixture station;
        station.settings.Print_By_Driver = true;
        station.settings.Printer_Raw_Mode = raw;
        station.settings.Printer_Name = queue;
        CupsPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);
        const bool printed = printer.Print_Receipt(u"abc\r\n"_s, 1);
        // The queue is opened again before the result is checked. A failed check returns from the
        // function at once, and the queue would then keep refusing the jobs of the next row, which
        // uses it too.
        QProcess::execute(u"cupsaccept"_s, {queue});
        QVERIFY(!printed);
        QCOMPARE(
            station.prompts.messages,
            QStringList{u"打印失败：打印机“pos_test_roll58”已停止接收打印任务，请在系统的打印机设置中让它接收"
                        u"任务（Destination \"pos_test_roll58\" is not accepting jobs.）"_s});
    }

    void currentPrinterIsAnInstalledQueue() {
        CupsPrinterCatalog printers;
        const QStringList installed = printers.installedPrinters();
        QVERIFY(installed.contains(Queue));
        // No particular queue is expected as the current one, since that depends on the machine;
        // it only has to be installed.
        QVERIFY(installed.contains(printers.currentPrinterName()));
        FixedPrinterCatalog listed;
        listed.printers = {QStringLiteral("first"), QStringLiteral("second")};
        // The fixed catalog reports its first entry as the current printer, and noPrinterInstalled
        // covers the empty list.
        QCOMPARE(listed.currentPrinterName(), QStringLiteral("first"));
    }

    void lastReceipt() {
        StationFixture station;
        PtyPair pty;
        // Printer_Port is not set in this test, so its default has to lead to LPT1 for the text to
        // arrive here.
        station.mapPort(QStringLiteral("LPT1"), pty.device());
        station.settings.Print_By_Driver = false;
        station.settings.Print_By_Port = true;
        FixedPrinterCatalog printers;
        ReceiptPrinter printer({station.settings, printers, station.ports, station.prompts}, station.paths);

        // Without a stored receipt this call fails silently while the reprint tells the cashier.
        // The silent one goes first so that the empty message list can be checked.
        QVERIFY(!printer.Print_Last_Receipt_If_Any());
        QCOMPARE(station.prompts.messages, QStringList());
        QVERIFY(!printer.Reprint_Last_Receipt());
        QCOMPARE(station.prompts.messages, QStringList{QStringLiteral("要打印的小票不存在。")});

        // Opening a file for writing does not create its folder, so the folder has to come first.
        QVERIFY(station.paths.ensureFolder(QStringLiteral("receipts")));
        QFile file(station.paths.path(QStringLiteral("receipts\\last_receipt.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("No.12\nOK\r\n");
        file.close();
        QVERIFY(printer.Reprint_Last_Receipt());
        // The lone line feed in the stored file is sent as CR LF, and the usual feed follows.
        const QByteArray expected = "No.12\r\nOK\r\n" + Crlf3;
        QCOMPARE(pty.read(expected.size()), expected);
        // The second print finds the same file, so printing must not remove or change it.
        QVERIFY(printer.Print_Last_Receipt_If_Any());
        QCOMPARE(pty.read(expected.size()), expected);

        // A file far larger than any receipt is not printed: the message names it and its size.
        station.prompts.messages.clear();
        // 100 << 20 is 104857600 bytes, far above the limit of 8 MB. The cast to qint64 makes the
        // shift a 64-bit one.
        QVERIFY(BigFiles::Write_Big_File(file.fileName(), "No.13\r\n", "OK\r\n", qint64(100) << 20));
        QVERIFY(!printer.Reprint_Last_Receipt());
        QCOMPARE(station.prompts.messages.size(), 1);
        // Only the leading digits 10 of the size are compared. They fit whether the size is given
        // as 100 or as about 105 MB, so the check does not depend on the unit's definition or on
        // decimals.
        QVERIFY2(station.prompts.messages.first().startsWith(u"小票文件"_s + file.fileName() +
                                                             u"无法打印：大小为10"_s) &&
                     station.prompts.messages.first().contains(u" MB，超过了小票文件的上限8 MB"_s),
                 qPrintable(station.prompts.messages.first()));
    }
};

QTEST_MAIN(ReceiptPrinterTest)
#include "receipt_printer_test.moc"
