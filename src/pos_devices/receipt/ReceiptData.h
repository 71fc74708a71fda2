#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// What a receipt needs of one sale line (fields of the sale-line record, same names).
struct ReceiptLine {
    QString PIN_MING;         // item name
    Money SHOU_JIA;           // selling price
    Money SHU_LIANG;          // quantity
    Money SHI_SHOU_JIN_E;     // line amount
    Money YUAN_JIA;           // list price
    double ZHE_KOU_LV = 100;  // discount rate in percent
    Money ZHE_KOU_JIN_E;      // discount amount
    QString DAN_WEI;          // unit
    QString GUI_GE;           // item size or model (规格)
    QString BEI_ZHU;          // note
    QString TIAO_MA;          // barcode
};

// The member row of the sales window's member query (a HUI_YUAN_BIAO row).
struct ReceiptMember {
    QString KA_HAO;     // card number
    QString XING_MING;  // name
    Money JI_FEN;       // points before this sale
    Money JIN_E;        // stored value before this sale
    Money CI_SHU;       // uses left on a count card
};

// The values of the sale being paid, filled by the payment window from the sale and its
// own inputs; the receipt writer reads nothing else.
struct ReceiptData {
    // 0 for a sale; any other value is a member recharge, which writes no receipt.
    int businessType = 0;
    // The receipt number, drawn once with Next_Generator_Id before anything is written or
    // printed; the posting stores the same number.
    qint64 receiptNumber = 0;
    // The payment window's sale time stamp; the posted rows carry the same time.
    QDateTime saleTime;

    QString cashier;     // the sales window's cashier box
    QString salesman;    // the sales window's salesman box
    Money subtotal;      // totals of the sales window; the discount printed is what makes them add up
    Money discountRate;  // order discount rate in percent
    Money tax;
    Money shipping;
    Money total;
    Money quantity;
    Money points;  // points of this sale

    Money payable;  // amount due of the payment window
    Money cash;
    Money creditCard;
    Money debitCard;
    Money check;
    Money storedValue;  // paid from the member card's stored value
    Money giftCard;
    Money electronicAccount;
    Money change;  // negative on a sale on credit

    // The sales window's card box and the rows its member query holds (none when the
    // query is closed); the member prints only with a card typed and exactly one row.
    QString memberCardBox;
    QVector<ReceiptMember> memberRows;

    QVector<ReceiptLine> lines;  // in the order of the sale
};
