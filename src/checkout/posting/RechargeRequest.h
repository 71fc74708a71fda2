#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QString>

// A member recharge as the members window asks for it: whose card, what kind, what was paid.
struct RechargeRequest {
    enum class Kind { StoredValue, CountCard };
    qint64 memberId = 0;  // HUI_YUAN_BIAO.ID of the member loaded by the card
    QString card;         // the card number typed on the recharge page
    Kind kind = Kind::StoredValue;
    Money amountPaid;  // the amount paid: the payment window's due
    Money bonus;       // stored value: added on top of the amount paid
    Money uses;        // count card: the uses bought
};

// A box of the recharge page whose value a recharge cannot take: the amount paid (not above 0,
// or in fractions of a cent), the bonus (below 0, or in fractions of a cent), the uses bought
// (not a whole number above 0). None when the request can be posted.
enum class RechargeBox { None, Amount, Bonus, Uses };
RechargeBox Recharge_Bad_Box(const RechargeRequest& request);
// The refusal that names the box: "请输入正确的使用次数。".
QString Recharge_Bad_Box_Text(RechargeBox box);

// The outcome of a recharge: posted or not, and the member's card after the credit.
struct RechargeResult {
    bool posted = false;
    QString card;   // KA_HAO
    Money balance;  // JIN_E after the credit
    Money uses;     // CI_SHU after the credit
    Money points;   // JI_FEN (unchanged by a recharge)
};

// The recharge receipt: the card, the amount as the due input shows it, the balances after the
// credit and the time of the payment.
QString Recharge_Receipt_Text(const RechargeResult& member, const QString& dueText,
                              const QDateTime& paymentTime);
