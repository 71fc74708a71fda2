#pragma once

#include "checkout/posting/PaymentAmounts.h"
#include "sales/engine/SaleHeader.h"
#include "sales/engine/SaleLine.h"
#include "sales/engine/SaleTotals.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// The delivery data of a sale (receipts\shipping_information.ini, section Shipping).
struct DeliveryData {
    QString Name, Address, Country, State, City, Zip, Phone, Email, IM, SendCompany, SendPO;
    QString SendDate;  // as written; the payment's date when the key is missing
};

// The open sale as the sales window hands it to the payment window, taken once when the
// window is set up: lines, the header boxes, the order boxes and the member looked up.
struct CheckoutSale {
    QVector<SaleLine> lines;
    SaleHeader header;
    OrderValues order;
    std::optional<SaleMember> member;
    // The delivery summary is not blank: a delivery row is stored with the sale.
    bool hasShipping = false;

    // The member at the sale: a card in the card box, the member looked up, and the member's
    // card number equal to the trimmed box text. Nothing otherwise.
    const SaleMember* memberAtSale() const;
    // The member's id (HUI_YUAN_BIAO.ID) at the sale; 0 when there is none.
    qint64 memberId() const;
};

enum class BusinessType { Sale = 0, Recharge = 1 };

// Who owes the unpaid rest of a sale on credit.
struct Debtor {
    QString name;
    QString phone;
    QString address;
};

// The payment window's side of one checkout.
struct CheckoutPayment {
    BusinessType type = BusinessType::Sale;
    // The amounts as checked; on credit the cash already holds the debt.
    PaymentAmounts amounts;
    // The card, cheque and account numbers (the amount texts are not used).
    PaymentTexts numbers;
    QString memberCardId;  // Member_Card_Id: stored as it is in the payment row
    QString tillId;        // Till_Id
    QString userCode;      // Current_User_Code
    QString companyName;   // Company_Name
    // The salesman of the sales window (trimmed); none when that window is not open.
    std::optional<QString> salesman;
    QDateTime paymentTime;  // Payment_Time: the time of every row stored
    // The gift card found by its number (LI_PIN_KA_BIAO.ID); the gift-card tender draws on it.
    std::optional<qint64> giftCardId;
    bool overdraft = false;  // Allow_Member_Overdraft
    // A sale on credit: the debt (the change when the button was pressed, negative) and the
    // debtor.
    std::optional<Money> debt;
    Debtor debtor;
};

// A sale on credit: the unpaid rest (the change, negative) becomes the debt and is booked as
// cash, so the payment row balances.
void Book_Debt(CheckoutPayment& payment);
