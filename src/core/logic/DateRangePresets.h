#pragma once

#include <QDate>
#include <QStringList>

#include <optional>

// The named date ranges offered beside every pair of date inputs of the dated lists.
namespace DateRangePresets {

struct DateRange {
    QDate min;
    QDate max;
};

// The 17 entries in their order, "今天" to "所有"; the index selects the rule.
const QStringList& Texts();

enum Index { Today = 0, ThisMonth = 4, All = 16 };

// The first and last day of entry `index` on `today`; nothing for an index outside the list.
std::optional<DateRange> presetRange(int index, const QDate& today);

// The two dates that stand for "no limit" (entry "所有", and an input holding no valid date).
QDate Min_Date();
QDate Max_Date();

}  // namespace DateRangePresets
