#pragma once

#include <QString>

#include <optional>

// The birthday text of members and employees (SHENG_RI): two-digit month, "-", two-digit day,
// with "农历 " in front for a date of the lunar calendar ("03-15", "农历 03-15").
namespace BirthdayText {

struct Birthday {
    QString month;  // "01".."12", empty when none is stored
    QString day;    // "01".."31", empty when none is stored
    bool lunar = false;
};

// The text to store; nothing when the month or the day is blank (the stored value is kept).
std::optional<QString> Compose_Birthday(const QString& month, const QString& day, bool lunar);
// Splits a stored text: "农历" anywhere marks a lunar date; the rest, trimmed, is split at its
// first "-". A blank text gives empty month and day and no lunar mark.
Birthday Parse_Birthday(const QString& stored);

}  // namespace BirthdayText
