#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class ReportDataSource;

// What the bracketed references of a memo resolve against.
struct ReportTextContext {
    QDateTime printTime;
    const ReportDataSource* data = nullptr;
    int row = -1;  // the band's current row; -1 when there is none
};

// Fills [Date], [Time], [LINE#] and [FIELD] references (names ignore case); values of
// fields take the memo's display format. A memo whose whole text is a number takes the
// format too. [Page#] and [TOTALPAGES] stay for the page pass; an unknown name stays as
// written.
QString expandReportText(const QString& text, const QString& format, const ReportTextContext& context);
// Fills [Page#] and [TOTALPAGES] once the pages are counted.
QString expandPageNumbers(const QString& text, int page, int totalPages);
// A value as a memo shows it: numbers through a mask such as "0.00" or "#,##0.00", dates
// through a date mask ("yyyy-MM-dd"), otherwise their plain text.
QString formatReportValue(const QVariant& value, const QString& format);
