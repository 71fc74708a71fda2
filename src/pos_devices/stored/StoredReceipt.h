#pragma once

#include "core/base/Money.h"
#include "core/db/Database.h"
#include "pos_devices/receipt/ReceiptData.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// The three rebuilds of a paid receipt from its stored rows. They read the same rows and
// differ in a few values and in which of the receipt's lines heads it:
// - DailyDetail: one receipt printed from the daily sales detail (headed by its last line);
// - PrintAll: each receipt of the daily detail's list printed in one job (first line);
// - Reprint: the receipt shown in the reprint window (first line).
enum class StoredReceiptVariant { DailyDetail, PrintAll, Reprint };

// A receipt number as typed or listed; nothing for a text that is not a whole number the
// receipt number column can hold, so that such a number is simply not found.
std::optional<qint32> Receipt_Number_Of(const QString& text);

// One sold line (XIAO_SHOU_BIAO) as the rebuild reads it.
struct StoredSaleLine {
    ReceiptLine item;  // the fields of the receipt's item line
    qint64 LIU_SHUI_HAO = 0;
    QString SHOU_YIN_YUAN;       // cashier
    QDateTime SHI_JIAN;          // time of the payment
    QString XIAO_SHOU_YUAN;      // salesman
    QString HUI_YUAN_KA_HAO;     // member card
    QString GONG_SI_MING_CHENG;  // shop name stored with the sale
    Money ZHE_KOU_LV;
    Money JI_FEN;
    bool CAN_YU_JI_FEN = false;
};

// The receipt's totals over its lines (sums; the shipping charge, which every line carries,
// and the discount rate as averages).
struct StoredTotals {
    Money SHI_SHOU_JIN_E;
    Money ZHE_KOU_JIN_E;
    Money SHU_LIANG;
    Money TAX1;
    Money TAX2;
    Money TAX3;
    Money YUN_FEI;
    Money ZHE_KOU_LV;
};

// The receipt's payment row (ZHI_FU_BIAO).
struct StoredPayment {
    Money XIAN_JIN_JIN_E;          // cash
    Money XIN_YONG_KA_JIN_E;       // credit card
    Money JIE_JI_KA_JIN_E;         // debit card
    Money LI_PIN_KA_JIN_E;         // gift card
    Money ZHI_PIAO_JIN_E;          // cheque
    Money CHU_ZHI_KA_JIN_E;        // member's stored value
    Money DIAN_ZI_ZHANG_HU_JIN_E;  // electronic account
    Money SHI_SHOU_JIN_E;          // received
    Money YING_SHOU_JIN_E;         // due
    Money ZHAO_LING_JIN_E;         // change, negative on credit
};

// The member's current totals (HUI_YUAN_BIAO).
struct StoredMember {
    Money JI_FEN;
    Money JIN_E;
    Money CI_SHU;
};

// The receipt's delivery row (SONG_HUO_BIAO).
struct StoredDelivery {
    QString XING_MING;
    QString DI_ZHI;
    QString GUO_JIA;
    QString SHENG_FEN;
    QString CHENG_SHI;
    QString YOU_BIAN;
    QString DIAN_HUA;
    QString YOU_XIANG;
    QString IM_HAO;
    QString WU_LIU_GONG_SI;
    QString WU_LIU_DAN_HAO;
    QString YUN_SONG_RI_QI;
    Money YUN_FEI;
};

// Everything a rebuild prints of one stored receipt.
struct StoredReceipt {
    QVector<StoredSaleLine> lines;  // in the order they were sold
    StoredTotals totals;
    std::optional<StoredPayment> payment;  // only when the receipt has exactly one
    std::optional<StoredMember> member;    // only when the card names exactly one member
    QString memberName;
    Money debts;  // the receipt's debts (negative)
    std::optional<StoredDelivery> delivery;

    // The line whose cashier, time, note, salesman and rate the receipt prints.
    const StoredSaleLine& headLine(StoredReceiptVariant variant) const;
    // The line whose member card and shop name the receipt prints: the first.
    const StoredSaleLine& firstLine() const { return lines.first(); }
    // Points of this receipt: its lines that take part in points.
    Money points() const;
    // The debt of a sale on credit that the payment row holds as cash (negative; 0 for none):
    // checkout books the unpaid rest as cash, with no change, so that the row balances.
    Money debtBookedAsCash() const;
};

// Reads a stored receipt by its number with bound values. A receipt without lines reads as
// no lines and nothing else. Database errors throw DbError.
StoredReceipt Read_Stored_Receipt(const Database& db, qint32 number);
