#pragma once

#include "core/db/Database.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

// Stored sales for the rebuild tests: rows of the sold lines, payments, members, deliveries
// and debts with every column the rebuild reads, inserted with bound values.
namespace StoredSales {

// The payment time of the sample receipts.
inline const QDateTime Paid_At(QDate(2024, 5, 15), QTime(10, 20, 30));

// Inserts a row given as column = value pairs; the id comes from the table's generator.
inline void insert(const Database& db, const QString& table, QVariantMap row) {
    if (!row.contains(QStringLiteral("ID")))
        row.insert(QStringLiteral("ID"), db.Next_Generator_Id(table));
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + row.keys().join(u',') +
                QStringLiteral(") VALUES (") + marks.join(u',') + u')',
            values);
}

// A sold line of receipt `number` sold on `day` by cashier C01 at till 01 of 东门店: one bottle of
// water at 2.00; `changes` replaces columns.
inline void soldLine(const Database& db, qint64 number, const QDate& day, const QVariantMap& changes = {}) {
    QVariantMap row = {
        {QStringLiteral("LIU_SHUI_HAO"), number},
        {QStringLiteral("PIN_MING"), QStringLiteral("矿泉水")},
        {QStringLiteral("TIAO_MA"), QStringLiteral("6901")},
        {QStringLiteral("DAN_WEI"), QStringLiteral("瓶")},
        {QStringLiteral("GUI_GE"), QStringLiteral("550ml")},
        {QStringLiteral("BEI_ZHU"), QString()},
        {QStringLiteral("SHOU_JIA"), 2.0},
        {QStringLiteral("YUAN_JIA"), 2.0},
        {QStringLiteral("SHU_LIANG"), 1.0},
        {QStringLiteral("ZONG_JIN_E"), 2.0},
        {QStringLiteral("SHI_SHOU_JIN_E"), 2.0},
        {QStringLiteral("ZHE_KOU_LV"), 100.0},
        {QStringLiteral("ZHE_KOU_JIN_E"), 0.0},
        {QStringLiteral("TAX_VALUE1"), 0.0},
        {QStringLiteral("TAX_VALUE2"), 0.0},
        {QStringLiteral("TAX_VALUE3"), 0.0},
        {QStringLiteral("JI_FEN"), 2.0},
        {QStringLiteral("CAN_YU_JI_FEN"), 1},
        {QStringLiteral("YUN_FEI"), 0.0},
        {QStringLiteral("XIAO_SHOU_YUAN"), QStringLiteral("S01")},
        {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("C01")},
        {QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("01")},
        {QStringLiteral("HUI_YUAN_KA_HAO"), QString()},
        {QStringLiteral("GONG_SI_MING_CHENG"), QStringLiteral("东门店")},
        {QStringLiteral("YE_WU_LEI_XING"), 0},
        {QStringLiteral("RI_QI"), day},
        {QStringLiteral("SHI_JIAN"), QDateTime(day, Paid_At.time())},
    };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    insert(db, QStringLiteral("XIAO_SHOU_BIAO"), row);
}

// The payment row of receipt `number`: `due` paid with `cash`, the rest as change.
inline void payment(const Database& db, qint64 number, double due, double cash,
                    const QVariantMap& changes = {}) {
    QVariantMap row = {
        {QStringLiteral("YE_WU_LEI_XING"), 0},
        {QStringLiteral("LIU_SHUI_HAO"), number},
        {QStringLiteral("XIAN_JIN_JIN_E"), cash},
        {QStringLiteral("XIN_YONG_KA_JIN_E"), 0.0},
        {QStringLiteral("JIE_JI_KA_JIN_E"), 0.0},
        {QStringLiteral("ZHI_PIAO_JIN_E"), 0.0},
        {QStringLiteral("LI_PIN_KA_JIN_E"), 0.0},
        {QStringLiteral("CHU_ZHI_KA_JIN_E"), 0.0},
        {QStringLiteral("DIAN_ZI_ZHANG_HU_JIN_E"), 0.0},
        {QStringLiteral("YING_SHOU_JIN_E"), due},
        {QStringLiteral("SHI_SHOU_JIN_E"), cash},
        {QStringLiteral("ZHAO_LING_JIN_E"), cash - due},
        {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("C01")},
        {QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("01")},
        {QStringLiteral("SHI_JIAN"), Paid_At},
    };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    insert(db, QStringLiteral("ZHI_FU_BIAO"), row);
}

inline void member(const Database& db, const QString& card, const QString& name, double points,
                   double balance, double uses) {
    insert(db, QStringLiteral("HUI_YUAN_BIAO"),
           {{QStringLiteral("KA_HAO"), card},
            {QStringLiteral("XING_MING"), name},
            {QStringLiteral("JI_FEN"), points},
            {QStringLiteral("JIN_E"), balance},
            {QStringLiteral("CI_SHU"), uses},
            {QStringLiteral("ZHUANG_TAI"), 1}});
}

}  // namespace StoredSales
