#pragma once

#include "checkout/posting/RechargeRequest.h"

#include <QString>

#include <optional>

class Database;

// The recharge page's checks before the payment window takes the money: a card, exactly one
// member holding it, and an amount above 0. What passes becomes the payment window's request.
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

enum class Field { None, Card, Amount };

struct Checked {
    QString refusal;  // empty: the request is ready
    Field field = Field::None;
    std::optional<RechargeRequest> request;
};

// Texts that do not parse count as 0. Throws DbError.
Checked Check(const Database& db, const Input& input);

}  // namespace RechargeCheck
