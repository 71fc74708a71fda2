#pragma once

#include "checkout/posting/RechargeRequest.h"

#include <QString>

#include <optional>

class Database;

// The recharge page's checks before the payment window takes the money: a card, exactly one
// member holding it, an amount above 0, and a bonus or uses the recharge can take (a bonus not
// below 0, uses a whole number above 0, money in whole cents). What passes becomes the payment
// window's request.
namespace RechargeCheck {

inline const QString Card_Blank = QStringLiteral("充值卡号不能为空，请重新输入。");
inline const QString Card_Unknown = QStringLiteral("会员卡号不存在，请重新输入。");
inline const QString Amount_Missing = QStringLiteral("请输入充值金额。");

struct Input {
    QString card;  // as typed
    RechargeRequest::Kind kind = RechargeRequest::Kind::StoredValue;
    QString amount;  // 交费金额 of the chosen kind
    QString bonus;   // stored value: 赠送金额
    QString uses;    // count card: 使用次数
};

enum class Field { None, Card, Amount, Bonus, Uses };

struct Checked {
    QString refusal;  // empty: the request is ready
    Field field = Field::None;
    std::optional<RechargeRequest> request;
};

// Texts read as a number box reads them; a blank bonus or uses counts as 0, a text that is no
// number is refused with its box named. Throws DbError.
Checked Check(const Database& db, const Input& input);

}  // namespace RechargeCheck
