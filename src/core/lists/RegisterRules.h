#pragma once

#include "core/base/Dataset.h"
#include "core/lists/RegisterSpec.h"
#include "core/lists/RegisterStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class TableQuery;

// What an editor page holds: its inputs' texts by input name (trimmed) and its hidden
// enabled box (nothing without one).
struct RegisterPage {
    QHash<QString, QString> texts;
    std::optional<bool> enabled;
};

// The rules of a register window, without widgets: the list query's columns, the status line,
// the locate filter, the row an editor saves, the caption after a save and the label count.
namespace RegisterRules {

// Titles, alignments and visible fields of the list query; the ID column shows row numbers;
// the list is sorted by ID.
void Setup_List_Query(TableQuery& query, const QVector<RegisterColumn>& columns);

// Status-bar panel 0: the prefix, the row count and " 项  " ("共计：3 项  ").
QString Count_Text(const QString& prefix, int rows);
// Status-bar panel 1: "  序号：" and the row's number, then each field as four blanks, its
// label and its value.
QString Row_Text(const TableQuery& query, const QVector<RegisterStatusField>& fields);

// A value matches a locate answer: a text equals it exactly as typed (blanks and letter case
// count); an amount or number equals it when the answer reads as that number. A quote or
// letters are plain text; NULL never matches.
bool Locate_Matches(FieldKind kind, const QVariant& value, const QString& answer);
// Filters the list to the rows where any of the columns matches the answer.
void Locate(TableQuery& query, const QStringList& columns, const QString& answer);

// The row an editor saves (`id` 0 for a new one), its picture aside: the key and, by the
// inputs' write rules, the columns to write (a blank number as 0). Of a stored row
// with `loaded` (the page as it loaded the row) only what the user changed is written, another
// till may have changed the rest meanwhile: a posted value changed comes as a change, the key
// unchanged is kept.
RegisterRow Edited_Row(const RegisterSpec& spec, qint64 id, const RegisterPage& page,
                       const RegisterPage* loaded);

// The caption after a save: the caption and " - " and the count, or, when it already holds a
// "-", the text up to that "-", a blank and the count.
QString Caption_With_Count(const QString& caption, qint64 count);

// The number of labels asked for: the answer as a whole number, 1 when it is none.
int Label_Count(const QString& answer);

}  // namespace RegisterRules
