/*
 * Converts between a stored member row and the editor's MemberRecord. The birthday is one text in
 * the table but month, day and lunar mark in the record, and BirthdayText does the conversion both
 * ways.
 */
#include "members/store/MemberRecord.h"

#include "core/db/Database.h"
#include "core/logic/BirthdayText.h"

// When this gives nothing, Save_Member leaves SHENG_RI out of the columns it writes.
std::optional<QString> MemberRecord::birthdayText() const {
    return BirthdayText::Compose_Birthday(birthMonth, birthDay, lunarBirthday);
}

void MemberRecord::setBirthdayFrom(const QString& stored) {
    const BirthdayText::Birthday b = BirthdayText::Parse_Birthday(stored);
    birthMonth = b.month;
    birthDay = b.day;
    lunarBirthday = b.lunar;
}

namespace {

// NULL, a missing column and a value that is no date all end as nothing.
std::optional<QDate> dateOf(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    const QDate d = v.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace

// A column absent from the row yields an invalid QVariant, so texts become empty, the id 0 and the
// photo empty; optional table columns therefore need no check here.
MemberRecord MemberRecord::fromRow(const QVariantMap& row) {
    auto text = [&](const char* column) { return row.value(QString::fromLatin1(column)).toString(); };
    auto money = [&](const char* column) { return toMoney(row.value(QString::fromLatin1(column))); };
    MemberRecord r;
    r.id = row.value(QStringLiteral("ID")).toLongLong();
    r.KA_HAO = text("KA_HAO");
    r.MI_MA = text("MI_MA");
    r.XING_MING = text("XING_MING");
    r.XING_BIE = text("XING_BIE");
    r.LEI_XING = text("LEI_XING");
    r.setBirthdayFrom(text("SHENG_RI"));
    r.ZHE_KOU_LV = money("ZHE_KOU_LV");
    r.JI_FEN_BI = money("JI_FEN_BI");
    r.JI_FEN = money("JI_FEN");
    r.JIN_E = money("JIN_E");
    r.CI_SHU = money("CI_SHU");
    r.DIAN_HUA = text("DIAN_HUA");
    r.DI_ZHI = text("DI_ZHI");
    r.IM_HAO = text("IM_HAO");
    r.YOU_XIANG = text("YOU_XIANG");
    r.YOU_BIAN = text("YOU_BIAN");
    r.CHENG_SHI = text("CHENG_SHI");
    r.SHENG_FEN = text("SHENG_FEN");
    r.GUO_JIA = text("GUO_JIA");
    r.MIAN_SHUI = row.value(QStringLiteral("MIAN_SHUI")).toInt() != 0;
    r.BEI_ZHU = text("BEI_ZHU");
    r.KAI_KA_RI_QI = dateOf(row.value(QStringLiteral("KAI_KA_RI_QI")));
    r.JIE_SHU_RI_QI = dateOf(row.value(QStringLiteral("JIE_SHU_RI_QI")));
    // NULL or a missing column counts as enabled; only a stored value that converts to 0 disables
    // the member.
    const QVariant enabled = row.value(QStringLiteral("ZHUANG_TAI"));
    r.ZHUANG_TAI = enabled.isNull() || !enabled.isValid() || enabled.toInt() != 0;
    r.photo = row.value(QStringLiteral("TU_PIAN")).toByteArray();
    return r;
}
