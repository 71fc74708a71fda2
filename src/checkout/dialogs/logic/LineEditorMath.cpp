/*
 * Works out the remaining inputs of a sale line when one of them is left, and holds the result to
 * the employee's discount limit. Leave compares the input's value with the one it was entered with
 * and hands a changed one to that input's helper. The helper alters its own copy of the values at
 * four decimals and puts the texts to show into an Exit; no state is kept between calls. The limit
 * checks of price, amount and discount go through Written_Refusal, which uses the values rounded
 * to the cent, while the rate's check takes the typed rate.
 */
#include "checkout/dialogs/logic/LineEditorMath.h"

#include "core/base/NumberHelpers.h"

namespace LineEditorMath {

namespace {

// Rounds the exact quotient to the nearest integer, a half going to the even neighbour. The
// denominator must not be 0.
qint64 divideTiesToEven(__int128 numerator, __int128 denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is turned into a floor quotient
    // with a remainder of 0 or more; the tie test then works for both signs. For -5 / 2, q goes
    // from -2 to -3 with r = 1, a tie, and the odd -3 moves up to -2.
    if (r < 0) {
        q -= 1;
        r += denominator;
    }
    const __int128 twice = 2 * r;
    if (twice > denominator || (twice == denominator && (q % 2 != 0)))
        q += 1;
    return qint64(q);
}

QString text(Money m) {
    return m.toString(2);
}

// A value as its input shows it, and as OK writes it to the line.
Money shown(Money m) {
    return m.rounded(2);
}

Money neutral(const Rules& rules) {
    return Money::fromUnits(rules.discountType == 1 ? 100 : 0);
}

// d / (d + a) x 100, or 100 less that for rates paid; d + a must not be 0.
Money rateFromDiscount(Money d, Money a, const Rules& rules) {
    // The scales of the two raw values cancel in the division, so the numerator takes Scale once
    // more to give a four-decimal rate. A discount of 1.00 and an amount of 3.00 give 25.0000, or
    // 75.0000 as a rate paid. The 128-bit product keeps the multiplications from overflowing 64
    // bits.
    const Money off = Money::fromRaw(divideTiesToEven(__int128(d.raw()) * 100 * Money::Scale, (d + a).raw()));
    return rules.discountType == 1 ? Money::fromUnits(100) - off : off;
}

// The discount of q units at the list price sold for a: q x L - a, 0 without a list price.
Money discountOf(Money q, Money a, const Rules& rules) {
    return rules.listPrice.isZero() ? Money() : Multiply(q, rules.listPrice) - a;
}

// The rate one unit sold at price p takes: a line of quantity 0 carries its rate in its price
// alone, and a quantity typed later sells it at that price.
Money unitRate(Money p, const Rules& rules) {
    return rateFromDiscount(rules.listPrice - p, p, rules);
}

// Modes 3, 4 and 5 pass 2, 1 and 0 to Fix_Decimals. Mode 0 comes back unchanged because leaveRate
// rounds that price itself, after the amount is worked out.
Money priceByMode(Money p, int mode) {
    switch (mode) {
        case 1:
            return Round_Currency(1, p);
        case 2:
            return Round_Currency(0, p);
        case 3:
        case 4:
        case 5:
            return Money::parseOrZero(Fix_Decimals(p.toPlainString(), 5 - mode));
        default:
            return p;
    }
}

// The discount and rate inputs back to no discount, for a line without a list price.
Exit noListPrice(const Rules& rules) {
    Exit e;
    e.recomputed = true;
    e.discount = text(Money());
    e.rate = text(neutral(rules));
    return e;
}

// The price stays and its text is not written. A zero list value, as with quantity 0, takes the
// neutral rate because rateFromDiscount would divide by zero.
Exit leaveQuantity(Values v, const Rules& rules) {
    Exit e;
    e.recomputed = true;
    v.amount = Multiply(v.price, v.quantity);
    v.discount = discountOf(v.quantity, v.amount, rules);
    v.rate =
        (v.discount + v.amount).isZero() ? neutral(rules) : rateFromDiscount(v.discount, v.amount, rules);
    e.amount = text(v.amount);
    e.discount = text(v.discount);
    e.rate = text(v.rate);
    e.accepted = true;
    return e;
}

Exit leavePrice(Values v, const Rules& rules) {
    Exit e;
    e.recomputed = true;
    v.amount = Multiply(v.price, v.quantity);
    v.discount = discountOf(v.quantity, v.amount, rules);
    // With a list price, discount + amount is quantity x list price, so a sum of 0 here means
    // there is no quantity to divide by and the rate comes from the price alone. A price of 0
    // shows the neutral rate, yet Written_Refusal below still judges the discount and amount
    // themselves.
    if (v.price.isZero() || rules.listPrice.isZero())
        v.rate = neutral(rules);
    else if (!(v.discount + v.amount).isZero())
        v.rate = rateFromDiscount(v.discount, v.amount, rules);
    else
        v.rate = unitRate(v.price, rules);
    e.amount = text(v.amount);
    e.discount = text(v.discount);
    e.rate = text(v.rate);
    e.price = text(v.price);
    e.refusal = Written_Refusal(v, rules);
    e.accepted = e.refusal.isEmpty();
    e.refocus = e.selectText = !e.refusal.isEmpty();
    return e;
}

// Works out price or quantity from a typed amount. When both are non-zero, a true answer, or no
// callback, changes the price and keeps the quantity; a false answer changes the quantity instead.
// With list price 3.00, an amount of 6.00 and the answer false, the line becomes 2 at 3.00 with no
// discount.
Exit leaveAmount(Values v, const Rules& rules, const std::function<bool()>& keepPrice) {
    Exit e;
    e.recomputed = true;
    const Money L = rules.listPrice;
    if (!v.price.isZero() && !v.quantity.isZero()) {
        if (!keepPrice || keepPrice()) {
            v.price = Divide(v.amount, v.quantity);
        } else if (!L.isZero()) {
            // The quantity the amount buys at the list price: the line sold at the list price,
            // its discount and rate worked out again below like any amount's.
            v.quantity = Divide(v.amount, L);
            v.price = L;
        }
    }
    // Fills in whichever factor is 0 from the other, without a question. With both at 0 the line
    // becomes one unit priced at the amount.
    if (v.quantity.isZero() && !v.price.isZero()) {
        v.quantity = Divide(v.amount, v.price);
    } else if (v.price.isZero() && !v.quantity.isZero()) {
        v.price = Divide(v.amount, v.quantity);
    } else if (v.price.isZero() && v.quantity.isZero()) {
        v.quantity = Money::fromUnits(1);
        v.price = v.amount;
    }
    if (v.amount.isZero())
        v.rate = neutral(rules);
    v.discount = discountOf(v.quantity, v.amount, rules);
    // Quantity x list price is the divisor inside rateFromDiscount, hence the test. It also
    // replaces the neutral rate set above for a zero amount: 2 at a list price of 3.00 for 0.00 is
    // a discount of 6.00, which is 100 percent off.
    if (!L.isZero() && !Multiply(v.quantity, L).isZero())
        v.rate = rateFromDiscount(v.discount, v.amount, rules);
    e.amount = text(v.amount);
    e.quantity = v.quantity.toString(3);
    e.price = text(v.price);
    e.discount = text(v.discount);
    e.rate = text(v.rate);
    e.refusal = Written_Refusal(v, rules);
    e.accepted = e.refusal.isEmpty();
    e.refocus = e.selectText = !e.refusal.isEmpty();
    return e;
}

// Leave calls this with a non-zero list price only. With quantity 0 there is nothing to divide by,
// so the price stays as it was.
Exit leaveDiscount(Values v, const Rules& rules) {
    Exit e;
    e.recomputed = true;
    if (v.discount.isZero())
        v.rate = neutral(rules);
    v.amount = Multiply(v.quantity, rules.listPrice) - v.discount;
    if (!v.quantity.isZero())
        v.price = Divide(v.amount, v.quantity);
    if (!v.discount.isZero() && !(v.discount + v.amount).isZero())
        v.rate = rateFromDiscount(v.discount, v.amount, rules);
    e.refusal = Written_Refusal(v, rules);
    // On a refusal the amount and price texts stay unset, so those inputs keep what they showed
    // while discount and rate go back to no discount.
    if (!e.refusal.isEmpty()) {
        e.rate = text(neutral(rules));
        e.discount = text(Money());
        e.accepted = false;
        e.refocus = e.selectText = true;
        return e;
    }
    e.amount = text(v.amount);
    e.price = text(v.price);
    e.rate = text(v.rate);
    e.discount = text(v.discount);
    e.accepted = true;
    return e;
}

Exit leaveRate(Values v, const Rules& rules) {
    Exit e;
    e.recomputed = true;
    const Money L = rules.listPrice;
    // Both rate types become the percentage paid, so 20 off and 80 paid give the same price.
    const Money paid = rules.discountType == 1 ? v.rate : Money::fromUnits(100) - v.rate;
    v.price = priceByMode(Divide(Multiply(paid, L), Money::fromUnits(100)), rules.roundingMode);
    v.amount = Multiply(v.quantity, v.price);
    v.discount = Multiply(L - v.price, v.quantity);
    // Rounded after amount and discount are taken from the four-decimal price. At 85 percent paid,
    // 4 units listed at 9.99 have a price of 8.4915 and an amount of 33.966; the rounded 8.49
    // would have given 33.96.
    if (rules.roundingMode == 0)
        v.price = Round_Currency(2, v.price);
    e.amount = text(v.amount);
    e.discount = text(v.discount);
    e.price = text(v.price);
    e.rate = text(v.rate);
    e.refusal = Limit_Refusal(v.rate, rules);
    e.accepted = e.refusal.isEmpty();
    if (!e.refusal.isEmpty()) {
        e.discount = text(Money());
        e.rate = text(neutral(rules));
        e.refocus = true;
    }
    return e;
}

}  // namespace

Money Multiply(Money a, Money b) {
    return Money::fromRaw(divideTiesToEven(__int128(a.raw()) * b.raw(), Money::Scale));
}

// The numerator is scaled up before dividing so the quotient keeps four decimals.
Money Divide(Money a, Money b) {
    return Money::fromRaw(divideTiesToEven(__int128(a.raw()) * Money::Scale, b.raw()));
}

// A rate equal to the limit passes. With percent off, a limit of 20 refuses 20.0001; with percent
// paid, a limit of 80 refuses 79.9999.
QString Limit_Refusal(Money rate, const Rules& rules) {
    if (rules.discountLimit.isZero())
        return QString();
    if (rules.discountType == 0 && rate > rules.discountLimit)
        return QStringLiteral("打折比率不能超过") + rules.discountLimit.toPlainString() +
               QStringLiteral("。");
    if (rules.discountType == 1 && rate < rules.discountLimit)
        return QStringLiteral("打折比率不能小于") + rules.discountLimit.toPlainString() +
               QStringLiteral("。");
    return QString();
}

Money Written_Rate(const Values& v, const Rules& rules) {
    const Money amount = shown(v.amount);
    const Money discount = shown(v.discount);
    if (rules.listPrice.isZero())
        return v.rate;
    if ((discount + amount).isZero())
        return v.quantity.isZero() && !v.price.isZero() ? unitRate(shown(v.price), rules) : v.rate;
    return rateFromDiscount(discount, amount, rules);
}

// A price at or above the opening one is let through, so a line that was already past the limit
// can be kept or raised.
QString Price_Refusal(const Values& v, Money openingPrice, const Rules& rules) {
    if (rules.listPrice.isZero() || v.price >= openingPrice)
        return QString();
    return Written_Refusal(v, rules);
}

// The rate from amount and discount is tested first and the price's own rate second, which divides
// by the list price and so needs one. In the example below a limit of 50 percent off passes the
// first test, but the price takes 50.3333 and is refused.
QString Written_Refusal(const Values& v, const Rules& rules) {
    const QString refusal = Limit_Refusal(Written_Rate(v, rules), rules);
    if (!refusal.isEmpty() || rules.listPrice.isZero() || shown(v.price).isZero())
        return refusal;
    // The amount is written to the cent: 0.48 of an item listed at 3.00 sold at 1.49 comes to
    // 0.72, exactly half off, while the price the line carries is more than half off.
    return Limit_Refusal(unitRate(shown(v.price), rules), rules);
}

Exit Leave(Input input, const Values& v, Money entered, const Rules& rules,
           const std::function<bool()>& keepPrice) {
    const bool withoutList = rules.listPrice.isZero();
    switch (input) {
        case Input::Quantity:
            // An untouched quantity still reports accepted, whereas the other inputs return an
            // Exit that leaves the acceptance as it was.
            if (v.quantity == entered) {
                Exit kept;
                kept.accepted = true;
                return kept;
            }
            return leaveQuantity(v, rules);
        case Input::Price:
            return v.price == entered ? Exit{} : leavePrice(v, rules);
        case Input::Amount:
            return v.amount == entered ? Exit{} : leaveAmount(v, rules, keepPrice);
        case Input::Discount:
            // Tested before the comparison with the entered value, so without a list price both
            // inputs are reset even when nothing was typed.
            if (withoutList)
                return noListPrice(rules);
            return v.discount == entered ? Exit{} : leaveDiscount(v, rules);
        case Input::DiscountRate:
            if (withoutList)
                return noListPrice(rules);
            return v.rate == entered ? Exit{} : leaveRate(v, rules);
    }
    return Exit{};
}

}  // namespace LineEditorMath
