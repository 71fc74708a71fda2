#pragma once

#include "core/report/ReportLayout.h"

#include <QStringList>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Paints prepared pages. Positions are in mm from the paper's corner; the painter's device
// decides the resolution, so the same pages go to the preview, a printer and a PDF file.
class ReportPainter {
public:
    explicit ReportPainter(const ReportDocument& document) : m_doc(document) {}

    // Paints pages `from`..`to` (1-based, inclusive; 0 means all) on a device whose page
    // layout is already set and whose origin is the paper's top-left corner.
    void paint(QPainter& painter, QPagedPaintDevice& device, int from = 0, int to = 0) const;
    void paintPage(QPainter& painter, int page) const;

    // The lines of a memo's text that show whole in a box of `box` (device units of `device`):
    // wrapped at the box's width when `wrap`, as many as the box is high, each cut at a whole
    // character where it is still too wide. Nothing is ever drawn in part.
    static QStringList fittingLines(const QString& text, const QFont& font, QPaintDevice* device,
                                    const QSizeF& box, bool wrap);

private:
    QFont fontOf(const ReportObject& o) const;
    QRectF toDevice(const QRectF& mm) const;
    void paintMemo(QPainter& painter, const PlacedObject& p) const;
    void paintPicture(QPainter& painter, const PlacedObject& p) const;
    void paintBarcode(QPainter& painter, const PlacedObject& p) const;

    const ReportDocument& m_doc;
    mutable double m_dotsPerMm = 1;
};
