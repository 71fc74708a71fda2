#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// What the sales window's header boxes say about the lines made now. The window keeps it in
// step with its boxes; item entry, the item picker and the other appenders read it.
struct SaleHeader {
    int priceType = 0;    // ComboBox_Price_Type: 0 retail, 1 member, 2 wholesale
    QString salesman;     // ComboBox_Salesman, as it stands (item lines stamp it untrimmed)
    QString cashier;      // Edit_Cashier
    QString till;         // Edit_Cashier_ID
    QString cardNumber;   // Edit_Card_Id
    QString companyName;  // Company_Name
    QDateTime saleDate;   // DateEdit1 (the date; no time of day)
};

// The member at the sale, set by the member look-up and cleared with the card box.
struct SaleMember {
    QString cardNumber;       // KA_HAO
    double pointsFactor = 0;  // JI_FEN_BI: the member's points per money unit
    // The sale carries the member's tax exemption (the member row's MIAN_SHUI is 1 and the
    // cashier accepted it); only then are the member's lines tax-free.
    bool taxExempt = false;
    QVariantMap row;  // the whole HUI_YUAN_BIAO row
    // The member is disabled (ZHUANG_TAI not 1): it comes to a sale only for the goods of its
    // receipts, which take back what they earned; the sale's other goods earn it nothing and
    // its stored value pays for nothing.
    bool stopped = false;
};
