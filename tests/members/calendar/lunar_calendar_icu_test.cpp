#include "members/calendar/LunarCalendar.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <memory>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

// Every day of the table's years against ICU's Chinese calendar.
class LunarCalendarIcuTest : public QObject {
    Q_OBJECT
private slots:
    void everyDayMatchesIcu();
};

void LunarCalendarIcuTest::everyDayMatchesIcu() {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar is kept in UTC and given each civil date at noon UTC, so the machine's zone
    // cannot shift the day.
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")),
                                      icu::Locale("zh@calendar=chinese"), status));
    QVERIFY2(U_SUCCESS(status), u_errorName(status));
    int days = 0;
    for (QDate d(1901, 1, 1); d <= QDate(2050, 12, 31); d = d.addDays(1), ++days) {
        cal->setTime(UDate(QDateTime(d, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()), status);
        const int month = cal->get(UCAL_MONTH, status) + 1;  // ICU counts months from 0
        const int day = cal->get(UCAL_DATE, status);
        const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
        QVERIFY2(U_SUCCESS(status), u_errorName(status));
        const int expected = leap ? -(month * 100 + day) : month * 100 + day;
        const int value = LunarCalendar::Lunar_Month_Day(d);
        if (value != expected)
            QFAIL(qPrintable(d.toString(Qt::ISODate) + QStringLiteral(": ") + QString::number(value) +
                             QStringLiteral(", ICU ") + QString::number(expected)));
    }
    QCOMPARE(days, 54787);
}

QTEST_APPLESS_MAIN(LunarCalendarIcuTest)
#include "lunar_calendar_icu_test.moc"
