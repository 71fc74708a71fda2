/*
 * Holds the promo code rules that need no window: how the two discount inputs affect each other,
 * and what a label says.
 */
#include "members/cards/PromoCodeRules.h"

#include "core/base/Money.h"
#include "core/base/NumberHelpers.h"
#include "core/db/Database.h"

namespace PromoCodeRules {

// Text that can't be read as a number counts as 0, so it leaves the other input alone.
QString Other_Input_After_Change(const QString& changedText, const QString& otherText) {
    return Read_Number_Text(changedText).value_or(Money()).isZero() ? otherText : Money().toString(2);
}

MemDataset Label_Rows(const QString& code, const QVariant& condition, const QVariant& amount,
                      const QVariant& rate, int count) {
    MemDataset rows(
        Text_Fields({QStringLiteral("BIAO_TI"), QStringLiteral("MING_CHENG"), QStringLiteral("YOU_HUI")}));
    // A null prints as nothing, but a stored 0 prints as a number.
    auto plain = [](const QVariant& v) { return v.isNull() ? QString() : toMoney(v).toPlainString(); };
    QVariant offer;
    // The rate is tested first and wins if both are above 0: condition 100 and rate 10 give ">=100
    // *10%".
    if (toMoney(rate) > Money())
        offer = QString(QStringLiteral(">=") + plain(condition) + QStringLiteral(" *") + plain(rate) + u'%');
    else if (toMoney(amount) > Money())
        offer = QString(QStringLiteral(">=") + plain(condition) + QStringLiteral(" -") + plain(amount));
    for (int i = 0; i < count; ++i)
        rows.appendRow({QVariant(QStringLiteral("优惠码：") + code), code, offer});
    return rows;
}

}  // namespace PromoCodeRules
