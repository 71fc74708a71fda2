#pragma once

#include "core/report/ReportTemplate.h"
#include "core/report/ReportText.h"

#include <QLineF>
#include <QStringList>

// One object placed on a page: the template object, where it lands (page coordinates in
// mm from the paper's top-left corner) and its text with every reference filled.
struct PlacedObject {
    ReportObject object;
    QRectF rect;
    QLineF line;
    QString text;
};

struct ReportPageContent {
    QVector<PlacedObject> objects;
};

// A prepared report: the pages as they will be painted.
struct ReportDocument {
    ReportPageSetup page;
    ReportFont defaultFont;
    QString folder;  // where pictures are found
    QVector<ReportPageContent> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of memos and barcodes on a page, top to bottom, left to right.
    QStringList texts(int pageIndex) const;
    // Every placed object, one per line, for tests and for looking into a template.
    QString dump() const;
};

// Lays the bands out over the rows: the title on the first page, the page header and the
// page footer on every page, the header before the rows and again on every page they
// continue on, the master data once per row (across the columns of a label sheet), the
// summary after the last row. [Page#] and [TOTALPAGES] are filled at the end.
ReportDocument layOutReport(const ReportTemplate& report, const ReportTextContext& context);
