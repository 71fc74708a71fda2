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

// What the editor knew besides the record: the points it showed, whether the photo was
// added or deleted, whether the opening date input is in use, and the shop's neutral rate.
struct SaveContext {
    bool editMode = false;
    Money pointsShown;         // edit mode: JI_FEN as loaded; written only when changed
    bool photoChanged = true;  // edit mode: TU_PIAN written only when added or deleted
    bool openingDateShown = true;
    Money neutralRate;  // stored for a blank rate
    QDateTime now;
};

struct SaveResult {
    QString refused;  // Card_Blank or Card_Taken; empty when saved
    qint64 id = 0;
    // The member has a discount rate: the till's member-price rule became "retail price
    // times member discount" (HUI_YUAN_JIA_GE_LEI_XING 0).
    bool memberPriceRuleSet = false;
};

// Adds (id 0) or changes (by record.id) a member in one transaction. The card is trimmed,
// required and unique ignoring case (checked inside the transaction). A changed card number
// is carried into the member's sales lines, payments and points exchanges first (old number
// matched ignoring case). A new member starts with no stored value and no uses; an edit never
// writes the balance or the uses (tills change them), writes the points only when they differ
// from those shown and the photo only when it changed. The sex and level join their reference
// lists. Throws DbError (nothing is then written; a member deleted meanwhile gives Member_Gone).
SaveResult Save_Member(Database& db, const MemberRecord& record, const SaveContext& context);

// The card number carried into the history: sales lines, payments and points exchanges that
// carry `oldCard` in any letter case get `newCard`; a blank `oldCard` carries nothing. Runs in
// the caller's transaction.
void Carry_Card_Number(Database& db, const QString& oldCard, const QString& newCard);

// The logged-in employee's discount limit as the members window loads it: the employee's
// rate when exactly one employee has the code (letter case ignored), else 100; 0, NULL and
// anything above 100 also give 100.
Money Discount_Limit(const Database& db, const QString& userCode);

}  // namespace MemberStore
