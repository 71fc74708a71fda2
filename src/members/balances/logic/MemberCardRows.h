#pragma once

#include "core/base/Money.h"
#include "core/db/SaleCard.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class Database;

// The members holding a card, as the recharge page, the points exchange page and dialog and
// the two records windows look them up: the card trimmed, letter case ignored on both sides.
namespace MemberCardRows {

struct Member {
    qint64 id = 0;
    QString card;   // KA_HAO as stored
    QString name;   // XING_MING
    Money balance;  // JIN_E
    Money uses;     // CI_SHU
    Money points;   // JI_FEN
};

// Every member whose card is `card` (trimmed, letter case ignored), by ID; none for a blank
// card. Throws DbError.
QList<Member> Holders(const Database& db, const QString& card);

// The line under the recharge page's card: "会员姓名：" name, "余额：" and "次数：".
QString Recharge_Line(const Member& m);
// The line under the points exchange card: "会员姓名：" name and "可用积分：".
QString Points_Line(const Member& m);

// The line of the first member holding the card, made by `line`; empty for a blank card, for
// a card no member holds, and when the member cannot be read (the line only informs: the
// posting reads the member again).
QString Holder_Line(const Database& db, const QString& card, QString (*line)(const Member&));

// The member summary line of the records windows from the member's whole row (column names
// upper case): card, name, sex, birthday, level, the six figures with two decimals and the
// opening date, each after its caption, two spaces apart.
QString Summary_Line(const QVariantMap& row);
// The whole row of the one member holding the card; empty when none or several do.
QVariantMap Summary_Row(const Database& db, const QString& card);
// The holder of a card from its Summary_Row; none for an empty row (the lists then show every
// row of the card).
std::optional<SaleCard::Holder> Holder_Of(const QVariantMap& summaryRow);

// A date input that holds no date stands for the date input's null date, 30 December 1899.
QDate Search_Date(const QDate& input);

}  // namespace MemberCardRows
