#pragma once

#include "core/base/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

// One member (HUI_YUAN_BIAO) as the members window's editor holds it.
struct MemberRecord {
    qint64 id = 0;  // 0 for a new member
    QString KA_HAO;
    QString MI_MA;
    QString XING_MING;
    QString XING_BIE;
    QString LEI_XING;
    QString birthMonth;  // "01".."12" or blank
    QString birthDay;    // "01".."31" or blank
    bool lunarBirthday = false;
    // Nothing when the input was left blank: the member then gets the rate that gives no
    // discount under the shop's discount type.
    std::optional<Money> ZHE_KOU_LV;
    Money JI_FEN_BI;
    Money JI_FEN;
    Money JIN_E;   // shown only; tills change it
    Money CI_SHU;  // shown only; tills change it
    QString DIAN_HUA;
    QString DI_ZHI;
    QString IM_HAO;
    QString YOU_XIANG;
    QString YOU_BIAN;
    QString CHENG_SHI;
    QString SHENG_FEN;
    QString GUO_JIA;
    bool MIAN_SHUI = false;
    QString BEI_ZHU;
    std::optional<QDate> KAI_KA_RI_QI;
    std::optional<QDate> JIE_SHU_RI_QI;
    bool ZHUANG_TAI = true;
    QByteArray photo;  // JPEG, empty for none

    // The SHENG_RI text to store (month-day, "农历 " in front for a lunar date); nothing when
    // the month or the day is blank, and the stored value is then kept.
    std::optional<QString> birthdayText() const;
    // Splits a stored SHENG_RI; a blank one empties month and day and clears the lunar mark.
    void setBirthdayFrom(const QString& stored);

    // The record of a member row (columns by name).
    static MemberRecord fromRow(const QVariantMap& row);
};
