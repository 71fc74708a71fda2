/*
 * Fills the preset combo, sets up its two date inputs and, once connected, turns a picked entry
 * into first and last day.
 */
#include "core/windows/DatePresetInputs.h"

#include "core/base/Formats.h"
#include "core/logic/DateRangePresets.h"

#include <QComboBox>
#include <QDateEdit>

namespace DatePresetInputs {

void Fill(QComboBox* combo, int selected) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->setEditable(false);
    combo->addItems(DateRangePresets::Texts());
    combo->setCurrentIndex(selected);
}

void Setup_Date_Edit(QDateEdit* edit) {
    edit->setDisplayFormat(Formats::Short_Date);
    edit->setCalendarPopup(true);
    edit->setDateRange(DateRangePresets::Min_Date(), DateRangePresets::Max_Date());
}

void Apply(int index, QDateEdit* min, QDateEdit* max, const QDate& today) {
    const auto range = DateRangePresets::presetRange(index, today);
    if (!range)
        return;
    max->setDate(range->max);
    min->setDate(range->min);
}

void Connect(QComboBox* combo, QDateEdit* min, QDateEdit* max) {
    // `activated` fires for the user's picks, not for setCurrentIndex. Today is taken anew at each
    // pick, as Apply's default argument. The inputs are held as bare pointers and must outlive the
    // combo's use.
    QObject::connect(combo, &QComboBox::activated, combo, [min, max](int index) { Apply(index, min, max); });
}

}  // namespace DatePresetInputs
