#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

// A report template as read from a .lrf file (our own XML format, see README.md).
// Every length is in millimetres; positions inside a band are relative to the band's
// top-left corner, which sits at the page's left margin.

enum class ReportObjectKind { Memo, Line, Picture, Barcode };
enum class BandKind { Title, PageHeader, Header, MasterData, Summary, PageFooter };

// Which sides of a memo get a frame line.
struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;  // mm

    bool any() const { return left || top || right || bottom; }
};

struct ReportFont {
    QString family;
    double size = 0;  // points; 0 means "the report's default"
    std::optional<bool> bold;
    std::optional<bool> italic;
};

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Memo;
    QString name;
    QRectF rect;  // memo, picture, barcode: position and size in the band
    // Line: from (x1,y1) to (x2,y2) in the band, drawn `lineWidth` mm wide.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double lineWidth = 0.2;
    QString text;    // memo text or barcode data, may hold [..] references
    QString format;  // display format of the values the memo shows ("0.00", "yyyy-MM-dd")
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    ReportFrame frame;
    QString fill;          // background colour ("#eeeeee"), empty for none
    QString file;          // picture file, relative to the template's folder
    QString symbology;     // barcode: "code128" or "code128b"
    bool showText = true;  // barcode: human-readable text under the bars
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 0;
    // Master data only: a label sheet repeats the band across columns before moving down.
    int columns = 1;
    double columnWidth = 0;  // 0: the usable width divided by the columns
    double columnGap = 0;
    QVector<ReportObject> objects;
};

struct ReportPageSetup {
    double width = 210;  // paper size in portrait, mm
    double height = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double usableWidth() const { return pageWidth() - marginLeft - marginRight; }
};

struct ReportTemplate {
    QString title;
    QString folder;  // the template file's folder, for pictures
    ReportPageSetup page;
    ReportFont defaultFont;  // family and size every object starts from
    QVector<ReportBand> bands;

    const ReportBand* band(BandKind kind) const;
    ReportObject* findObject(const QString& name);
    const ReportObject* findObject(const QString& name) const;
};

// The family used when a template names none: it holds the Chinese glyphs.
inline const QString Report_Default_Font_Family = QStringLiteral("WenQuanYi Micro Hei");
