#pragma once

#include "checkout/posting/CheckoutPosting.h"

// A sale of one line on credit as the checkout posts it: the debt (negative) is written for
// the debtor under the receipt number.
inline void Sell_On_Credit(Database& db, const QString& name, const QString& phone, Money debt,
                           qint64 receipt) {
    CheckoutSale sale;
    SaleLine line;
    line.ID1 = QStringLiteral("1");
    line.TIAO_MA = QStringLiteral("6901");
    line.PIN_MING = QStringLiteral("可乐");
    line.SHU_LIANG = 1;
    line.YUAN_JIA = -debt.toDouble();
    line.SHOU_JIA = -debt.toDouble();
    line.SHI_SHOU_JIN_E = -debt.toDouble();
    line.ZONG_JIN_E = -debt;
    line.SHI_JIAN = QDateTime::currentDateTime();
    sale.lines << line;
    sale.header.cashier = QStringLiteral("admin");
    sale.header.till = QStringLiteral("01");
    sale.header.saleDate = line.SHI_JIAN;
    sale.order.quantity = Money::fromUnits(1);
    sale.order.total = -debt;
    CheckoutPayment p;
    p.amounts.due = -debt;
    p.amounts[Tender::Cash] = -debt;
    p.tillId = QStringLiteral("01");
    p.userCode = QStringLiteral("admin");
    p.paymentTime = line.SHI_JIAN;
    p.debt = debt;
    p.debtor = Debtor{name, phone, QStringLiteral("解放路1号")};
    CheckoutPosting::Post_Sale(db, sale, std::nullopt, p, receipt);
}
