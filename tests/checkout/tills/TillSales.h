#pragma once

#include "checkout/posting/CheckoutSale.h"

#include <QRandomGenerator>

// Random sales as the tills of the tests and the tills benchmark ring them up: 1 to 6 lines of
// the shop's items (now and then one returned), a member on seven sales in ten, paid in part
// with stored value or a gift card. The shop holds items 1..items (price 10 + id, barcode
// 69 + id), members 1..members (card M001...) and gift cards 1..3 (card G001...). With
// `popular`, low item and member ids sell far more often, as best sellers do in a shop.
namespace TillSales {

struct Shop {
    int items = 20;
    int members = 5;
    bool popular = false;
};

inline int pick(QRandomGenerator& rnd, int count, bool popular) {
    if (!popular)
        return rnd.bounded(1, count + 1);
    const double u = rnd.generateDouble();
    return 1 + qMin(count - 1, int(count * u * u * u));
}

// The sale carries member `id` of the shop (card M001, M002, ...); 0: no member.
inline void setMember(CheckoutSale& sale, int id) {
    sale.member.reset();
    sale.header.cardNumber.clear();
    if (id == 0)
        return;
    SaleMember m;
    m.cardNumber = QStringLiteral("M%1").arg(id, 3, 10, QLatin1Char('0'));
    m.row = {{QStringLiteral("ID"), id}, {QStringLiteral("KA_HAO"), m.cardNumber}};
    sale.member = m;
    sale.header.cardNumber = m.cardNumber;
}

inline CheckoutSale randomSale(QRandomGenerator& rnd, const Shop& shop = {}) {
    CheckoutSale sale;
    const int lines = rnd.bounded(1, 7);
    Money total;
    Money quantity;
    for (int i = 0; i < lines; ++i) {
        const int item = pick(rnd, shop.items, shop.popular);
        int qty = rnd.bounded(1, 4);
        if (rnd.bounded(10) == 0)
            qty = -qty;  // a returned line
        SaleLine l;
        l.ID1 = QString::number(item);
        l.TIAO_MA = QStringLiteral("69%1").arg(item, 5, 10, QLatin1Char('0'));
        l.PIN_MING = QStringLiteral("商品%1").arg(item);
        l.SHU_LIANG = qty;
        l.YUAN_JIA = l.SHOU_JIA = 10 + item;
        l.SHI_SHOU_JIN_E = qty * (10.0 + item);
        l.ZONG_JIN_E = Money::fromDouble(l.SHI_SHOU_JIN_E);
        l.JI_FEN = Money::fromDouble(l.SHI_SHOU_JIN_E);
        l.CAN_YU_JI_FEN = true;
        l.SHI_JIAN = QDateTime::currentDateTime();
        sale.lines << l;
        total += l.ZONG_JIN_E;
        quantity += Money::fromUnits(qty);
    }
    sale.order.total = total;
    sale.order.quantity = quantity;
    sale.order.points = total;
    sale.header.cashier = QStringLiteral("admin");
    sale.header.till = QStringLiteral("T");
    sale.header.saleDate = QDateTime::currentDateTime();
    if (rnd.bounded(10) < 7)
        setMember(sale, pick(rnd, shop.members, shop.popular));
    return sale;
}

inline CheckoutPayment randomPayment(QRandomGenerator& rnd, const CheckoutSale& sale, const QString& till) {
    CheckoutPayment p;
    p.amounts.due = sale.order.total;
    p.memberCardId = sale.header.cardNumber;
    p.tillId = till;
    p.userCode = QStringLiteral("admin");
    p.paymentTime = QDateTime::currentDateTime();
    Money rest = p.amounts.due;
    if (rest > Money() && sale.member && rnd.bounded(10) < 4) {
        p.amounts[Tender::StoredValue] = Money::fromUnits(rnd.bounded(1, 10));
        if (p.amounts[Tender::StoredValue] > rest)
            p.amounts[Tender::StoredValue] = rest;
        p.numbers.CHU_ZHI_KA_HAO = sale.header.cardNumber;
        rest -= p.amounts[Tender::StoredValue];
    }
    if (rest > Money() && rnd.bounded(10) < 2) {
        const int card = rnd.bounded(1, 4);
        p.giftCardId = card;
        p.numbers.LI_PIN_KA_HAO = QStringLiteral("G%1").arg(card, 3, 10, QLatin1Char('0'));
        p.amounts[Tender::GiftCard] = rest > Money::fromUnits(5) ? Money::fromUnits(5) : rest;
        rest -= p.amounts[Tender::GiftCard];
    }
    p.amounts[Tender::Cash] = rest;
    return p;
}

}  // namespace TillSales
