/*
 * Turns a position in a fixed list of range names into a first and last day, both included,
 * counted from the date passed in. The names and the switch in presetRange are tied by position
 * alone, so a reordered or inserted name needs the same change in the switch and in the Index
 * values.
 */
#include "core/logic/DateRangePresets.h"

namespace DateRangePresets {

const QStringList& Texts() {
    static const QStringList texts{
        QStringLiteral("今天"),     QStringLiteral("昨天"),     QStringLiteral("本周"),
        QStringLiteral("上周"),     QStringLiteral("本月"),     QStringLiteral("上月"),
        QStringLiteral("本季"),     QStringLiteral("上季"),     QStringLiteral("过去3天"),
        QStringLiteral("过去7天"),  QStringLiteral("过去30天"), QStringLiteral("过去60天"),
        QStringLiteral("过去90天"), QStringLiteral("本年"),     QStringLiteral("上年"),
        QStringLiteral("前年"),     QStringLiteral("所有")};
    return texts;
}

QDate Min_Date() {
    return QDate(1999, 1, 1);
}
QDate Max_Date() {
    return QDate(9999, 12, 31);
}

namespace {

QDate quarterStart(const QDate& d) {
    // Integer division groups the months by three: August gives (8 - 1) / 3 * 3 + 1 = 7, so the
    // quarter starts on 1 July.
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}

}  // namespace

std::optional<DateRange> presetRange(int index, const QDate& today) {
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday moves back two days and a Sunday six.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    switch (index) {
        case 0:
            return DateRange{today, today};
        case 1:
            return DateRange{today.addDays(-1), today.addDays(-1)};
        case 2:
            return DateRange{monday, monday.addDays(6)};
        case 3:
            return DateRange{monday.addDays(-7), monday.addDays(-1)};
        case 4:
            // Going to the next month's first day and back one day gives the right end for months
            // of any length.
            return DateRange{monthStart, monthStart.addMonths(1).addDays(-1)};
        case 5: {
            const QDate last = monthStart.addDays(-1);
            return DateRange{QDate(last.year(), last.month(), 1), last};
        }
        case 6: {
            const QDate start = quarterStart(today);
            return DateRange{start, start.addMonths(3).addDays(-1)};
        }
        case 7: {
            // The day before this quarter lies in the previous one, also across a year: in
            // February it is 31 December, whose quarter starts on 1 October.
            const QDate last = quarterStart(today).addDays(-1);
            return DateRange{quarterStart(last), last};
        }
        case 8:
        case 9:
        case 10:
        case 11:
        case 12: {
            static const int days[] = {3, 7, 30, 60, 90};
            return DateRange{today.addDays(-days[index - 8]), today};
        }
        case 13:
            return DateRange{yearStart, QDate(today.year(), 12, 31)};
        case 14:
            return DateRange{yearStart.addYears(-1), yearStart.addDays(-1)};
        case 15:
            return DateRange{yearStart.addYears(-2), QDate(today.year() - 2, 12, 31)};
        case 16:
            return DateRange{Min_Date(), Max_Date()};
        default:
            return std::nullopt;
    }
}

}  // namespace DateRangePresets
