#pragma once

#include <QDate>

class QComboBox;
class QDateEdit;

// The date-range combo and the two date inputs of the dated lists.
namespace DatePresetInputs {

// Empties the combo, adds the 17 entries, makes it a choice from the list only and selects
// `selected` (the selection handler does not run).
void Fill(QComboBox* combo, int selected);
// A date input as the dated lists show it: the short date format and a calendar pop-up.
void Setup_Date_Edit(QDateEdit* edit);
// The selection handler: writes the entry's first and last day into the inputs; an index
// outside the list changes nothing.
void Apply(int index, QDateEdit* min, QDateEdit* max, const QDate& today = QDate::currentDate());
// Runs Apply whenever the user picks an entry.
void Connect(QComboBox* combo, QDateEdit* min, QDateEdit* max);

}  // namespace DatePresetInputs
