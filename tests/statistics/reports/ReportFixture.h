/*
 * Fills a database with fixed rows, small enough that the result of a report can be worked out by
 * hand. addAll runs the four inserters and then sets the choice lists, while each inserter can
 * also be called alone for a test that needs one table. The tables must exist beforehand. The
 * small converters turn the literals of the row tables into bound values and keep NULL distinct
 * from zero or an empty text.
 */
#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

// A small shop for the statistics pages: sold lines in June 2024 (a sale and a return of one
// item, the item renamed, two items with the same attributes, a name longer than the short
// grouping, a NULL and an empty size, a day of returns only, a day worth 0), payment
// rows of each kind, members with a duplicate row, and items with a NULL price and a negative
// stock.
namespace ReportFixture {

// A null pointer gives an invalid QVariant, which stands for NULL, while "0" gives an amount of
// zero. Amounts are written as decimal text, so 3.5 or 0.3 never passes through a double.
inline QVariant money(const char* text) {
    return text ? moneyValue(Money::parseOrZero(QString::fromLatin1(text))) : QVariant();
}

// One row of XIAO_SHOU_BIAO. The taxes come last with defaults, so a row can stop after the day
// and have NULL for both; a row with only tax2 must spell out nullptr for tax1.
struct Line {
    int id;
    int item;
    const char16_t* barcode;
    const char16_t* name;
    const char16_t* category;
    const char16_t* size;  // GUI_GE; nullptr for NULL
    const char* quantity;
    const char* amount;
    const char* cost;
    const char* profit;
    const char16_t* salesman;  // nullptr for NULL
    const char16_t* shop;
    int day;  // of June 2024; 0 for 31 May
    const char* tax1 = nullptr;
    const char* tax2 = nullptr;
};

inline QString text(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// The null variant still carries the string type. A size of u"" takes the other branch and stays a
// text, which keeps rows 7 and 8 different.
inline QVariant textOrNull(const char16_t* t) {
    return t ? QVariant(QString::fromUtf16(t)) : QVariant(QMetaType(QMetaType::QString));
}

// 30 characters, 90 bytes: past the short grouping.
inline const char16_t* Long_Name = u"超长名称的商品一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯";

inline void addLines(Database& db) {
    // In each row profit is amount minus cost, as in row 3: 3.5 - 2 = 1.5. Keep this when adding
    // rows. Returns have all four figures negative. Row 11 lies on 31 May with an amount of 300,
    // so a June search that takes it in is far off: the June amounts add up to 50.5. Row 12
    // repeats the name of row 4 with a blank at its end.
    const Line lines[] = {
        {1, 1, u"6901", u"可乐", u"饮料", u"瓶", "5", "15", "10", "5", u"S1", u"一号店", 3, "0.5"},
        {2, 1, u"6901", u"可乐", u"饮料", u"瓶", "-2", "-6", "-4", "-2", u"S1", u"一号店", 4},
        {3, 1, u"6901", u"可口可乐", u"饮料", u"瓶", "1", "3.5", "2", "1.5", u"S2", u"二号店", 4},
        {4, 2, u"6902", u"薯片", u"零食", u"袋", "2", "10", "6", "4", u"S2", u"一号店", 5, nullptr, "0.3"},
        {5, 3, u"6902", u"薯片", u"零食", u"袋", "1", "5", "3", "2", nullptr, u"一号店", 5},
        {6, 4, u"6904", Long_Name, u"零食", u"盒", "1", "20", "12", "8", u"S1", u"一号店", 6},
        {7, 5, u"X1", u"abc", u"杂货", nullptr, "1", "1", "0.5", "0.5", u"S1", u"一号店", 6},
        {8, 5, u"X1", u"abc", u"杂货", u"", "1", "2", "1", "1", u"S1", u"一号店", 6},
        {9, 2, u"6902", u"薯片", u"零食", u"袋", "-1", "-5", "-3", "-2", u"S2", u"一号店", 7},
        {10, 6, u"6906", u"赠品", u"杂货", u"个", "1", "0", "1", "-1", nullptr, u"一号店", 8},
        {11, 1, u"6901", u"可乐", u"饮料", u"瓶", "100", "300", "200", "100", u"S1", u"一号店", 0},
        {12, 2, u"6902", u"薯片 ", u"零食", u"袋", "1", "5", "3", "2", u"S2", u"一号店", 5},
    };
    for (const Line& l : lines) {
        // Values are bound by position, so the list must follow the column order; only DAN_WEI is
        // a literal. The line's id also fills LIU_SHUI_HAO, which gives each line a number of its
        // own.
        db.exec(
            QStringLiteral(
                "INSERT INTO XIAO_SHOU_BIAO (ID, LIU_SHUI_HAO, ID1, TIAO_MA, PIN_MING, LEI_BIE, GUI_GE, "
                "DAN_WEI, SHU_LIANG, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, LI_RUN_JIN_E, XIAO_SHOU_YUAN, "
                "GONG_SI_MING_CHENG, RI_QI, TAX_VALUE1, TAX_VALUE2) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, '个', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.id, l.id, l.item, text(l.barcode), text(l.name), text(l.category), textOrNull(l.size),
             money(l.quantity), money(l.amount), money(l.cost), money(l.profit), textOrNull(l.salesman),
             text(l.shop), l.day ? QDate(2024, 6, l.day) : QDate(2024, 5, 31), money(l.tax1), money(l.tax2)});
    }
}

inline void addPayments(Database& db) {
    struct Payment {
        int id, kind, day;
        const char16_t* cashier;
        const char *cash, *change, *received, *stored, *credit;
    };
    // Received is cash plus stored plus credit, before change is given back: row 1 has 20 received
    // and 5 in change, so 15 stays in the till. Row 5, with day 0, falls on 31 May, outside June.
    const Payment payments[] = {
        {1, 0, 3, u"C1", "20", "5", "20", "0", "0"}, {2, 1, 3, u"C2", "100", "0", "100", "0", "0"},
        {3, 1, 4, u"C2", "0", "0", "10", "10", "0"}, {4, 0, 4, u"C1", "0", "0", "30", "0", "30"},
        {5, 0, 0, u"C1", "50", "0", "50", "0", "0"},
    };
    for (const Payment& p : payments) {
        db.exec(QStringLiteral(
                    "INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO, XIAN_JIN_JIN_E, "
                    "ZHAO_LING_JIN_E, SHI_SHOU_JIN_E, CHU_ZHI_KA_JIN_E, XIN_YONG_KA_JIN_E, ZHI_PIAO_JIN_E, "
                    "JIE_JI_KA_JIN_E, LI_PIN_KA_JIN_E, DIAN_ZI_ZHANG_HU_JIN_E, SHOU_YIN_YUAN, "
                    "GONG_SI_MING_CHENG, RI_QI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, '一号店', ?)"),
                {p.id, p.kind, p.id, money(p.cash), money(p.change), money(p.received), money(p.stored),
                 money(p.credit), text(p.cashier), p.day ? QDate(2024, 6, p.day) : QDate(2024, 5, 31)});
    }
}

inline void addMembers(Database& db) {
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, LEI_XING, XIAO_FEI_CI_SHU, "
        "XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN) VALUES "
        "(1, 'V001', '张三', '男', '金卡', 3, 10, 100, 50)"));
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, LEI_XING, XIAO_FEI_CI_SHU, "
        "XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN) VALUES "
        "(2, 'V002', '李四', '女', '银卡', 1, 2, 20, 10)"));
    // Shares KA_HAO V001 with the first row but has other totals, so the way a report merges them
    // shows: their XIAO_FEI_JIN_E is 105 as a sum and 100 as a maximum.
    db.exec(QStringLiteral(
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING, XING_BIE, LEI_XING, XIAO_FEI_CI_SHU, "
        "XIAO_FEI_SHU_LIANG, XIAO_FEI_JIN_E, JI_FEN) VALUES "
        "(3, 'V001', '张三', '男', '金卡', 1, 1, 5, 2)"));
}

inline void addItems(Database& db) {
    db.exec(
        QStringLiteral("INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, GONG_YING_SHANG, "
                       "KU_CUN_SHU_LIANG, LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA) VALUES "
                       "(1, '6901', '可乐', '饮料', '甲公司', 10, 3, 2.5, 2)"));
    // HUI_YUAN_JIA is NULL here and JIN_JIA in the next row. Stock times JIN_JIA over the three
    // items is 20, -6 and NULL; SUM skips the NULL and gives 14.
    db.exec(QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, "
        "LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA) VALUES (2, '6902', '薯片', '零食', -2, 5, NULL, 3)"));
    db.exec(QStringLiteral(
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LEI_BIE, KU_CUN_SHU_LIANG, "
        "LING_SHOU_JIA, HUI_YUAN_JIA, JIN_JIA) VALUES (3, '6903', '纸巾', '杂货', 0, 1, 1, NULL)"));
}

// The ids are fixed, so this is meant for a database without these rows; a second run would insert
// the same ids again.
inline void addAll(Database& db) {
    addLines(db);
    addPayments(db);
    addMembers(db);
    addItems(db);
    // There is no WHERE, so every row of SHU_XING_BIAO is set, and nothing is stored if the table
    // has none. Each field holds a whole list, one entry per line, with the categories, shops and
    // levels used by the rows above.
    db.exec(QStringLiteral("UPDATE SHU_XING_BIAO SET LEI_BIE=?, GONG_SI_MING_CHENG=?, LEI_XING=?"),
            {QStringLiteral("饮料\r\n零食\r\n杂货"), QStringLiteral("一号店\r\n二号店"),
             QStringLiteral("金卡\r\n银卡")});
}

}  // namespace ReportFixture
