#pragma once

#include "core/base/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

// One right of an employee: a boolean column of YUAN_GONG_BIAO and its check box.
struct EmployeeRight {
    QString column;                 // "Q_XIAO_SHOU_KAI_DAN"
    QString caption;                // "销售开单"
    int row = -1;                   // row of the rights grid (0..12), -1 for the boxes not shown
    int side = 0;                   // 0 left column, 1 right column
    QString help;                   // the status-bar help line, empty for none
    bool nullShowsChecked = false;  // a NULL column shows checked in the editor
    bool optional = false;          // written only when the column exists
};

// The 33 rights in the editor's tab order.
const QVector<EmployeeRight>& Employee_Rights();

// One row of YUAN_GONG_BIAO as the employee editor holds it.
struct EmployeeRecord {
    qint64 id = 0;  // 0 for a new employee
    QString DAI_MA;
    QString MI_MA;
    QString XING_MING;
    QString XING_BIE;
    QString ZHI_WU;
    // Blank inputs leave the stored rate unchanged (a new row takes the column default).
    std::optional<Money> YONG_JIN_LV;
    std::optional<Money> ZHE_KOU_LV;
    QString DIAN_HUA;
    QString YOU_XIANG;
    QString DI_ZHI;
    QString SHENG_RI_NIAN;
    QString birthMonth;  // "01".."12" or blank
    QString birthDay;    // "01".."31" or blank
    bool lunarBirthday = false;
    QString SHENG_FEN;
    QString CHENG_SHI;
    QString GUO_JIA;
    QString YOU_BIAN;
    QString IM_HAO;
    QString BEI_ZHU;
    bool ZHUANG_TAI = true;
    QHash<QString, bool> rights;  // by column; a missing column counts as checked
    QByteArray photo;             // JPEG, empty for none
    QDateTime SHI_JIAN;

    bool right(const QString& column) const { return rights.value(column, true); }
    // The SHENG_RI text to store: month-day, "农历 " in front for a lunar date; nothing when
    // either part is blank (the stored value is then kept).
    std::optional<QString> birthdayText() const;
    // Splits a stored SHENG_RI into month, day and the lunar flag.
    void setBirthdayFrom(const QString& stored);
};
