#pragma once

#include "core/base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

class Database;

// A member as the quick member dialog keeps it: the columns a cashier may change at the till.
struct QuickMemberRecord {
    qint64 id = 0;  // 0 for a new member
    QString KA_HAO, MI_MA, XING_MING, XING_BIE, LEI_XING;
    QString birthMonth, birthDay;  // "01".."12", "01".."31"; blank: the birthday is left as it is
    bool lunarBirthday = false;
    Money ZHE_KOU_LV, JI_FEN;
    QString YOU_XIANG, DIAN_HUA, DI_ZHI, BEI_ZHU;
    std::optional<QDate> KAI_KA_RI_QI;  // nothing: today for a new member, unchanged on an edit

    // The record of a member row (HUI_YUAN_BIAO columns by name).
    static QuickMemberRecord fromRow(const QVariantMap& row);
};

namespace QuickMember {

// The member with this id as it is stored now; nothing when there is no such member.
std::optional<QuickMemberRecord> Read_Member(const Database& db, qint64 id);

inline const QString Card_Blank = QStringLiteral("会员卡号不能为空。");
inline const QString Card_Taken = QStringLiteral("会员卡号重复，请重新输入。");

// Adds a member in one transaction: the card number must not be blank nor taken by any member
// (letter case ignored); the new row gets the next id, `now`, enabled, not tax-exempt, no
// stored value, no uses and no photo. The sex and level typed join their reference lists.
// Returns the refusing message (nothing is written) or an empty text; throws DbError.
QString Add_Member(Database& db, const QuickMemberRecord& record, const QDateTime& now);

// Changes the member `record.id` in one transaction, writing of what the dialog shows (card
// number, password, name, sex, level, birthday when both parts are set, rate, e-mail, phone,
// address, note, opening date) only what the cashier changed from `shown` (the dialog's record
// as it was filled): another till may have changed the rest meanwhile. A changed card must not
// be blank nor another member's. Points change by the difference typed, so points a till posted
// meanwhile stay; refused (RegisterStore::Below_Zero_Text) when that would take points changed
// meanwhile below zero. The stored value, uses and photo are never written. Returns the
// refusing message or empty.
QString Edit_Member(Database& db, const QuickMemberRecord& record, const QuickMemberRecord& shown);

}  // namespace QuickMember
