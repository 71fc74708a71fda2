/*
 * Turns a Gregorian date into a signed lunar month and day by walking month lengths packed four
 * bytes per year. Lunar_Month_Day does the decoding, and the digit and name functions call it and
 * format its result. No state is kept, so each text call decodes the date again. A result of 0
 * means no lunar date, and the text functions turn it into an empty string before they split it.
 */
#include "members/calendar/LunarCalendar.h"

#include <cstdlib>

namespace LunarCalendar {

namespace {

// One slot for each bit of the 16-bit length mask; the shift by 15 - k below relies on this
// number.
constexpr int Slots = 16;

const char16_t* const Month_Names[] = {u"一", u"二", u"三", u"四", u"五",   u"六",
                                       u"七", u"八", u"九", u"十", u"十一", u"腊"};
const char16_t* const Day_Names[] = {u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八",
                                     u"初九", u"初十", u"十一", u"十二", u"十三", u"十四", u"十五", u"十六",
                                     u"十七", u"十八", u"十九", u"二十", u"廿一", u"廿二", u"廿三", u"廿四",
                                     u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};

// The absolute value drops the leap sign first: 415 and -415 both give month 4 here and day 15 in
// dayOf.
int monthOf(int value) {
    return std::abs(value) / 100;
}

int dayOf(int value) {
    return std::abs(value) % 100;
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

}  // namespace

int Day_Of_Year(const QDate& date) {
    return date.dayOfYear();
}

int Lunar_Month_Day(const QDate& date) {
    const int year = date.year();
    // The range check has to come before the table lookup, because the year is used as an index.
    if (!date.isValid() || year < First_Year || year > Last_Year)
        return 0;
    const std::uint8_t* entry = Lunar_Year_Table.data() + (year - First_Year) * 4;
    const int firstDay = entry[0] & 0x7F;
    const unsigned mask = (unsigned(entry[1]) << 8) | entry[2];
    const int leapAfter = entry[3];

    int length[Slots];
    int number[Slots];
    number[0] = (entry[0] & 0x80) ? 12 : 11;
    for (int k = 0; k < Slots; ++k)
        length[k] = 29 + ((mask >> (15 - k)) & 1U);
    // The leap month carries the number of the month it follows, negated.
    for (int k = 0; k + 1 < Slots; ++k) {
        if (number[k] == leapAfter)
            number[k + 1] = -leapAfter;
        else
            number[k + 1] = std::abs(number[k]) % 12 + 1;
    }

    // Days since 1 January, counted from 0.
    const int d = Day_Of_Year(date) - 1;
    int month = 0;
    int day = 0;
    // Days left in the month that holds 1 January. With firstDay 11 and 30 days, d from 0 to 19
    // gives days 11 to 30, and d = 20 moves on to the next month.
    if (d <= length[0] - firstDay) {
        day = firstDay + d;
        month = number[0];
        // 1 January may lie in a leap month that began in the year before.
        if (year > First_Year && Lunar_Month_Day(QDate(year - 1, 12, 31)) < 0)
            month = -month;
    } else {
        int sum = length[0] - firstDay;
        int k = 1;
        // Stops at the month where d is at most sum plus its length, so a last day stays in its
        // month: with sum 19 and length 29, d = 48 is day 29 and d = 49 is day 1 of the next.
        while (sum < d && sum + length[k] < d && k + 1 < Slots) {
            sum += length[k];
            ++k;
        }
        month = number[k];
        day = d - sum;
    }
    // Month and day carry the same sign, so day 15 of leap month 4 becomes -415, not -385.
    return month > 0 ? month * 100 + day : month * 100 - day;
}

QString Lunar_Month_Digits(const QDate& date) {
    const int value = Lunar_Month_Day(date);
    return value == 0 ? QString() : twoDigits(monthOf(value)) + u'-';
}

QString Lunar_Day_Digits(const QDate& date) {
    const int value = Lunar_Month_Day(date);
    return value == 0 ? QString() : twoDigits(dayOf(value));
}

QString Lunar_Date_Digits(const QDate& date) {
    return Lunar_Month_Digits(date) + Lunar_Day_Digits(date);
}

QString Lunar_Month_Name(const QDate& date) {
    const int value = Lunar_Month_Day(date);
    // The test for 0 also protects the index, since month 0 would read before the first name.
    return value == 0 ? QString() : QString::fromUtf16(Month_Names[monthOf(value) - 1]) + u'月';
}

QString Lunar_Day_Name(const QDate& date) {
    const int value = Lunar_Month_Day(date);
    return value == 0 ? QString() : QString::fromUtf16(Day_Names[dayOf(value) - 1]);
}

QString Lunar_Date_Name(const QDate& date) {
    return Lunar_Month_Name(date) + Lunar_Day_Name(date);
}

}  // namespace LunarCalendar
