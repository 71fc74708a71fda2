#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// The Chinese lunar month and day of a Gregorian date of the years 1901 to 2050, from a table
// of the lunar months around each year, with their two-digit and Chinese names. No state, no
// allocation besides the result texts.
namespace LunarCalendar {

inline constexpr int First_Year = 1901;
inline constexpr int Last_Year = 2050;

// Four bytes per year from 1901 to 2050, describing the lunar months from the one that holds
// 1 January onward:
//   byte 0, bit 7: that month is month 12 (set) or 11 (clear); bits 0-6: the lunar day of
//     1 January;
//   bytes 1-2, a 16-bit mask (byte 1 high): the lengths of 16 consecutive lunar months, bit 15
//     for the month that holds 1 January; a set bit is 30 days, a clear one 29;
//   byte 3: the month that a leap month follows within these 16 months, 0 for none.
extern const std::array<std::uint8_t, (Last_Year - First_Year + 1) * 4> Lunar_Year_Table;

// Day number of the date within its year, 1 for 1 January.
int Day_Of_Year(const QDate& date);

// month * 100 + day; negative when the day lies in a leap month; 0 outside 1901 to 2050.
int Lunar_Month_Day(const QDate& date);

// The two-digit lunar month (the leap mark dropped) followed by the date separator "-".
QString Lunar_Month_Digits(const QDate& date);
// The two-digit lunar day.
QString Lunar_Day_Digits(const QDate& date);
// Month and day digits, such as 04-01.
QString Lunar_Date_Digits(const QDate& date);
// The Chinese month name followed by "月" (一月 ... 十一月, 腊月).
QString Lunar_Month_Name(const QDate& date);
// The Chinese day name (初一 ... 二十, 廿一 ... 三十).
QString Lunar_Day_Name(const QDate& date);
// Month name followed by day name, such as 一月初一.
QString Lunar_Date_Name(const QDate& date);

// The texts are empty for a date outside 1901 to 2050.

}  // namespace LunarCalendar
