#pragma once

#include "core/base/Money.h"

#include <QString>

#include <functional>
#include <optional>

// The arithmetic of the sale-line editor: leaving one of its five inputs works the others out
// so that quantity x price = amount and the discount and rate agree with the list price, and
// checks the employee's discount limit. Values are four-decimal currency; products and
// quotients are rounded to 1/10000 with ties to even, and texts are written with Money_Format.
namespace LineEditorMath {

enum class Input { Quantity, Price, Amount, DiscountRate, Discount };

// The five inputs as read (a text that does not parse counts as 0).
struct Values {
    Money quantity, price, amount, rate, discount;
};

struct Rules {
    Money listPrice;       // YUAN_JIA (JIN_JIA for a purchase line)
    int discountType = 0;  // 0: rate is percent off (neutral 0); 1: percent paid (neutral 100)
    int roundingMode = 0;  // Discount_Rounding_Mode of a price worked out from a rate
    Money discountLimit;   // the employee's limit; 0 = none
};

// What leaving an input writes: a text per input that changes (others keep theirs).
struct Exit {
    bool recomputed = false;  // false: the value was the one the input was entered with
    std::optional<QString> quantity, price, amount, rate, discount;
    std::optional<bool> accepted;  // Inputs_Accepted afterwards; nothing: unchanged
    QString refusal;               // the discount-limit message, empty when none
    bool refocus = false;          // the input takes the focus again
    bool selectText = false;
};

// Leaving `input` whose value was `entered` when it took the focus. `keepPrice` answers the
// amount's question "点是变售价，点否变数量？" (asked only when price and quantity are not 0).
Exit Leave(Input input, const Values& v, Money entered, const Rules& rules,
           const std::function<bool()>& keepPrice = {});

// The discount-limit message for a rate, empty when the rate is within the limit.
QString Limit_Refusal(Money rate, const Rules& rules);
// The rate the line really takes when the amount and discount are written as their inputs show
// them: discount / (discount + amount) x 100 (100 less that for rates paid), to 1/10000; on a
// line of quantity 0, the rate of its price; the rate input's value without a list price or a
// price. The price, amount and discount exits hold the limit to it and to the rate of the
// price itself (Written_Refusal), so no price the line carries is over the limit by a fraction
// of a percent.
Money Written_Rate(const Values& v, const Rules& rules);
// The limit held against the values as OK writes them: the rate their amount and discount take
// (Written_Rate) and the rate of the price the line carries, each to 1/10000. Empty when within.
QString Written_Refusal(const Values& v, const Rules& rules);
// The limit held against the values OK writes when the price is below the line's price at
// opening: the rate they really take. Empty when within the limit, when the price is not
// lower, or without a list price.
QString Price_Refusal(const Values& v, Money openingPrice, const Rules& rules);

// Currency arithmetic: rounded to 1/10000, ties to even.
Money Multiply(Money a, Money b);
Money Divide(Money a, Money b);  // b not 0

}  // namespace LineEditorMath
