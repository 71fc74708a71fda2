/*
 * Turns a text into a Code 128 symbol through zint and draws it as plain rectangles. Encoding
 * stores the bars in modules, so painting needs one factor, taken from the width of the target.
 * The quiet zones are not among the stored bars; painting adds them. A failed encoding leaves the
 * module count at 0, and such a symbol paints nothing.
 */
#include "core/report/Code128Barcode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <memory>

#include <zint.h>

namespace {

constexpr int Quiet_Zone_Modules = 10;

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

Code128Barcode Code128Barcode::encode(const QString& data, const QString& symbology) {
    Code128Barcode result;
    result.m_text = data;
    if (data.isEmpty()) {
        result.m_error = QStringLiteral("条码内容为空");
        return result;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology == u"code128b" ? BARCODE_CODE128B : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        result.m_error = QString::fromUtf8(symbol->errtxt);
        return result;
    }
    result.m_modules = symbol->width;
    // The vector output is scaled; bring every bar back to module units.
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    // For a symbol 101 modules wide whose vector is 202 wide, a rectangle at 22 of width 4 becomes
    // a bar at module 11, 2 modules wide.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        result.m_bars << Bar{r->x / unitsPerModule, r->width / unitsPerModule};
    return result;
}

void Code128Barcode::paint(QPainter& painter, const QRectF& rect, const QFont& font, bool showText) const {
    if (!isValid())
        return;
    const QFontMetricsF metrics(font, painter.device());
    const double textHeight = showText ? metrics.height() : 0;
    // 101 modules and the two quiet zones share the width as 121 parts: in a rect 242 wide a
    // module is 2 and the first bar starts 20 in.
    const double module = rect.width() / (m_modules + 2 * Quiet_Zone_Modules);
    const double left = rect.left() + Quiet_Zone_Modules * module;
    const QRectF barsArea(rect.left(), rect.top(), rect.width(), std::max(0.0, rect.height() - textHeight));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const Bar& bar : m_bars)
        painter.drawRect(
            QRectF(left + bar.start * module, barsArea.top(), bar.width * module, barsArea.height()));
    painter.restore();
    if (showText) {
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), barsArea.bottom(), rect.width(), textHeight), Qt::AlignCenter,
                         m_text);
        painter.restore();
    }
}
