/*
 * Pins the conversion from solar to lunar dates to known days, chosen at the turns of months, in
 * leap months and at both ends of the table. Lunar_Month_Day gives month times 100 plus day,
 * negative in a leap month and 0 outside the table. The digit and name forms are checked for the
 * same dates; they do not show the leap month and are empty outside the table. Further tests hold
 * selected table rows to fixed values and walk through two whole years to reach each month and day
 * name.
 */
#include "members/calendar/LunarCalendar.h"

#include <QTest>

using namespace LunarCalendar;

class LunarCalendarTest : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void publishedRowsAreKept_data();
    void publishedRowsAreKept();
    void dayOfYear();
    void everyMonthAndDayIsNamed();
};

void LunarCalendarTest::conversions_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("name");
    // Shortens the rows below. The number reads as month and day: 1207 is the seventh day of the
    // twelfth month.
    const auto row = [](const char* tag, QDate d, int v, const char16_t* digits, const char16_t* name) {
        QTest::newRow(tag) << d << v << QString::fromUtf16(digits) << QString::fromUtf16(name);
    };
    row("2020-01-01 in the twelfth month", QDate(2020, 1, 1), 1207, u"12-07", u"腊月初七");
    row("2020-01-24 last day of a 30-day month", QDate(2020, 1, 24), 1230, u"12-30", u"腊月三十");
    row("2020-01-25 lunar new year", QDate(2020, 1, 25), 101, u"01-01", u"一月初一");
    row("2020-05-22 last day before a leap month", QDate(2020, 5, 22), 430, u"04-30", u"四月三十");
    // The minus sign is the only sign of a leap month: -401 has the same digits and name as 401.
    row("2020-05-23 first day of the leap fourth month", QDate(2020, 5, 23), -401, u"04-01", u"四月初一");
    row("2020-06-21 after the leap month", QDate(2020, 6, 21), 501, u"05-01", u"五月初一");
    row("2023-03-22 leap second month", QDate(2023, 3, 22), -201, u"02-01", u"二月初一");
    row("2033-12-22 leap eleventh month", QDate(2033, 12, 22), -1101, u"11-01", u"十一月初一");
    // The leap eleventh month began on 2033-12-22, so ten days later is its day 11. The conversion
    // has to carry the leap month across the solar new year.
    row("2034-01-01 in a leap month begun the year before", QDate(2034, 1, 1), -1111, u"11-11",
        u"十一月十一");
    row("2034-02-19 lunar new year", QDate(2034, 2, 19), 101, u"01-01", u"一月初一");
    row("1901-01-01 first day of the table", QDate(1901, 1, 1), 1111, u"11-11", u"十一月十一");
    row("2050-12-31 last day of the table", QDate(2050, 12, 31), 1118, u"11-18", u"十一月十八");
    row("day twenty", QDate(2020, 2, 13), 120, u"01-20", u"一月二十");
    row("day twenty-one", QDate(2020, 2, 14), 121, u"01-21", u"一月廿一");
    row("day thirty of the second month", QDate(2020, 3, 23), 230, u"02-30", u"二月三十");
    row("29 February", QDate(2020, 2, 29), 207, u"02-07", u"二月初七");
    row("month ten", QDate(2020, 11, 15), 1001, u"10-01", u"十月初一");
    // One day outside either end gives 0 and empty texts, not a date clamped to the table.
    row("1900-12-31 before the table", QDate(1900, 12, 31), 0, u"", u"");
    row("2051-01-01 after the table", QDate(2051, 1, 1), 0, u"", u"");
}

void LunarCalendarTest::conversions() {
    QFETCH(QDate, date);
    QFETCH(int, value);
    QFETCH(QString, digits);
    QFETCH(QString, name);
    QCOMPARE(Lunar_Month_Day(date), value);
    QCOMPARE(Lunar_Date_Digits(date), digits);
    // The halves join without a separator because the month part brings its own hyphen: "12-" and
    // "07". In the same way the month name already ends in 月.
    QCOMPARE(Lunar_Month_Digits(date) + Lunar_Day_Digits(date), digits);
    QCOMPARE(Lunar_Date_Name(date), name);
    QCOMPARE(Lunar_Month_Name(date) + Lunar_Day_Name(date), name);
}

void LunarCalendarTest::publishedRowsAreKept_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<quint32>("entry");
    QTest::newRow("1901") << 1901 << 0x0B52BA00U;
    QTest::newRow("2000") << 2000 << 0x19B25B00U;
    QTest::newRow("2020") << 2020 << 0x87BA5504U;
    QTest::newRow("2023") << 2023 << 0x8AA6D502U;
    QTest::newRow("2033") << 2033 << 0x81A5750BU;
    QTest::newRow("2050") << 2050 << 0x882AD803U;
}

void LunarCalendarTest::publishedRowsAreKept() {
    QFETCH(int, year);
    QFETCH(quint32, entry);
    // Each year takes four bytes, so First_Year starts at offset 0 and the year after it at 4.
    const std::uint8_t* bytes = Lunar_Year_Table.data() + (year - First_Year) * 4;
    // The first byte is the highest: 87 BA 55 04 reads as 0x87BA5504. Each shifted byte is widened
    // first, so that a shift by 24 cannot run into the sign bit of an int.
    const quint32 stored =
        quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    // Compared as hexadecimal text, so that a failure shows both values in the notation of the
    // rows above.
    QCOMPARE(QString::number(stored, 16), QString::number(entry, 16));
}

void LunarCalendarTest::dayOfYear() {
    QCOMPARE(Day_Of_Year(QDate(2020, 1, 1)), 1);
    QCOMPARE(Day_Of_Year(QDate(2020, 12, 31)), 366);
    // 1900 is no leap year but 2000 is, so 1 March 2000 is day 31 + 29 + 1 = 61. The date before
    // the lunar table shows that this count does not depend on it.
    QCOMPARE(Day_Of_Year(QDate(1900, 12, 31)), 365);
    QCOMPARE(Day_Of_Year(QDate(2000, 3, 1)), 61);
}

// Over two years every month and day number occurs; each is named from the published lists, and
// the digits agree with the names.
void LunarCalendarTest::everyMonthAndDayIsNamed() {
    const QStringList months = {u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs, u"五"_qs,   u"六"_qs,
                                u"七"_qs, u"八"_qs, u"九"_qs, u"十"_qs, u"十一"_qs, u"腊"_qs};
    const QStringList days = QStringLiteral(
                                 "初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 十一 十二 十三 十四 十五 "
                                 "十六 十七 十八 十九 二十 廿一 廿二 廿三 廿四 廿五 廿六 廿七 廿八 廿九 三十")
                                 .split(u' ');
    QSet<int> monthsSeen, daysSeen;
    for (QDate d(2020, 1, 1); d <= QDate(2021, 12, 31); d = d.addDays(1)) {
        // Dropping the sign lets a leap day use the same lists: -401 becomes month 4, day 1, at
        // indexes 3 and 0. A 0 would give index -1, so the loop must stay inside the table.
        const int value = std::abs(Lunar_Month_Day(d));
        const int month = value / 100, day = value % 100;
        QCOMPARE(Lunar_Month_Name(d), months.at(month - 1) + u'月');
        QCOMPARE(Lunar_Day_Name(d), days.at(day - 1));
        QCOMPARE(Lunar_Date_Name(d), months.at(month - 1) + u'月' + days.at(day - 1));
        QCOMPARE(Lunar_Month_Digits(d), QStringLiteral("%1-").arg(month, 2, 10, QLatin1Char('0')));
        QCOMPARE(Lunar_Day_Digits(d), QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
        monthsSeen << month;
        daysSeen << day;
    }
    // Proves that the walk really reached all twelve months and thirty days; a shorter range could
    // pass the comparisons with names left untested.
    QCOMPARE(monthsSeen.size(), 12);
    QCOMPARE(daysSeen.size(), 30);
}

QTEST_APPLESS_MAIN(LunarCalendarTest)
#include "lunar_calendar_test.moc"
