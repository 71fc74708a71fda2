#pragma once

#include <QList>
#include <QString>

class QPrinter;

// A receipt drawn line by line on a printer's canvas. The canvas counts in dots of a receipt
// printer (203 per inch, 8 per millimetre): every line starts at x 10; the first line of a page
// is at y 20 (its top) and each line 24 dots below the one before; a page ends before a line
// whose y would pass 2580, so a page holds 107 lines.
class ReceiptCanvas {
public:
    static constexpr int Dots_Per_Inch = 203;
    static constexpr int Left = 10;
    static constexpr int Top = 20;
    static constexpr int Line_Step = 24;
    static constexpr int Page_Bottom = 2600;

    struct Line {
        int page;  // 0 for the first page
        int x;
        int y;
        QString text;
    };

    // Where each line of the text goes; the text gets a last line holding ".".
    static QList<Line> layout(const QString& text);
    // Draws the text; `fontSize` is the height of the font in dots. False when the printer
    // could not start or finish the document.
    static bool print(QPrinter& printer, const QString& text, int fontSize, bool bold);
};
