#pragma once

#include <QString>

class Database;

// The card change of the members window: a member gets a new card number, carried into its
// history, in one transaction.
namespace MemberCards {

inline const QString Old_Blank = QStringLiteral("请输入原始卡号。");
inline const QString Old_Unknown = QStringLiteral("原卡号不存在，请重新输入。");
inline const QString New_Blank = QStringLiteral("请输入新卡号。");
inline const QString New_Taken = QStringLiteral("新卡号已存在，请重新输入。");

struct ChangeResult {
    enum Refusal { None, OldBlank, OldUnknown, NewBlank, NewTaken };
    Refusal refusal = None;
    QString message;  // the refusing message, empty when changed
    qint64 id = 0;    // the member whose card changed
};

// Gives the member of `oldCard` (trimmed, letter case ignored; the first by id when several
// match) the card `newCard` (trimmed, as typed). Refused for a blank or unknown old card and
// for a blank new card or one any member holds (this member's own in another letter case
// too). In one transaction, with the checks inside it: the sales lines, payments and points
// exchanges on the old card get the new one, then the member row, written by its id. Throws
// DbError; nothing is then written.
ChangeResult Change_Card(Database& db, const QString& oldCard, const QString& newCard);

// The line under the old card: "会员姓名：" name, the balance and the remaining uses, or
// nothing (empty) when no member has the card.
QString Member_Line(const Database& db, const QString& card);

}  // namespace MemberCards
