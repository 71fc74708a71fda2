/*
 * Reads the payment inputs leniently, sums the tenders and names them for messages.
 */
#include "checkout/posting/PaymentAmounts.h"

#include "core/base/NumberHelpers.h"

// change() and nonCash() are both derived from this sum, so a new tender counts in them as soon as
// it is in the array.
Money PaymentAmounts::received() const {
    Money sum;
    for (Money m : tenders)
        sum += m;
    return sum;
}

Money Read_Amount(const QString& text) {
    // Unreadable text becomes 0 here without a message, whereas Check_Finish refuses it before
    // finishing.
    return Read_Amount_Text(text).value_or(Money());
}

PaymentAmounts Read_Amounts(const PaymentTexts& texts) {
    PaymentAmounts a;
    a.due = Read_Amount(texts.due);
    for (int i = 0; i < Tender_Count; ++i)
        a.tenders[std::size_t(i)] = Read_Amount(texts.tenders[std::size_t(i)]);
    return a;
}

QString Tender_Name(Tender t) {
    switch (t) {
        case Tender::Cash:
            return QStringLiteral("现金");
        case Tender::CreditCard:
            return QStringLiteral("信用卡");
        case Tender::DebitCard:
            return QStringLiteral("借记卡");
        case Tender::Cheque:
            return QStringLiteral("支票");
        case Tender::StoredValue:
            return QStringLiteral("会员卡");
        case Tender::GiftCard:
            return QStringLiteral("礼品卡");
        case Tender::ElectronicAccount:
            return QStringLiteral("支付宝");
    }
    return QString();
}
