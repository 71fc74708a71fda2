#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

// Whose birthday falls on a chosen day, by the solar or the lunar date of that day. Birthdays
// are stored as text: "MM-DD" for a solar one, "农历 MM-DD" for a lunar one.
namespace BirthdayMatch {

struct BirthdayParameters {
    QString solar;  // "MM-DD" of the day
    QString lunar;  // "农历 MM-DD" of the day's lunar date; empty outside 1901 to 2050
};

// The two texts a day matches; a day in a leap month gives the number of its ordinary month.
BirthdayParameters Birthday_Parameters(const QDate& day);

// Members match where the stored text contains either text, ignoring case; employees match
// only a stored text equal to one of them.
enum class BirthdayRule { Containing, Exact };

bool Birthday_Matches(BirthdayRule rule, const QString& stored, const BirthdayParameters& parameters);

// The condition that narrows a list's rows to the day's birthdays, with its bound values;
// each list puts it after its own select. Without a lunar date only the solar text is asked
// for. The members' condition gives the rows of "containing" either text, written so that the
// birthday index (core/db/BirthdayKey.h) serves it.
struct BirthdayCondition {
    QString where;
    QVariantList values;
};
BirthdayCondition Birthday_Condition(BirthdayRule rule, const BirthdayParameters& parameters);

// The list a target name stands for, compared in lower case: "ZQuery_HUI_YUAN_BIAO" (the
// members window's list, containing) and "ZQuery_YUAN_GONG_BIAO" (the employees window's,
// exact). Nothing for any other name.
struct BirthdayTarget {
    QString table;
    QString window;
    BirthdayRule rule;
};
std::optional<BirthdayTarget> Birthday_Target(const QString& name);

}  // namespace BirthdayMatch
