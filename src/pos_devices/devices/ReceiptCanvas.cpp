/*
 * Turns receipt text into drawn pages in three stages: layout gives each line a page and a
 * position, fittingFontSize shrinks the font to the paper's width, and print ties both to a real
 * QPrinter. Line spacing stays fixed whatever size results, so the page split does not depend on
 * the font. The first two need no printer, since measuring comes in as a function.
 */
#include "pos_devices/devices/ReceiptCanvas.h"

#include "pos_devices/devices/TextLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

QList<ReceiptCanvas::Line> ReceiptCanvas::layout(const QString& text, int pageBottom) {
    // The dot is joined to the text, so it stands alone only when the text ends in a line break;
    // "A" gives the single line "A.".
    const QStringList lines = Split_Text_Lines(text + u'.');
    QList<Line> placed;
    placed.reserve(lines.size());
    int page = 0;
    int y = Top;
    for (const QString& line : lines) {
        // A new page starts only when a line is left for it: no blank page after the last line.
        if (y > pageBottom - Top) {
            ++page;
            y = Top;
        }
        placed.append(Line{page, Left, y, line});
        y += Line_Step;
    }
    return placed;
}

int ReceiptCanvas::fittingFontSize(const QStringList& lines, int fontSize, int paperWidth,
                                   const std::function<int(const QString&, int)>& widthAt) {
    const int room = paperWidth - 2 * Left;
    int size = fontSize;
    while (size > 1) {
        int widest = 0;
        for (const QString& line : lines)
            widest = qMax(widest, widthAt(line, size));
        if (widest <= room)
            break;
        // Width grows roughly with size, so one step gets close: 22 dots, room 556 and widest 700
        // give 17. Taking off at least one each round makes the loop end.
        size = qMin(size - 1, qMax(1, size * room / widest));
    }
    return qMax(1, size);
}

bool ReceiptCanvas::print(QPrinter& printer, const QString& text, int fontSize, bool bold) {
    // Set before the painter begins, as Qt requires; 72 points of paper then become 203 dots.
    printer.setResolution(Dots_Per_Inch);
    const QRectF paper = printer.pageLayout().fullRectPoints();
    const int paperWidth = qRound(paper.width() * Dots_Per_Inch / 72.0);
    const int paperLength = qRound(paper.height() * Dots_Per_Inch / 72.0);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font = painter.font();
    font.setBold(bold);
    auto widthAt = [&](const QString& line, int size) {
        font.setPixelSize(size);
        return QFontMetrics(font, &printer).horizontalAdvance(line);
    };
    const QList<Line> lines = layout(text, qMin(int(Page_Bottom), paperLength));
    QStringList texts;
    for (const Line& line : lines)
        texts << line.text;
    font.setPixelSize(fittingFontSize(texts, qMax(1, fontSize), paperWidth, widthAt));
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &printer).ascent();
    int page = 0;
    for (const Line& line : lines) {
        if (line.page != page) {
            if (!printer.newPage())
                return false;
            page = line.page;
        }
        // The line's y is the top of its text, as on the till's canvas; Qt draws at the baseline.
        painter.drawText(line.x, line.y + ascent, line.text);
    }
    return painter.end();
}
