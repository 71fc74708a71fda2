#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QString>

class Database;

// Spending a member's points on goods (HUI_YUAN_BIAO.JI_FEN lowered, one JI_FEN_DUI_HUAN_BIAO
// row), for the members window's points page and the records window's points dialog. The two
// check and say things differently; their differences are the Rules.
namespace PointsExchange {

inline const QString Card_Unknown = QStringLiteral("会员卡号不存在，请重新输入。");
inline const QString Points_Blank = QStringLiteral("请输入要兑换的积分。");

struct Rules {
    QString cardBlank;                // the trimmed card is empty
    bool zeroRefused = false;         // points must be above 0 (else not below 0)
    QString pointsRefused;            // zero (when refused) or negative points
    QString tooFew;                   // more points than the member has
    bool unknownCardCleared = false;  // an unknown card is emptied (else selected)
};

// The members window's page: "会员卡号不能为空，请输入。", 0 refused, "可用积分小于兑换积分…".
const Rules& Page_Rules();
// The records window's dialog: "请输入要兑换的会员卡号。", 0 allowed, "当前会员可用积分小于要兑换的积分…".
const Rules& Dialog_Rules();

// What the window typed and who exchanges.
struct Input {
    QString card;
    QString points;
    QString goods;  // stored as typed
    QDate date;
    QString shop;          // Company_Name
    QString operatorCode;  // Current_User_Code
};

enum class Field { None, Card, Points };

// An exchange ready to post, or the refusal with the input to correct.
struct Checked {
    QString refusal;  // empty: ready
    Field field = Field::None;
    qint64 memberId = 0;
    QString card;  // trimmed
    Money points;  // parsed; text that does not parse counts as 0
};

// The window's checks in their order: card, member (exactly one holds the card), points text,
// points value, the member's points as read now. Throws DbError.
Checked Check(const Database& db, const Rules& rules, const Input& input);

enum class Posted { Exchanged, TooFew, MemberGone };
// One transaction: the points lowered by the member's ID only while the member still has them
// (another till may have spent them since the check), then the exchange row (when the table
// JI_FEN_DUI_HUAN_BIAO exists) with the trimmed card, the member's ID, the parsed points and
// the server's time.
// TooFew or MemberGone write nothing. Throws DbError (nothing is then written).
Posted Post(Database& db, const Checked& checked, const Input& input);

// Check, then Post; the refusal (empty when exchanged) and the input to correct.
Checked Exchange(Database& db, const Rules& rules, const Input& input);

}  // namespace PointsExchange
