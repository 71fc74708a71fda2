#pragma once

#include "checkout/posting/CheckoutPosting.h"
#include "core/db/Database.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A sale paid on another till through the real posting, on that till's own connection: one
// line of item `itemId` at `amount`, earning `points` for the member when there is one, paid
// `fromMember` from the member's stored value and `fromGiftCard` from a gift card, the rest
// in cash. Returns the receipt number.
struct AnotherTillSale {
    int itemId = 1;
    Money amount = Money::fromUnits(10);
    std::optional<std::pair<qint64, QString>> member{};  // ID and card
    Money points{};
    Money fromMember{};
    std::optional<qint64> giftCard{};
    Money fromGiftCard{};
};

inline qint64 Sell_On_Another_Till(Database& till, const AnotherTillSale& s) {
    CheckoutSale sale;
    SaleLine l;
    l.ID1 = QString::number(s.itemId);
    l.TIAO_MA = QStringLiteral("69%1").arg(s.itemId, 5, 10, QLatin1Char('0'));
    l.PIN_MING = QStringLiteral("商品%1").arg(s.itemId);
    l.SHU_LIANG = 1;
    l.YUAN_JIA = l.SHOU_JIA = s.amount.toDouble();
    l.SHI_SHOU_JIN_E = s.amount.toDouble();
    l.ZONG_JIN_E = s.amount;
    l.JI_FEN = s.points;
    l.CAN_YU_JI_FEN = true;
    l.SHI_JIAN = QDateTime::currentDateTime();
    sale.lines << l;
    sale.order.total = s.amount;
    sale.order.quantity = Money::fromUnits(1);
    sale.order.points = s.points;
    sale.header.cashier = QStringLiteral("admin");
    sale.header.till = QStringLiteral("T2");
    sale.header.saleDate = l.SHI_JIAN;
    if (s.member) {
        SaleMember m;
        m.cardNumber = s.member->second;
        m.row = {{QStringLiteral("ID"), s.member->first}, {QStringLiteral("KA_HAO"), m.cardNumber}};
        sale.member = m;
        sale.header.cardNumber = m.cardNumber;
    }
    CheckoutPayment p;
    p.amounts.due = s.amount;
    p.amounts[Tender::StoredValue] = s.fromMember;
    p.amounts[Tender::GiftCard] = s.fromGiftCard;
    p.amounts[Tender::Cash] = s.amount - s.fromMember - s.fromGiftCard;
    p.giftCardId = s.giftCard;
    p.memberCardId = sale.header.cardNumber;
    p.tillId = QStringLiteral("T2");
    p.userCode = QStringLiteral("admin");
    p.paymentTime = l.SHI_JIAN;
    PostingMark posting;
    CheckoutPosting::Post_Sale(till, sale, std::nullopt, p, &posting);
    return posting.receiptNumber;
}
