#include "pos_devices/devices/ReceiptCanvas.h"

#include "pos_devices/devices/TextLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

QList<ReceiptCanvas::Line> ReceiptCanvas::layout(const QString& text) {
    const QStringList lines = Split_Text_Lines(text + u'.');
    QList<Line> placed;
    placed.reserve(lines.size());
    int page = 0;
    int y = Top;
    for (const QString& line : lines) {
        // A new page starts only when a line is left for it: no blank page after the last line.
        if (y > Page_Bottom - Top) {
            ++page;
            y = Top;
        }
        placed.append(Line{page, Left, y, line});
        y += Line_Step;
    }
    return placed;
}

bool ReceiptCanvas::print(QPrinter& printer, const QString& text, int fontSize, bool bold) {
    printer.setResolution(Dots_Per_Inch);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font = painter.font();
    font.setPixelSize(qMax(1, fontSize));
    font.setBold(bold);
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &printer).ascent();
    int page = 0;
    for (const Line& line : layout(text)) {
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
