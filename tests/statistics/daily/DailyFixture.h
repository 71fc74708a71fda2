#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "pos_devices/stored/StoredSales.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

// A small day of sales for the daily detail, all on 3 June 2024 in shop 一号店 at till T1 by
// cashier C1:
//   101  lines 1, 2 (items 1, 2), no member; due 15 paid 20 in cash, change 5
//   102  lines 3, 4, 5; due 60 paid 40 cash + 30 credit card, change 10
//   103  lines 6, 7 (7 a returned line), member M002; due 10 in cash
//   104  line 8, member M001, due 8, 5 in cash on credit (change -3) with a debt row
//   105  lines 9, 10, member M001, sold by two salesmen (still one row of the receipts list)
//   106  lines 11 (an item deleted since the sale), 12; due 10 in cash
// Items 1 (stock 100, sold 50) and 2 (stock 40, sold 20); members M001 and M002.
namespace DailyFixture {

inline const QDate Day(2024, 6, 3);

inline QVariant money(double v) {
    return moneyValue(Money::fromDouble(v));
}

using StoredSales::insert;

struct Line {
    int id;
    int receipt;
    int item;  // ID1
    double quantity;
    double amount;
    double points;
    const char16_t* card;      // nullptr: none
    const char16_t* salesman;  // XIAO_SHOU_YUAN
    const char16_t* name;
};

inline const Line Lines[] = {
    {1, 101, 1, 2, 10, 0, nullptr, u"S1", u"可乐"},
    {2, 101, 2, 1, 5, 0, nullptr, u"S1", u"薯片"},
    {3, 102, 1, 1, 10, 0, nullptr, u"S1", u"可乐"},
    {4, 102, 2, 2, 20, 0, nullptr, u"S1", u"薯片"},
    {5, 102, 1, 3, 30, 0, nullptr, u"S1", u"可乐"},
    {6, 103, 1, 3, 15, 15, u"M002", u"S1", u"可乐"},
    {7, 103, 2, -1, -5, -5, u"M002", u"S1", u"薯片"},
    {8, 104, 1, 1, 8, 8, u"M001", u"S1", u"可乐"},
    {9, 105, 1, 1, 6, 6, u"M001", u"S1", u"可乐"},
    {10, 105, 2, 2, 12, 12, u"M001", u"S2", u"薯片"},
    // Receipt 106 stores "no member" as an empty card, the others before it as NULL.
    {11, 106, 9, 1, 7, 0, u"", u"S1", u"旧商品"},
    {12, 106, 1, 1, 3, 0, u"", u"S1", u"可乐"},
};

// A stored card: u"" an empty text (not NULL).
inline QString storedCard(const char16_t* card) {
    const QString text = QString::fromUtf16(card);
    return text.isNull() ? QStringLiteral("") : text;
}

inline void addLine(const Database& db, const Line& l, const QDate& day = Day) {
    QVariantMap row{{QStringLiteral("ID"), l.id},
                    {QStringLiteral("LIU_SHUI_HAO"), l.receipt},
                    {QStringLiteral("ID1"), l.item},
                    {QStringLiteral("TIAO_MA"), QStringLiteral("690%1").arg(l.item)},
                    {QStringLiteral("PIN_MING"), QString::fromUtf16(l.name)},
                    {QStringLiteral("SHU_LIANG"), money(l.quantity)},
                    {QStringLiteral("SHOU_JIA"), money(l.quantity ? l.amount / l.quantity : 0)},
                    {QStringLiteral("ZONG_JIN_E"), money(l.amount)},
                    {QStringLiteral("SHI_SHOU_JIN_E"), money(l.amount)},
                    {QStringLiteral("CHENG_BEN_JIN_E"), money(l.amount * 0.6)},
                    {QStringLiteral("LI_RUN_JIN_E"), money(l.amount * 0.4)},
                    {QStringLiteral("JI_FEN"), money(l.points)},
                    {QStringLiteral("YUN_FEI"), money(0)},
                    {QStringLiteral("XIAO_SHOU_YUAN"), QString::fromUtf16(l.salesman)},
                    {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("C1")},
                    {QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("T1")},
                    {QStringLiteral("GONG_SI_MING_CHENG"), QStringLiteral("一号店")},
                    {QStringLiteral("RI_QI"), day},
                    {QStringLiteral("SHI_JIAN"), QDateTime(day, QTime(10, 0))}};
    if (l.card)
        row.insert(QStringLiteral("HUI_YUAN_KA_HAO"), storedCard(l.card));
    insert(db, QStringLiteral("XIAO_SHOU_BIAO"), row);
}

struct Payment {
    int receipt;
    double due, cash, credit, stored, change;
    const char16_t* card;
};

inline const Payment Payments[] = {
    {101, 15, 20, 0, 0, 5, nullptr}, {102, 60, 40, 30, 0, 10, nullptr}, {103, 10, 10, 0, 0, 0, u"M002"},
    {104, 8, 5, 0, 0, -3, u"M001"},  {105, 18, 18, 0, 0, 0, u"M001"},   {106, 10, 10, 0, 0, 0, u""},
};

inline void addPayment(const Database& db, const Payment& p, const QDate& day = Day) {
    QVariantMap row{{QStringLiteral("ID"), p.receipt},
                    {QStringLiteral("YE_WU_LEI_XING"), 0},
                    {QStringLiteral("LIU_SHUI_HAO"), p.receipt},
                    {QStringLiteral("YING_SHOU_JIN_E"), money(p.due)},
                    {QStringLiteral("SHI_SHOU_JIN_E"), money(p.cash + p.credit + p.stored)},
                    {QStringLiteral("ZHAO_LING_JIN_E"), money(p.change)},
                    {QStringLiteral("XIAN_JIN_JIN_E"), money(p.cash)},
                    {QStringLiteral("XIN_YONG_KA_JIN_E"), money(p.credit)},
                    {QStringLiteral("CHU_ZHI_KA_JIN_E"), money(p.stored)},
                    {QStringLiteral("JIE_JI_KA_JIN_E"), money(0)},
                    {QStringLiteral("LI_PIN_KA_JIN_E"), money(0)},
                    {QStringLiteral("ZHI_PIAO_JIN_E"), money(0)},
                    {QStringLiteral("DIAN_ZI_ZHANG_HU_JIN_E"), money(0)},
                    {QStringLiteral("SHOU_YIN_YUAN"), QStringLiteral("C1")},
                    {QStringLiteral("SHOU_YIN_TAI"), QStringLiteral("T1")},
                    {QStringLiteral("GONG_SI_MING_CHENG"), QStringLiteral("一号店")},
                    {QStringLiteral("RI_QI"), day}};
    if (p.card)
        row.insert(QStringLiteral("HUI_YUAN_KA_HAO"), storedCard(p.card));
    insert(db, QStringLiteral("ZHI_FU_BIAO"), row);
}

inline void addShop(const Database& db) {
    for (const Line& l : Lines)
        addLine(db, l);
    for (const Payment& p : Payments)
        addPayment(db, p);
    db.exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, "
                       "XIAO_SHOU_SHU_LIANG) VALUES (1, '6901', '可乐', 100, 50)"));
    db.exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, KU_CUN_SHU_LIANG, "
                       "XIAO_SHOU_SHU_LIANG) VALUES (2, '6902', '薯片', 40, 20)"));
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, DIAN_HUA, LEI_XING, "
        "SHENG_RI, XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN, JIN_E, CI_SHU) "
        "VALUES (1, 'M001', '张三', '男', '13800000001', '金卡', '1980-05-01', 5, 20, 200, 200, "
        "50, 2)"));
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XIAO_FEI_CI_SHU, "
        "XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN) VALUES (2, 'm002', '李四', 3, 10, 100, 100)"));
    // The credit sale's debt, and a debt of another receipt whose number merely begins alike.
    db.exec(
        QStringLiteral("INSERT INTO QIAN_ZHANG_BIAO (ID, YE_WU_HAO_MA, ZONG_JIN_E) VALUES (1, '104', -3)"));
    db.exec(
        QStringLiteral("INSERT INTO QIAN_ZHANG_BIAO (ID, YE_WU_HAO_MA, ZONG_JIN_E) VALUES (2, '1040', -4)"));
}

// What a deletion may change, as text by key: "item 1" stock and sold quantity; "member M001"
// visits, quantity, amount and points; "payment 101" due, received, change and the seven
// tenders; "lines 101" the ids of the receipt's lines; "debts" the receipt numbers of the debts.
inline QMap<QString, QString> snapshot(const Database& db) {
    QMap<QString, QString> s;
    auto text = [](const QVariantList& row, int from) {
        QStringList parts;
        for (int i = from; i < row.size(); ++i)
            parts << toMoney(row.at(i)).toPlainString();
        return parts.join(u' ');
    };
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ID, KU_CUN_SHU_LIANG, XIAO_SHOU_SHU_LIANG FROM SHANG_PIN_BIAO")))
        s.insert(QStringLiteral("item ") + r.at(0).toString(), text(r, 1));
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT UPPER(KA_HAO), XIAO_FEI_CI_SHU, XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, "
                                "JI_FEN FROM HUI_YUAN_BIAO")))
        s.insert(QStringLiteral("member ") + r.at(0).toString(), text(r, 1));
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT LIU_SHUI_HAO, YING_SHOU_JIN_E, SHI_SHOU_JIN_E, ZHAO_LING_JIN_E, XIAN_JIN_JIN_E, "
             "XIN_YONG_KA_JIN_E, CHU_ZHI_KA_JIN_E, ZHI_PIAO_JIN_E, DIAN_ZI_ZHANG_HU_JIN_E, JIE_JI_KA_JIN_E, "
             "LI_PIN_KA_JIN_E FROM ZHI_FU_BIAO")))
        s.insert(QStringLiteral("payment ") + r.at(0).toString(), text(r, 1));
    QMap<QString, QStringList> lines;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT LIU_SHUI_HAO, ID FROM XIAO_SHOU_BIAO ORDER BY ID")))
        lines[QStringLiteral("lines ") + r.at(0).toString()] << r.at(1).toString();
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        s.insert(it.key(), it.value().join(u' '));
    QStringList debts;
    for (const QVariant& d :
         db.column(QStringLiteral("SELECT YE_WU_HAO_MA FROM QIAN_ZHANG_BIAO ORDER BY ID")))
        debts << d.toString();
    s.insert(QStringLiteral("debts"), debts.join(u' '));
    return s;
}

}  // namespace DailyFixture
