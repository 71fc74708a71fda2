/*
 * Paints a laid-out document on a printer, PDF writer or other paged device. paint() walks the
 * pages, and paintPage() sets the scale from millimetres to dots, then hands each object to the
 * method for its kind. Those methods all rely on that scale, so they must not run before
 * paintPage() has set it. Memo text is broken and cut to its box before drawing.
 */
#include "core/report/ReportPainter.h"

#include "core/report/Code128Barcode.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
// Text keeps this distance from a memo's edges so framed cells do not touch their lines.
constexpr double Text_Padding_Mm = 0.8;
}  // namespace

QRectF ReportPainter::toDevice(const QRectF& mm) const {
    return QRectF(mm.x() * m_dotsPerMm, mm.y() * m_dotsPerMm, mm.width() * m_dotsPerMm,
                  mm.height() * m_dotsPerMm);
}

// The object's own setting comes first, then the document's default, then 10 points, not bold, not
// italic. Bold and italic can be unset, so an object may say false and so turn off a bold default.
QFont ReportPainter::fontOf(const ReportObject& o) const {
    const ReportFont& d = m_doc.defaultFont;
    QFont font(o.font.family.isEmpty() ? d.family : o.font.family);
    font.setPointSizeF(o.font.size > 0 ? o.font.size : (d.size > 0 ? d.size : 10));
    font.setBold(o.font.bold.value_or(d.bold.value_or(false)));
    font.setItalic(o.font.italic.value_or(d.italic.value_or(false)));
    return font;
}

// Breaks the text into lines, drops the lines that do not fit the height, then shortens those
// still too wide. The device is needed because the same font measures differently on screen and
// printer.
QStringList ReportPainter::fittingLines(const QString& text, const QFont& font, QPaintDevice* device,
                                        const QSizeF& box, bool wrap) {
    const QFontMetricsF metrics(font, device);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font, device);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's length is read, since it decides where the
            // line breaks.
            line.setLineWidth(box.width());
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            while (shown.endsWith(u' '))  // the blank a wrapped line ends on
                shown.chop(1);
            lines << shown;
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    // Qt's drawText spaces lines by the font's line spacing, the last one by its height.
    const int room = metrics.height() > box.height() + 0.01
                         ? 0
                         : 1 + int((box.height() + 0.01 - metrics.height()) / metrics.lineSpacing());
    // With a font height of 12, a line spacing of 14 and a box 40 high, 1 + int(28.01 / 14) gives
    // 3 lines, which fill it exactly; the 0.01 keeps rounding from losing the third. A box lower
    // than one line shows none.
    lines = lines.mid(0, room);
    for (QString& line : lines) {
        // Unwrapped text can be too wide, and so can a single word, which word wrap does not
        // split.
        if (metrics.horizontalAdvance(line) <= box.width())
            continue;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
        graphemes.toEnd();
        // Steps back by whole graphemes, so a character made of several code units is not cut in
        // half. If not even the first one fits, the position reaches 0 and the line becomes empty.
        while (graphemes.toPreviousBoundary() > 0 &&
               metrics.horizontalAdvance(line.left(graphemes.position())) > box.width()) {
        }
        line.truncate(qMax<qsizetype>(0, graphemes.position()));
    }
    return lines;
}

// Fill, text and frame are painted in this order so that the fill does not cover the frame's
// lines.
void ReportPainter::paintMemo(QPainter& painter, const PlacedObject& p) const {
    const ReportObject& o = p.object;
    const QRectF r = toDevice(p.rect);
    if (!o.fill.isEmpty()) {
        const QColor colour = QColor::fromString(o.fill);
        // A fill that is not a colour Qt knows is left out, and the memo is painted without it.
        if (colour.isValid())
            painter.fillRect(r, colour);
    }
    if (!p.text.isEmpty()) {
        painter.save();
        painter.setClipRect(r);
        painter.setFont(fontOf(o));
        painter.setPen(Qt::black);
        const double pad = Text_Padding_Mm * m_dotsPerMm;
        const QRectF box = r.adjusted(pad, 0, -pad, 0);
        const QStringList lines =
            fittingLines(p.text, painter.font(), painter.device(), box.size(), o.wordWrap);
        // The breaks are those measured above.
        painter.drawText(box, int(o.align), lines.join(u'\n'));
        painter.restore();
    }
    if (o.frame.any()) {
        painter.save();
        // At least one dot wide, so thin frames do not vanish: 0.1 mm is 2.4 dots at 600 dpi but
        // only 0.4 at 96. The square cap closes the corners where two sides meet.
        QPen pen(Qt::black, std::max(1.0, o.frame.width * m_dotsPerMm));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        if (o.frame.left)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frame.top)
            painter.drawLine(r.topLeft(), r.topRight());
        if (o.frame.right)
            painter.drawLine(r.topRight(), r.bottomRight());
        if (o.frame.bottom)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.restore();
    }
}

void ReportPainter::paintPicture(QPainter& painter, const PlacedObject& p) const {
    QImage image(QDir(m_doc.folder).filePath(p.object.file));
    // A picture that cannot be loaded leaves its place empty; the rest of the page is still
    // painted.
    if (image.isNull())
        return;
    const QRectF r = toDevice(p.rect);
    QSizeF size = image.size();
    // The picture keeps its proportions and is centred: 400 x 200 in a box of 300 x 300 becomes
    // 300 x 150, placed 75 below the top.
    size.scale(r.size(), Qt::KeepAspectRatio);
    const QRectF target(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                        size.width(), size.height());
    painter.drawImage(target, image);
}

void ReportPainter::paintBarcode(QPainter& painter, const PlacedObject& p) const {
    const Code128Barcode barcode = Code128Barcode::encode(p.text, p.object.symbology);
    const QRectF r = toDevice(p.rect);
    const QFont font = fontOf(p.object);
    if (barcode.isValid()) {
        barcode.paint(painter, r, font, p.object.showText);
        return;
    }
    // What cannot be encoded is printed as text, so the label is not silently blank.
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, p.text);
    painter.restore();
}

void ReportPainter::paintPage(QPainter& painter, int page) const {
    // Worked out for each page from the painter's own device, as preview and printer differ in
    // resolution. The horizontal resolution serves for both directions.
    m_dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    // Without smoothing, the edges of bars and frame lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedObject& p : m_doc.pages.value(page).objects) {
        switch (p.object.kind) {
            case ReportObjectKind::Memo:
                paintMemo(painter, p);
                break;
            case ReportObjectKind::Line: {
                painter.save();
                painter.setPen(QPen(Qt::black, std::max(1.0, p.object.lineWidth * m_dotsPerMm)));
                const QLineF& l = p.line;
                painter.drawLine(QLineF(l.x1() * m_dotsPerMm, l.y1() * m_dotsPerMm, l.x2() * m_dotsPerMm,
                                        l.y2() * m_dotsPerMm));
                painter.restore();
                break;
            }
            case ReportObjectKind::Picture:
                paintPicture(painter, p);
                break;
            case ReportObjectKind::Barcode:
                paintBarcode(painter, p);
                break;
        }
    }
}

// Pages count from 1, and 0 means that end is not set. From 2 to 9 in a document of 4 pages paints
// pages 2 to 4.
void ReportPainter::paint(QPainter& painter, QPagedPaintDevice& device, int from, int to) const {
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? std::min(to, m_doc.pageCount()) : m_doc.pageCount();
    for (int page = first; page <= last; ++page) {
        // The device already stands on a fresh page when painting begins, so a new one is asked
        // for only between pages; otherwise a blank sheet would come first.
        if (page > first)
            device.newPage();
        paintPage(painter, page - 1);
    }
}
