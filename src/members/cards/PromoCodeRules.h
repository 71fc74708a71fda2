#pragma once

#include "core/base/Dataset.h"

#include <QString>
#include <QVariant>

// The promo code register's own rules.
namespace PromoCodeRules {

// A code takes an amount or a rate off, never both: when the input just typed into holds a
// number other than 0, the other input drops to "0.00"; otherwise it keeps its text.
QString Other_Input_After_Change(const QString& changedText, const QString& otherText);

// The label rows of a code: `count` rows (none for 0 or less) with the text fields BIAO_TI
// ("优惠码：" and the code), MING_CHENG (the code, printed as a barcode) and YOU_HUI: ">=" and
// the condition, then " -" and the amount when it is above 0, or " *", the rate and "%" when
// the rate is above 0, the numbers as plain text (100, 12.5); empty when neither is.
MemDataset Label_Rows(const QString& code, const QVariant& condition, const QVariant& amount,
                      const QVariant& rate, int count);

}  // namespace PromoCodeRules
