#pragma once

#include "core/base/Dataset.h"
#include "core/lists/RegisterSpec.h"

#include <QVector>

// The members list's presentation, without widgets.
namespace MemberList {

// The grid's columns in order, with their titles: the row number, card, name, sex, birthday,
// level, password, points ratio, rate, visits, quantity, amount spent, points, balance, uses,
// last visit, phone, e-mail, address, note, creation time and, when the table has it, the
// opening date. Widths by position: 0.05, 0.08, 0.085, 0.08, 0.08, then 0.06 up to the
// fifteenth, 0.08, 0.1 for the next three, the third from the end 0.2 and the last 0.15;
// the eight numbers (positions 7 to 14) right-aligned, the row number centred.
QVector<RegisterColumn> Member_Columns(bool withOpeningDate);

// The status line's values of the current member.
QVector<RegisterStatusField> Status_Fields();

// The card labels of one member: `count` rows of XING_MING and KA_HAO (none below 1).
MemDataset Label_Rows(const QString& name, const QString& card, int count);

}  // namespace MemberList
