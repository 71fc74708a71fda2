#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

// A receipt drawn line by line on a printer's canvas. The canvas counts in dots of a receipt
// printer (203 per inch, 8 per millimetre): every line starts at x 10; the first line of a page
// is at y 20 (its top) and each line 24 dots below the one before; a page ends before a line
// whose y would pass 2580, so a page holds 107 lines. A shorter paper ends its pages sooner,
// and a font too wide for the paper is made smaller until the widest line fits.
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

    // Where each line of the text goes; the text gets a last line holding ".". `pageBottom`
    // is Page_Bottom, or the paper's length in dots when that is shorter.
    static QList<Line> layout(const QString& text, int pageBottom = Page_Bottom);
    // The font size (in dots) at which the widest of `lines` fits between the margins of a
    // paper `paperWidth` dots wide: `fontSize`, or smaller. `widthAt` measures a line at a size.
    static int fittingFontSize(const QStringList& lines, int fontSize, int paperWidth,
                               const std::function<int(const QString&, int)>& widthAt);
    // Draws the text on the printer's paper; `fontSize` is the height of the font in dots. False
    // when the printer could not start or finish the document.
    static bool print(QPrinter& printer, const QString& text, int fontSize, bool bold);
};
