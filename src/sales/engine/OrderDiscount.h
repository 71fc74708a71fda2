#pragma once

#include "core/base/Money.h"
#include "sales/engine/LineRecompute.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVector>

#include <optional>

// The rules of the whole-order discount and of promo codes, without state; the sale engine's
// order commands apply them.

// A line counts in the order discount's base: it takes part in discounts, its note is neither
// "0" nor "赠品" (a gift keeps its price 0) and it was not read from a receipt (goods returned
// against a receipt are paid back at the receipt's prices).
bool Takes_Order_Discount(const SaleLine& line);
// A line that counts in the base and is priced by the order rate: gift cards (ID1 "-1") count
// in the base but keep their price.
bool Priced_By_Order_Discount(const SaleLine& line);
// The discount base: ZONG_JIN_E, as stored, of the lines that count.
Money Order_Discount_Base(const QVector<SaleLine>& lines);

// Whether the line carries the price the order discount gave it (prices compared to 1/10000).
bool Carries_Order_Price(const SaleLine& line);
// The selling price a line carries of its own: the one it had before the order discount priced
// it while it still carries the order's price, else its selling price.
double Own_Price(const SaleLine& line);
// The selling price the line's rate gives, rounded as the order rate prices lines.
void Price_By_Order_Rate(SaleLine& line, const LineRecompute& rc);
// A line back at its own price, its rate expressing that price (as re-pricing by price type
// writes it), with its discount, net amount, cost, commission and profit; the gross stays.
void Price_At_Own(SaleLine& line, double own, const LineRecompute& rc);

// The amount a rate gives on a base: R x G / 100 under Discount_Type 0, (100 - R) x G / 100
// under 1, to the nearest 1/10000.
Money Order_Discount_Amount(Money rate, Money base, int discountType);
// The rate an amount gives on a base (not 0) with `decimals` places (the rate box's when not
// given): D / G x 100 under Discount_Type 0, 100 - D / G x 100 under 1, rounded once.
Money Order_Discount_Rate(Money amount, Money base, int discountType, int decimals = -1);

// A line's net amount and its three taxes.
Money Net_And_Tax(const SaleLine& line);
// The tax a line pays on one unit of its net amount: its rates added (Tax_Mode 0) or
// compounded; 0 on a tax-free line.
double Tax_Fraction(const SaleLine& line, int taxMode);

// The order rate (to 1/10000) that brings the lines priced by the order discount, priced
// again from their list prices, to `wanted` in net amounts and taxes together; nothing when
// those lines have no list amount.
std::optional<Money> Order_Rate_For(const QVector<SaleLine>& priced, Money wanted, int taxMode,
                                    int discountType);

// The line among `rows` that takes what a rate with the box's decimals leaves over: the one
// with the largest gross (the first of equals) and a quantity; -1 when there is none.
int Remainder_Line(const QVector<SaleLine>& lines, const QVector<int>& rows);

// A line takes `delta` more in its net amount (with `withTaxes`: in its net amount and taxes
// together, the taxes worked out from the net found). The discount becomes gross - net and the
// price net / quantity (to 1/10000); profit and points follow; rate and gross stay.
void Absorb_Remainder(SaleLine& line, Money delta, bool withTaxes, const LineRecompute& rc);

// The employee's limit L (0: none) and the bounds of a rate: under Discount_Type 0 a rate
// above L or above 100 is refused, under 1 one below L or below 0; the neutral rate always
// passes. The message to show, or nothing when the rate passes.
std::optional<QString> Check_Discount_Limit(Money rate, Money limit, int discountType);
// The least net amount a line's gross leaves within the limit L (not 0): the gross at the
// share L keeps (Discount_Type 1) or at 100 less L.
Money Limit_Floor(const SaleLine& line, Money limit, int discountType);

// A promo code (YOU_HUI_MA_BIAO).
struct PromoCodeRow {
    QString MING_CHENG;
    Money TIAO_JIAN;   // smallest total due; 0: none
    Money JIN_E;       // amount off; 0: none
    Money ZHE_KOU_LV;  // rate, read like a typed rate; 0: none
};
// How many times the amount is given: the total divided by the condition, cut to a whole
// number, at least 1.
qint64 Promo_Multiplier(Money total, Money condition);
// The two questions of a promo code.
QString Promo_Amount_Question(Money amount);
QString Promo_Rate_Question(Money rate);
