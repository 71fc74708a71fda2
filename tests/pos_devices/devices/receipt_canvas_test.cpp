/*
 * Checks how receipt text is placed on paper, first as plain arithmetic and then on finished
 * pages. The font fitting and layout tables call ReceiptCanvas without a printer. The print tests
 * draw into a PDF through QPrinter, let pdftotext report each word with its box, and compare those
 * boxes with the expected dots converted to points, so they need pdftotext on the search path.
 */
#include "pos_devices/devices/ReceiptCanvas.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each line is a single word with a zero-padded number, so pdftotext returns one entry per printed
// line. The last line ends in a break too, which matters for the line counts in layout_data.
QString numberedLines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("line%1\r\n").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}

struct PdfWord {
    int page;
    double x;
    double y;
    QString text;
};

// The words of a PDF with their pages and top-left corners in points, read by pdftotext.
QList<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // If the tool cannot be started its output is empty, the list stays empty and the caller's
    // size check fails.
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern matches both page tags and words. Walking the matches in document order lets
    // each page tag advance the counter for the words after it; starting from -1, the first page
    // becomes 0.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PdfWord> words;
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QStringLiteral("<page "))
            ++page;
        else
            words.append(PdfWord{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return words;
}

// Prints the text on a PDF printer; a receipt roll page when asked, else the default page.
bool printToPdf(const QString& pdf, const QString& text, int fontSize, bool bold, bool receiptRoll) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (receiptRoll) {
        // At 203 dots per inch, 20 dots of top margin and 107 lines of 24 dots take about 324 mm,
        // so a full page of lines fits into 330 mm.
        printer.setPageSize(QPageSize(QSizeF(80, 330), QPageSize::Millimeter));
        // Moves the origin to the corner of the paper instead of the printable area, so that word
        // positions can be measured from the paper's edge.
        printer.setFullPage(true);
    }
    return ReceiptCanvas::print(printer, text, fontSize, bold);
}

// A point is 1/72 inch. At 203 dots per inch, 24 dots come to about 8.5 points.
double points(int dots) {
    return dots * 72.0 / ReceiptCanvas::Dots_Per_Inch;
}

}  // namespace

class ReceiptCanvasTest : public QObject {
    Q_OBJECT
private slots:
    // The font gives way to the paper: the widest line fits between the margins.
    void fittingFontSize_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("paperWidth");
        QTest::addColumn<int>("size");
        // 32 characters at size 22 are 422 dots wide, less than the 619 left between two margins
        // of 10, so the requested size stays.
        QTest::newRow("fits at the till's size") << 32 << 639 << 22;  // 80 mm
        QTest::newRow("too wide for 58 mm") << 40 << 463 << 18;       // 443 / (40 * 0.6)
        // Even size 1 needs 120 dots where 20 are free; the size still stops at 1 and does not
        // reach zero.
        QTest::newRow("very narrow paper") << 200 << 40 << 1;
    }
    void fittingFontSize() {
        QFETCH(int, columns);
        QFETCH(int, paperWidth);
        QFETCH(int, size);
        // A font whose characters are 0.6 of its height wide.
        const auto widthAt = [](const QString& line, int px) { return int(line.size() * px * 6 / 10); };
        // The widest line comes second, so measuring only the first line would give too large a
        // font.
        const QStringList lines = {QStringLiteral("short"), QString(columns, u'0')};
        QCOMPARE(ReceiptCanvas::fittingFontSize(lines, 22, paperWidth, widthAt), size);
    }

    // The layout adds a full stop to the end of the text. After a final break it takes a line of
    // its own, so 3 lines become 4; without one it joins the last line, as in "b.".
    void layout_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("lastLine");
        const QString stop = QStringLiteral(".");
        QTest::newRow("3 lines ending in a break") << numberedLines(3) << 4 << 1 << stop;
        QTest::newRow("no final break") << QStringLiteral("a\r\nb") << 2 << 1 << QStringLiteral("b.");
        // 106 lines and the full stop fill the 107 places of one page exactly; a further page here
        // would be blank.
        QTest::newRow("page full, no blank page after it") << numberedLines(106) << 107 << 1 << stop;
        QTest::newRow("108 lines") << numberedLines(108) << 109 << 2 << stop;
        // 215 is 2 * 107 + 1, so the third page holds nothing but the full stop.
        QTest::newRow("three pages") << numberedLines(214) << 215 << 3 << stop;
    }
    void layout() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(QString, lastLine);
        const QList<ReceiptCanvas::Line> placed = ReceiptCanvas::layout(text);
        QCOMPARE(placed.size(), lines);
        QCOMPARE(placed.last().text, lastLine);
        QCOMPARE(placed.last().page + 1, pages);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            QCOMPARE(placed[i].x, 10);
            QCOMPARE(placed[i].page, int(i / 107));
            // The height starts again at 20 on each page: index 106 sits at 20 + 24 * 106 = 2564,
            // index 107 is back at 20.
            QCOMPARE(placed[i].y, 20 + 24 * int(i % 107));
        }
    }

    // LF, CR and CR LF each end one line, and CR LF counts once. The doubled CR LF after c
    // therefore leaves exactly one empty line, which is kept.
    void lineEndings() {
        const QList<ReceiptCanvas::Line> placed =
            ReceiptCanvas::layout(QStringLiteral("a\nb\rc\r\n\r\nd\r\n"));
        QStringList texts;
        for (const auto& line : placed)
            texts << line.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                                     QStringLiteral("d"), QStringLiteral(".")}));
    }

    // 108 lines and the full stop on a PDF printer: 107 lines on the first page, 24 dots apart,
    // the rest on the second.
    void printsOnPdfPages() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        QVERIFY(printToPdf(pdf, numberedLines(108), 22, false, true));

        const QList<PdfWord> words = pdfWords(pdf);
        QCOMPARE(words.size(), 109);
        for (int i = 0; i < 109; ++i) {
            const PdfWord& w = words[i];
            QCOMPARE(w.text, i < 108 ? QStringLiteral("line%1").arg(i + 1, 3, 10, QLatin1Char('0'))
                                     : QStringLiteral("."));
            QCOMPARE(w.page, i / 107);
            // Glyph boxes start a little right of and below the pen position.
            QVERIFY2(qAbs(w.x - points(10)) < 1.5, qPrintable(QString::number(w.x)));
            QVERIFY2(qAbs(w.y - points(20 + 24 * (i % 107))) < 2.5, qPrintable(QString::number(w.y)));
        }
        // Line to line exactly 24 dots.
        QVERIFY(qAbs((words[106].y - words[0].y) - points(24 * 106)) < 0.05);
    }

    void boldFontWithChineseText() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bold.pdf"));
        QVERIFY(printToPdf(pdf, QStringLiteral("合计 12.50\r\n"), 30, true, false));
        const QList<PdfWord> words = pdfWords(pdf);
        // The blank separates the first two words, and the full stop forms the third on the line
        // after the break.
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[0].text, QStringLiteral("合计"));
        QCOMPARE(words[1].text, QStringLiteral("12.50"));
        QCOMPARE(words[2].text, QStringLiteral("."));
    }
};

// Fonts and painting need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(ReceiptCanvasTest)
#include "receipt_canvas_test.moc"
