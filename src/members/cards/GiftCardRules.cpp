/*
 * Builds the rows for printing labels, one identical row per copy.
 */
#include "members/cards/GiftCardRules.h"

namespace GiftCardRules {

MemDataset Label_Rows(const QString& cardNumber, Money amount, int count) {
    MemDataset rows(
        Text_Fields({QStringLiteral("BIAO_TI"), QStringLiteral("MING_CHENG"), QStringLiteral("MIAN_ZHI")}));
    // An amount of 0 or less leaves the field null, while 50 gives "￥：50.00".
    const QVariant faceValue =
        amount > Money() ? QVariant(QStringLiteral("￥：") + amount.toString(2)) : QVariant();
    for (int i = 0; i < count; ++i)
        rows.appendRow({QVariant(QStringLiteral("礼品卡：") + cardNumber), cardNumber, faceValue});
    return rows;
}

}  // namespace GiftCardRules
