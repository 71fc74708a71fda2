#pragma once

#include "core/base/Money.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVector>

#include <optional>

// The rules of the whole-order discount and of promo codes, without state; the sale engine's
// order commands apply them.

// A line counts in the order discount's base: it takes part in discounts and its note is
// neither "0" nor "赠品" (a gift keeps its price 0).
bool Takes_Order_Discount(const SaleLine& line);
// A line that counts in the base and is priced by the order rate: gift cards (ID1 "-1") count
// in the base but keep their price.
bool Priced_By_Order_Discount(const SaleLine& line);
// The discount base: ZONG_JIN_E, as stored, of the lines that count.
Money Order_Discount_Base(const QVector<SaleLine>& lines);

// The amount a rate gives on a base: R x G / 100 under Discount_Type 0, (100 - R) x G / 100
// under 1, to the nearest 1/10000.
Money Order_Discount_Amount(Money rate, Money base, int discountType);
// The rate an amount gives on a base (not 0) as the rate box shows it (Money_Format
// decimals): D / G x 100 under Discount_Type 0, 100 - D / G x 100 under 1, rounded once.
Money Order_Discount_Rate(Money amount, Money base, int discountType);

// The employee's limit L (0: none) and the bounds of a rate: under Discount_Type 0 a rate
// above L or above 100 is refused, under 1 one below L or below 0; the neutral rate always
// passes. The message to show, or nothing when the rate passes.
std::optional<QString> Check_Discount_Limit(Money rate, Money limit, int discountType);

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
