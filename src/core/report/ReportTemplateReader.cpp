/*
 * Turns template XML into a ReportTemplate in one forward pass over a stream reader. The loop over
 * the report element's children hands pages, fonts and bands to helpers, which take the attributes
 * of the current start tag; each child is then consumed up to its end tag so that the next step
 * finds a sibling. Values are checked as they are read: the first fault is kept in a shared
 * message, helpers go on with fallback values, and the whole result is dropped at the end.
 * Attributes with unknown names are ignored.
 */
#include "core/report/ReportTemplateReader.h"

#include "core/report/XmlErrorText.h"

#include <QXmlStreamReader>

namespace {

struct PaperSize {
    const char16_t* name;
    double width;
    double height;
};

constexpr PaperSize Paper_Sizes[] = {
    {u"A4", 210, 297}, {u"A5", 148, 210}, {u"A3", 297, 420}, {u"B5", 176, 250}, {u"Letter", 215.9, 279.4},
};

class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_bytes(xml), m_xml(xml) {}

    std::optional<ReportTemplate> read(QString* error);

private:
    void fail(const QString& what) { failOn(m_xml.lineNumber(), what); }
    // Only the first fault is stored, since later ones may just follow from it; callers can
    // therefore carry on after a fault and report again.
    void failOn(qint64 line, const QString& what) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("第 %1 行：%2").arg(line).arg(what);
    }
    // Why the XML reader stopped, on the line where the fault is.
    void failXml() { failOn(Xml_Error_Line(m_xml, m_bytes), Xml_Error_Text(m_xml)); }
    QString attr(const char16_t* name) const {
        return m_xml.attributes().value(QString::fromUtf16(name)).toString();
    }
    bool has(const char16_t* name) const { return m_xml.attributes().hasAttribute(QString::fromUtf16(name)); }
    double number(const char16_t* name, double fallback, double min = 0);
    bool flag(const char16_t* name, bool fallback);
    std::optional<bool> optionalFlag(const char16_t* name);

    void readPage(ReportPageSetup& page);
    void readFont(ReportFont& font);
    void readBand(ReportBand& band);
    void readObject(ReportObject& object);
    Qt::Alignment alignment();
    ReportFrame frame();

    // Kept beside the reader because Xml_Error_Line decodes the document again to find the line of
    // an encoding fault.
    QByteArray m_bytes;
    QXmlStreamReader m_xml;
    QString m_error;
};

// A missing attribute gives `fallback` unchecked, so it may lie below `min`, as the -1 in readPage
// does. Text that is no number or is under `min` records a fault and gives the fallback too.
double Reader::number(const char16_t* name, double fallback, double min) {
    if (!has(name))
        return fallback;
    bool ok = false;
    const double v = attr(name).trimmed().toDouble(&ok);
    if (!ok || v < min) {
        fail(QStringLiteral("属性 %1 的值“%2”不是有效的数字").arg(QString::fromUtf16(name), attr(name)));
        return fallback;
    }
    return v;
}

// No value means the attribute is absent or, with a fault recorded, unreadable; fonts keep that
// state apart from a written false.
std::optional<bool> Reader::optionalFlag(const char16_t* name) {
    if (!has(name))
        return std::nullopt;
    const QString v = attr(name).trimmed().toLower();
    if (v == u"true" || v == u"1" || v == u"yes")
        return true;
    if (v == u"false" || v == u"0" || v == u"no")
        return false;
    fail(QStringLiteral("属性 %1 的值“%2”应为 true 或 false").arg(QString::fromUtf16(name), attr(name)));
    return std::nullopt;
}

bool Reader::flag(const char16_t* name, bool fallback) {
    return optionalFlag(name).value_or(fallback);
}

void Reader::readPage(ReportPageSetup& page) {
    const QString size = attr(u"size").trimmed();
    if (!size.isEmpty()) {
        bool known = false;
        for (const PaperSize& p : Paper_Sizes) {
            if (size.compare(QString::fromUtf16(p.name), Qt::CaseInsensitive) == 0) {
                page.width = p.width;
                page.height = p.height;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("未知的纸张大小“%1”").arg(size));
    }
    // The named size acts as the fallback here, so explicit sides win: size="A5" width="150" gives
    // 150 x 210.
    page.width = number(u"width", page.width, 1);
    page.height = number(u"height", page.height, 1);
    const QString orientation = attr(u"orientation").trimmed().toLower();
    if (orientation == u"landscape")
        page.landscape = true;
    else if (!orientation.isEmpty() && orientation != u"portrait")
        fail(QStringLiteral("未知的纸张方向“%1”").arg(orientation));
    // The -1 marks an absent margin, as a written 0 is valid. The common margin is set before the
    // single sides so that they override it: margin="5" marginLeft="12" gives 12 on the left and 5
    // elsewhere.
    const double all = number(u"margin", -1);
    if (all >= 0)
        page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = all;
    page.marginLeft = number(u"marginLeft", page.marginLeft);
    page.marginTop = number(u"marginTop", page.marginTop);
    page.marginRight = number(u"marginRight", page.marginRight);
    page.marginBottom = number(u"marginBottom", page.marginBottom);
    // Needs the orientation already set, because it swaps the sides: left and right margins of 110
    // fail on portrait A4 (210 - 220 = -10) but leave 77 in landscape.
    if (page.usableWidth() <= 0 || page.pageHeight() - page.marginTop - page.marginBottom <= 0)
        fail(QStringLiteral("页边距超出了纸张"));
    m_xml.skipCurrentElement();
}

// Takes attributes only and does not move the reader, so an object can share its tag with its
// font. An absent size keeps what the caller put there: 10 for the report's default, 0 for an
// object, which stands for that default.
void Reader::readFont(ReportFont& font) {
    if (has(u"family"))
        font.family = attr(u"family");
    font.size = number(u"size", font.size, 1);
    font.bold = optionalFlag(u"bold");
    font.italic = optionalFlag(u"italic");
}

Qt::Alignment Reader::alignment() {
    Qt::Alignment h = Qt::AlignLeft;
    const QString a = attr(u"align").trimmed().toLower();
    if (a == u"center")
        h = Qt::AlignHCenter;
    else if (a == u"right")
        h = Qt::AlignRight;
    else if (!a.isEmpty() && a != u"left")
        fail(QStringLiteral("未知的对齐方式“%1”").arg(a));
    Qt::Alignment v = Qt::AlignVCenter;
    const QString va = attr(u"valign").trimmed().toLower();
    if (va == u"top")
        v = Qt::AlignTop;
    else if (va == u"bottom")
        v = Qt::AlignBottom;
    else if (!va.isEmpty() && va != u"center")
        fail(QStringLiteral("未知的垂直对齐方式“%1”").arg(va));
    return h | v;
}

ReportFrame Reader::frame() {
    ReportFrame f;
    // Sides add up, so "left,top" sets two and "none" adds nothing without clearing the others; an
    // empty or absent attribute gives no parts and thus no frame.
    for (const QString& side : attr(u"frame").split(u',', Qt::SkipEmptyParts)) {
        const QString s = side.trimmed().toLower();
        if (s == u"all")
            f.left = f.top = f.right = f.bottom = true;
        else if (s == u"left")
            f.left = true;
        else if (s == u"top")
            f.top = true;
        else if (s == u"right")
            f.right = true;
        else if (s == u"bottom")
            f.bottom = true;
        else if (s != u"none")
            fail(QStringLiteral("未知的边框“%1”").arg(s));
    }
    f.width = number(u"frameWidth", f.width);
    return f;
}

void Reader::readObject(ReportObject& o) {
    o.name = attr(u"name").trimmed();
    if (o.kind == ReportObjectKind::Line) {
        o.x1 = number(u"x1", 0);
        o.y1 = number(u"y1", 0);
        o.x2 = number(u"x2", 0);
        o.y2 = number(u"y2", 0);
        // On a line `width` is the stroke thickness, on the other kinds the width of the box.
        o.lineWidth = number(u"width", o.lineWidth);
        m_xml.skipCurrentElement();
        return;
    }
    o.rect = QRectF(number(u"x", 0), number(u"y", 0), number(u"width", 0), number(u"height", 0));
    readFont(o.font);
    o.align = alignment();
    // A barcode keeps only the horizontal part; a written valign is still checked but has no
    // effect.
    if (o.kind == ReportObjectKind::Barcode)
        o.align = (o.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    o.wordWrap = flag(u"wrap", true);
    o.frame = frame();
    o.fill = attr(u"fill").trimmed();
    o.format = attr(u"format");
    o.file = attr(u"file").trimmed();
    o.showText = flag(u"showText", true);
    o.symbology = attr(u"type").trimmed().toLower();
    if (o.kind == ReportObjectKind::Barcode) {
        if (o.symbology.isEmpty())
            o.symbology = QStringLiteral("code128");
        if (o.symbology != u"code128" && o.symbology != u"code128b")
            fail(QStringLiteral("未知的条码类型“%1”").arg(o.symbology));
    }
    // Comes after every attribute, because reading the text moves on to the end tag, where they
    // are gone. A child element inside a memo or barcode is an XML error, which read() reports.
    if (o.kind == ReportObjectKind::Picture)
        m_xml.skipCurrentElement();
    else
        o.text = m_xml.readElementText();
}

void Reader::readBand(ReportBand& band) {
    static const QList<std::pair<QString, BandKind>> kinds = {
        {QStringLiteral("title"), BandKind::Title},     {QStringLiteral("pageHeader"), BandKind::PageHeader},
        {QStringLiteral("header"), BandKind::Header},   {QStringLiteral("masterData"), BandKind::MasterData},
        {QStringLiteral("summary"), BandKind::Summary}, {QStringLiteral("pageFooter"), BandKind::PageFooter},
    };
    const QString type = attr(u"type").trimmed();
    bool known = false;
    // Band types ignore case, whereas the element names below must match exactly.
    for (const auto& [name, kind] : kinds) {
        if (type.compare(name, Qt::CaseInsensitive) == 0) {
            band.kind = kind;
            known = true;
        }
    }
    if (!known)
        fail(QStringLiteral("未知的区域类型“%1”").arg(type));
    band.height = number(u"height", 0);
    // The check against 1 precedes the cut to a whole number, so 2.7 becomes 2 and a written 0 is
    // a fault.
    band.columns = int(number(u"columns", 1, 1));
    band.columnWidth = number(u"columnWidth", 0);
    band.columnGap = number(u"columnGap", 0);
    // Runs to the band's end tag or an XML error; recorded faults do not stop it, and read() then
    // discards the band with the rest.
    while (m_xml.readNextStartElement()) {
        static const QList<std::pair<QString, ReportObjectKind>> objects = {
            {QStringLiteral("memo"), ReportObjectKind::Memo},
            {QStringLiteral("line"), ReportObjectKind::Line},
            {QStringLiteral("picture"), ReportObjectKind::Picture},
            {QStringLiteral("barcode"), ReportObjectKind::Barcode},
        };
        ReportObject o;
        bool isObject = false;
        for (const auto& [name, kind] : objects) {
            if (m_xml.name() == name) {
                o.kind = kind;
                isObject = true;
            }
        }
        if (!isObject) {
            fail(QStringLiteral("未知的元素 <%1>").arg(m_xml.name()));
            m_xml.skipCurrentElement();
            continue;
        }
        readObject(o);
        band.objects << o;
    }
}

std::optional<ReportTemplate> Reader::read(QString* error) {
    ReportTemplate t;
    t.defaultFont.family = Report_Default_Font_Family;
    t.defaultFont.size = 10;
    const bool started = m_xml.readNextStartElement();
    // A fault of the XML before its first element is told as such; an empty file, or one of
    // another kind of document, is no template.
    if (!started && m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        failXml();
    } else if (!started || m_xml.name() != u"report") {
        fail(QStringLiteral("不是报表模板（缺少 <report> 元素）"));
    } else {
        t.title = attr(u"title");
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            if (m_xml.name() == u"page") {
                readPage(t.page);
            } else if (m_xml.name() == u"font") {
                readFont(t.defaultFont);
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == u"band") {
                ReportBand band;
                readBand(band);
                t.bands << band;
            } else {
                fail(QStringLiteral("未知的元素 <%1>").arg(m_xml.name()));
            }
        }
    }
    // Catches XML faults met inside the helpers, whose loops merely stop. For an empty file the
    // message set above stays, as the first one wins.
    if (m_xml.hasError())
        failXml();
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return std::nullopt;
    }
    return t;
}

}  // namespace

std::optional<ReportTemplate> readReportTemplate(const QByteArray& xml, QString* error) {
    return Reader(xml).read(error);
}
