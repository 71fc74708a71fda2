/*
 * Lays the template's bands out over the rows and yields pages of placed objects, measured in
 * millimetres. A cursor moves down the current page, and a new page is started when the next line
 * of rows or the summary would cross into the footer's space. Page footers and page numbers come
 * in a last pass, because the total is known only when the summary has been placed. The result
 * holds copies of the template's objects, so it can be painted after the template has changed.
 */
#include "core/report/ReportLayout.h"

#include "core/report/ReportDataSource.h"

#include <algorithm>

namespace {

// Lengths closer than this count as equal, so 8 labels of 37.125 mm fill 297 mm.
constexpr double Epsilon = 0.01;

// The state of one layout run. m_y is the top of the next band on the last page, m_bottom the
// lowest point rows and summary may reach. The row count is taken once, at the start.
class Layout {
public:
    Layout(const ReportTemplate& report, const ReportTextContext& context)
        : m_report(report), m_context(context) {
        m_doc.page = report.page;
        m_doc.defaultFont = report.defaultFont;
        m_doc.folder = report.folder;
        const ReportBand* footer = report.band(BandKind::PageFooter);
        // The footer's space is kept free on each page: on paper 297 mm high with a bottom margin
        // of 10 and a footer of 15, the rows end at 272, which is also where the footer is placed.
        m_bottom = report.page.pageHeight() - report.page.marginBottom - (footer ? footer->height : 0);
        m_rows = context.data ? context.data->rowCount() : 0;
    }

    ReportDocument run();

private:
    // Places a band's objects on a page (the last page when none is named).
    void place(const ReportBand& band, int row, double x, double y, int page = -1);
    void startPage(int nextRow);
    bool fits(double height) const { return m_y + height <= m_bottom + Epsilon; }

    const ReportTemplate& m_report;
    ReportTextContext m_context;
    ReportDocument m_doc;
    double m_bottom = 0;
    double m_y = 0;
    int m_rows = 0;
};

void Layout::place(const ReportBand& band, int row, double x, double y, int pageIndex) {
    // A copy, so that the row of this band does not stay set for the next one.
    ReportTextContext context = m_context;
    context.row = row;
    ReportPageContent& page = pageIndex < 0 ? m_doc.pages.last() : m_doc.pages[pageIndex];
    for (const ReportObject& o : band.objects) {
        PlacedObject p;
        p.object = o;
        if (o.kind == ReportObjectKind::Line)
            p.line = QLineF(x + o.x1, y + o.y1, x + o.x2, y + o.y2);
        else
            p.rect = o.rect.translated(x, y);
        // References to fields are filled now, while the row is known; page numbers have to wait
        // until the end of run().
        if (o.kind == ReportObjectKind::Memo || o.kind == ReportObjectKind::Barcode)
            p.text = expandReportText(o.text, o.format, context);
        page.objects << p;
    }
}

void Layout::startPage(int nextRow) {
    m_doc.pages.append(ReportPageContent());
    m_y = m_report.page.marginTop;
    const double left = m_report.page.marginLeft;
    // Title and page header show the row that comes next. When the summary opens a page there is
    // none, so the last row is used: with 5 rows, 5 becomes 4. Without rows it is -1.
    const int row = m_rows == 0 ? -1 : std::min(nextRow, m_rows - 1);
    if (m_doc.pages.size() == 1) {
        if (const ReportBand* title = m_report.band(BandKind::Title)) {
            place(*title, row, left, m_y);
            m_y += title->height;
        }
    }
    if (const ReportBand* header = m_report.band(BandKind::PageHeader)) {
        place(*header, row, left, m_y);
        m_y += header->height;
    }
}

ReportDocument Layout::run() {
    const double left = m_report.page.marginLeft;
    startPage(0);
    const ReportBand* data = m_report.band(BandKind::MasterData);
    const ReportBand* header = m_report.band(BandKind::Header);
    if (header) {
        // The header is printed even when there are no rows, so an empty list still shows its
        // headings.
        place(*header, m_rows ? 0 : -1, left, m_y);
        m_y += header->height;
    }
    if (data && m_rows > 0) {
        const int columns = std::max(1, data->columns);
        // A width that is not given is shared out: 200 mm usable, 3 columns and a gap of 4 make
        // (200 - 8) / 3 = 64 mm, so the columns start at 0, 68 and 136 from the left margin.
        const double columnWidth =
            data->columnWidth > 0 ? data->columnWidth
                                  : (m_report.page.usableWidth() - data->columnGap * (columns - 1)) / columns;
        int column = 0;
        bool rowsOnPage = false;
        for (int row = 0; row < m_rows; ++row) {
            // A band taller than a whole page is placed anyway rather than paging forever.
            if (column == 0 && rowsOnPage && !fits(data->height)) {
                // The page breaks before the row is placed, and just at the first column, so
                // labels side by side stay on one page.
                startPage(row);
                if (header) {
                    place(*header, row, left, m_y);
                    m_y += header->height;
                }
                // Without this, a band too tall for the page would ask for another page before
                // each row.
                rowsOnPage = false;
            }
            place(*data, row, left + column * (columnWidth + data->columnGap), m_y);
            rowsOnPage = true;
            // Rows run across before they run down; the cursor moves only when the line is full.
            if (++column == columns) {
                column = 0;
                m_y += data->height;
            }
        }
        // A line begun but not filled still takes its height: 7 rows in 3 columns leave one label
        // on the third line, and the summary must start below it.
        if (column != 0)
            m_y += data->height;
    }
    if (const ReportBand* summary = m_report.band(BandKind::Summary)) {
        // The page opened for the summary gets the page header but not the column header, as no
        // rows follow.
        if (!fits(summary->height))
            startPage(m_rows);
        // The summary sees the last row, or -1 when there are none.
        place(*summary, m_rows - 1, left, m_y);
    }
    const int total = int(m_doc.pages.size());
    for (int i = 0; i < total; ++i) {
        // The footer goes in before the numbers are filled, because it is a usual place for them.
        // On each page it sees the last row of the whole report, not of that page.
        if (const ReportBand* footer = m_report.band(BandKind::PageFooter))
            place(*footer, m_rows - 1, left, m_bottom, i);
        for (PlacedObject& p : m_doc.pages[i].objects)
            p.text = expandPageNumbers(p.text, i + 1, total);
    }
    return m_doc;
}

}  // namespace

// A run adds to the document its constructor began, so a Layout serves for one run.
ReportDocument layOutReport(const ReportTemplate& report, const ReportTextContext& context) {
    return Layout(report, context).run();
}

QStringList ReportDocument::texts(int pageIndex) const {
    QVector<const PlacedObject*> items;
    for (const PlacedObject& p : pages.value(pageIndex).objects) {
        if (p.object.kind == ReportObjectKind::Memo || p.object.kind == ReportObjectKind::Barcode)
            items << &p;
    }
    std::stable_sort(items.begin(), items.end(), [](const PlacedObject* a, const PlacedObject* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > Epsilon)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PlacedObject* p : items)
        out << p->text;
    return out;
}

QString ReportDocument::dump() const {
    // Indexed by the value of the kind, so the order must follow ReportObjectKind.
    static const char16_t* kinds[] = {u"memo", u"line", u"picture", u"barcode"};
    QString out;
    for (int i = 0; i < pages.size(); ++i) {
        out += QStringLiteral("page %1\n").arg(i + 1);
        for (const PlacedObject& p : pages.at(i).objects) {
            const QString kind = QString::fromUtf16(kinds[int(p.object.kind)]);
            const QString name = p.object.name.isEmpty() ? kind : p.object.name;
            // A line is described by its two end points, as its rect is not set.
            if (p.object.kind == ReportObjectKind::Line) {
                out += QStringLiteral("  %1 %2,%3-%4,%5\n")
                           .arg(name)
                           .arg(p.line.x1(), 0, 'f', 2)
                           .arg(p.line.y1(), 0, 'f', 2)
                           .arg(p.line.x2(), 0, 'f', 2)
                           .arg(p.line.y2(), 0, 'f', 2);
            } else {
                out += QStringLiteral("  %1 %2,%3 %4x%5 %6\n")
                           .arg(name)
                           .arg(p.rect.x(), 0, 'f', 2)
                           .arg(p.rect.y(), 0, 'f', 2)
                           .arg(p.rect.width(), 0, 'f', 2)
                           .arg(p.rect.height(), 0, 'f', 2)
                           .arg(p.text);
            }
        }
    }
    return out;
}
