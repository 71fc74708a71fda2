#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// A Code 128 symbol encoded by zint, kept as bars measured in modules so it paints crisp
// at any resolution (preview, printer, PDF).
class Code128Barcode {
public:
    // `symbology` "code128" (zint picks the code sets) or "code128b" (code set B only).
    static Code128Barcode encode(const QString& data, const QString& symbology);

    bool isValid() const { return m_error.isEmpty() && m_modules > 0; }
    const QString& error() const { return m_error; }
    int modules() const { return m_modules; }
    const QString& text() const { return m_text; }

    // Paints the bars centred in `rect` (device units) with a quiet zone of ten modules on
    // each side, and the text under them in `font` when `showText`.
    void paint(QPainter& painter, const QRectF& rect, const QFont& font, bool showText) const;

private:
    struct Bar {
        double start;
        double width;
    };
    int m_modules = 0;
    QVector<Bar> m_bars;
    QString m_text;
    QString m_error;
};
