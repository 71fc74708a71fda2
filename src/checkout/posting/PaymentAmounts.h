#pragma once

#include "core/base/Money.h"

#include <QString>

#include <array>

// The seven tenders of the payment window, in the order they are summed and stored.
enum class Tender { Cash, CreditCard, DebitCard, Cheque, StoredValue, GiftCard, ElectronicAccount };
inline constexpr int Tender_Count = 7;

// The texts of the payment window's inputs: the amount due, the seven tender amounts, the
// change, and the numbers that go with the card, cheque and account tenders.
struct PaymentTexts {
    QString due;                                // Edit_YING_SHOU_JIN_E
    std::array<QString, Tender_Count> tenders;  // Edit_XIAN_JIN_JIN_E ... by Tender
    QString change;                             // Edit_ZHAO_LING_JIN_E
    QString XIN_YONG_KA_HAO;                    // credit card number
    QString JIE_JI_KA_HAO;                      // debit card number
    QString ZHI_PIAO_HAO;                       // cheque number
    QString LI_PIN_KA_HAO;                      // gift card number
    QString CHU_ZHI_KA_HAO;                     // member card of the stored-value tender
    QString DIAN_ZI_ZHANG_HU_HAO;               // electronic account

    QString& tender(Tender t) { return tenders[std::size_t(t)]; }
    const QString& tender(Tender t) const { return tenders[std::size_t(t)]; }
};

// The amounts of the payment window at one moment.
struct PaymentAmounts {
    Money due;
    std::array<Money, Tender_Count> tenders{};

    Money& operator[](Tender t) { return tenders[std::size_t(t)]; }
    Money operator[](Tender t) const { return tenders[std::size_t(t)]; }
    // The amount received: the sum of the seven tenders.
    Money received() const;
    // received - due: negative while short of the due.
    Money change() const { return received() - due; }
    // The tenders but the cash.
    Money nonCash() const { return received() - (*this)[Tender::Cash]; }
};

// An amount input read while the cashier types, to the cent as it shows it (Read_Amount_Text):
// 0 when the text is no number.
Money Read_Amount(const QString& text);
// The due and the tenders, each read that way.
PaymentAmounts Read_Amounts(const PaymentTexts& texts);

// The label of a tender in messages ("现金").
QString Tender_Name(Tender t);
