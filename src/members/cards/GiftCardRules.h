#pragma once

#include "core/base/Dataset.h"
#include "core/base/Money.h"

#include <QString>

// The gift card register's own rules.
namespace GiftCardRules {

// The label rows of a card: `count` rows (none for 0 or less) with the text fields BIAO_TI
// ("礼品卡：" and the number), MING_CHENG (the number, printed as a barcode) and MIAN_ZHI
// ("￥：" and the amount with two decimals, only when the amount is above 0).
MemDataset Label_Rows(const QString& cardNumber, Money amount, int count);

}  // namespace GiftCardRules
