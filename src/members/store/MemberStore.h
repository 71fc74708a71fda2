#pragma once

#include "members/store/MemberRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Database;

// Reading and saving members (HUI_YUAN_BIAO) for the members window. Every save is one
// transaction: a refused or failed save leaves every table as it was.
namespace MemberStore {

inline const QString Card_Blank = QStringLiteral("会员卡号不能为空。");
inline const QString Card_Taken = QStringLiteral("会员卡号重复，请重新输入。");
inline const QString Member_Gone = QStringLiteral("此会员已被删除，不能保存。");

// The member with this id, photo included; nothing when there is none.
std::optional<MemberRecord> Load_Member(const Database& db, qint64 id);

// Whether the table has the optional opening and end date columns.
bool Has_Opening_Date(const Database& db);

// What the editor knew besides the record: the member as it showed it when it was loaded,
// whether the photo was added or deleted, whether the opening date input is in use, and the
// shop's neutral rate.
struct SaveContext {
    bool editMode = false;
    // Edit mode: the editor's record right after it loaded the member; only what differs from
    // it is written. Without it every column is written (the points too, as typed).
    const MemberRecord* loaded = nullptr;
    bool photoChanged = true;  // edit mode: TU_PIAN written only when added or deleted
    bool openingDateShown = true;
    Money neutralRate;  // stored for a blank rate
    QDateTime now;
};

struct SaveResult {
    // Card_Blank, Card_Taken or the points refused (RegisterStore::Below_Zero_Text); empty
    // when saved.
    QString refused;
    std::optional<Money> pointsNow;  // the points stored now, when they were refused
    qint64 id = 0;
    // The member has a discount rate: the till's member-price rule became "retail price
    // times member discount" (HUI_YUAN_JIA_GE_LEI_XING 0).
    bool memberPriceRuleSet = false;
};

// Adds (id 0) or changes (by record.id) a member in one transaction. The card is trimmed,
// required and unique ignoring case (checked inside the transaction). A changed card number
// is carried into the member's sales lines, payments and points exchanges first (old number
// matched ignoring case). A new member starts with no stored value and no uses. An edit
// writes only the columns the user changed since the editor loaded the member (another till
// may have changed the others meanwhile: the state, the rate, the card), never the balance or
// the uses (tills change them); changed points change the stored points by the difference
// typed (points a till posted meanwhile stay), refused when that would take points a till
// changed meanwhile below zero. The sex and level the user entered join their reference lists.
// Throws DbError (nothing is then written; a member deleted meanwhile gives Member_Gone).
SaveResult Save_Member(Database& db, const MemberRecord& record, const SaveContext& context);

// The card number of member `memberId` carried into the history: the sales lines, payments and
// points exchanges of the member (SaleCard::Holders_Rows) that carry `oldCard` in any letter
// case get `newCard` and record the member; rows recorded as another member's, or stored
// before the member had the card, stay. A blank `oldCard` carries nothing. Runs in the
// caller's transaction.
void Carry_Card_Number(Database& db, qint64 memberId, const QString& oldCard, const QString& newCard);

// The logged-in employee's discount limit as the members window loads it: the employee's
// rate when exactly one employee has the code (letter case ignored), else 100; 0, NULL and
// anything above 100 also give 100.
Money Discount_Limit(const Database& db, const QString& userCode);

}  // namespace MemberStore
