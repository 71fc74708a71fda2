#include "checkout/posting/TenderRules.h"

#include <algorithm>

ChangeColor Change_Color(Money change) {
    if (change.isZero())
        return ChangeColor::Black;
    return change.isNegative() ? ChangeColor::Blue : ChangeColor::Green;
}

bool Credit_Button_Shown(Money due, Money change) {
    return due > Money() && change.isNegative();
}

bool Cash_Entry_Copies_Due(Money due, bool cashEqualsPayable) {
    return cashEqualsPayable || due.isNegative();
}

CreditCardEntry Credit_Card_Entry(const PaymentAmounts& onEntry) {
    CreditCardEntry e;
    const Money change = onEntry.change();
    if (onEntry.due > Money()) {
        e.amount = change > Money() ? Money() : change.abs();
    } else if (onEntry.due.isNegative()) {
        e.zeroAll = true;
        e.copyDue = true;
    }
    return e;
}

bool Credit_Card_Amount_Allowed(Money amount, Money due) {
    if (due > Money())
        return amount <= due;
    if (due.isNegative())
        return amount <= Money() && amount >= due;
    return true;
}

namespace {

// The due less every tender but the stored value.
Money restForStoredValue(const PaymentAmounts& a) {
    return a.due - (a.received() - a[Tender::StoredValue]);
}

}  // namespace

StoredValueEntry Stored_Value_Entry(const PaymentAmounts& onEntry, const StoredValueContext& c) {
    StoredValueEntry e;
    if (!c.saleMode)
        return e;
    const Money change = onEntry.change();
    if (c.overdraft && c.memberBalance) {
        e.editable = true;
        if (onEntry.due > Money()) {
            if (!(change > Money()))
                e.amount = change.abs();
            return e;
        }
        if (onEntry.due.isNegative()) {
            e.zeroAll = true;
            e.copyDue = true;
        }
    }
    if (c.memberBalance && *c.memberBalance > Money()) {
        e.editable = true;
        if (change.isNegative())
            e.amount = std::min(*c.memberBalance, restForStoredValue(onEntry));
    } else {
        e.editable = false;
    }
    return e;
}

InputExit Stored_Value_Exit(const PaymentAmounts& a, const StoredValueContext& c) {
    InputExit x;
    if (!c.saleMode || !c.memberBalance)
        return x;
    const Money amount = a[Tender::StoredValue];
    if (c.overdraft) {
        if (amount > a.due) {
            x.message = QStringLiteral("会员卡支付金额不能大于应收。");
            x.amount = restForStoredValue(a);
        }
        return x;
    }
    if (amount.isZero())
        return x;
    if (amount > *c.memberBalance) {
        x.valid = false;
        x.message = QStringLiteral("会员储值卡余额不足。");
        x.keepFocus = true;
    } else if (amount > a.due) {
        x.valid = false;
        x.message = QStringLiteral("会员卡支付金额不能大于应收金额。");
        x.amount = Money();
        x.keepFocus = true;
    }
    return x;
}

InputExit Gift_Card_Exit(Money amount, std::optional<Money> cardBalance) {
    InputExit x;
    if (cardBalance && amount > *cardBalance) {
        x.valid = false;
        x.message = QStringLiteral("礼品卡余额不足。");
        x.clear = true;
    }
    return x;
}
