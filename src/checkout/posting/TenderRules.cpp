/*
 * Decides what the payment inputs take on entry and whether their amounts stand on exit, without
 * touching a widget or keeping state. Each answer is a struct whose defaults mean "change
 * nothing", so an unset amount leaves the input as it is. Refunds branch off first and share two
 * helpers, one for entry and one for exit; the sale rules after them can count on a due of 0 or
 * more.
 */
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

bool Refund_Amount_Allowed(Money amount, Money due) {
    // With a due of -50.00, amounts of -20.00 and 0.00 pass, while 5.00 and -60.00 do not.
    return amount <= Money() && amount >= due;
}

QString Refund_Range_Text(Tender t, Money due) {
    return QStringLiteral("退款时%1金额应在 %2 到 0.00 之间。").arg(Tender_Name(t), due.toString(2));
}

namespace {

// The due less every tender but `t`.
Money restFor(const PaymentAmounts& a, Tender t) {
    // The tender's own amount is put back, so entering it again does not count it against itself:
    // due 100.00, cash 30.00 and card 20.00 leave 70.00 for the card.
    return a.due - (a.received() - a[t]);
}

// A card tender entered on a refund: the part the other tenders leave to pay back. When they
// leave nothing, a split among them stays (the tender takes 0.00), but a refund the cash alone
// holds, as the window fills it in, moves onto the tender whole; so does one the others pay
// nothing of.
TenderFill refundFill(const PaymentAmounts& a, Tender t) {
    TenderFill f;
    const Money rest = restFor(a, t);
    // Stays true when the cash is 0.00 as well: it says only that no third tender holds an amount.
    bool cashAlone = true;
    for (int i = 0; i < Tender_Count; ++i) {
        if (Tender(i) != t && Tender(i) != Tender::Cash && !a[Tender(i)].isZero())
            cashAlone = false;
    }
    // Due -100.00 with cash -30.00 leaves -70.00 for this tender. A rest equal to the due means
    // the others pay nothing back, which falls through to the whole refund below.
    if (rest.isNegative() && rest > a.due) {
        f.amount = rest;
    } else if (!rest.isNegative() && !cashAlone) {
        // Due -100.00 split as cash -60.00 and gift card -40.00 leaves 0.00, and the split is
        // kept.
        f.amount = Money();
    } else {
        f.zeroAll = true;
        f.copyDue = true;
    }
    return f;
}

InputExit refundExit(Tender t, Money amount, Money due) {
    InputExit x;
    if (!Refund_Amount_Allowed(amount, due)) {
        x.valid = false;
        x.message = Refund_Range_Text(t, due);
        x.amount = Money();
        x.keepFocus = true;
    }
    return x;
}

}  // namespace

CreditCardEntry Credit_Card_Entry(const PaymentAmounts& onEntry) {
    if (onEntry.due.isNegative())
        return refundFill(onEntry, Tender::CreditCard);
    CreditCardEntry e;
    // A zero due leaves the amount unset, which is not the same as 0.00: the input keeps its text.
    if (onEntry.due > Money()) {
        const Money change = onEntry.change();
        e.amount = change > Money() ? Money() : change.abs();
    }
    return e;
}

QString Stopped_Member_Text(const QString& card) {
    return QStringLiteral("会员 %1 已停用，不能用会员卡储值付款。").arg(card.trimmed());
}

StoredValueEntry Stored_Value_Entry(const PaymentAmounts& onEntry, const StoredValueContext& c) {
    StoredValueEntry e;
    if (!c.saleMode)
        return e;
    if (onEntry.due.isNegative()) {
        if (c.memberBalance) {
            // Assigns only the TenderFill part of the entry; editable and message are set
            // separately.
            static_cast<TenderFill&>(e) = refundFill(onEntry, Tender::StoredValue);
            e.editable = true;
        }
        return e;
    }
    // Placed after the refund branch, so that money can still go back to a disabled member, and
    // before the overdraft branch, which would otherwise open the input.
    if (c.memberBalance && !c.stoppedText.isEmpty()) {
        if (onEntry.due > Money())
            e.message = c.stoppedText;
        return e;
    }
    const Money change = onEntry.change();
    // Under overdraft the balance does not limit a positive due. A zero due runs on to the balance
    // test below, which may turn editable off again.
    if (c.overdraft && c.memberBalance) {
        e.editable = true;
        if (onEntry.due > Money()) {
            if (!(change > Money()))
                e.amount = change.abs();
            return e;
        }
    }
    if (c.memberBalance && *c.memberBalance > Money()) {
        e.editable = true;
        // Due 100.00, cash 30.00 and a balance of 50.00 fill in 50.00, the lesser of the balance
        // and the 70.00 still open.
        if (change.isNegative())
            e.amount = std::min(*c.memberBalance, restFor(onEntry, Tender::StoredValue));
    } else {
        e.editable = false;
    }
    return e;
}

InputExit Stored_Value_Exit(const PaymentAmounts& a, const StoredValueContext& c) {
    InputExit x;
    // Also guards the reading of the balance further down, which needs a member.
    if (!c.saleMode || !c.memberBalance)
        return x;
    const Money amount = a[Tender::StoredValue];
    if (a.due.isNegative())
        return refundExit(Tender::StoredValue, amount, a.due);
    if (!c.stoppedText.isEmpty()) {
        if (!amount.isZero()) {
            x.valid = false;
            x.message = c.stoppedText;
            x.amount = Money();
            x.keepFocus = true;
        }
        return x;
    }
    if (c.overdraft) {
        // Corrected rather than failed: valid stays true and the focus may move on. With due
        // 100.00 and cash 30.00, an entry of 120.00 becomes 70.00.
        if (amount > a.due) {
            x.message = QStringLiteral("会员卡支付金额不能大于应收。");
            x.amount = restFor(a, Tender::StoredValue);
        }
        return x;
    }
    // Must come before the balance test, where 0.00 would exceed a negative balance and hold the
    // cashier in the input.
    if (amount.isZero())
        return x;
    // The typed amount is left in place here, whereas one above the due is reset to 0.00. An
    // amount above both gets this message.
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

bool Credit_Card_Amount_Allowed(Money amount, Money due) {
    if (due.isNegative())
        return Refund_Amount_Allowed(amount, due);
    return !(due > Money() && amount > due);
}

InputExit Credit_Card_Exit(Money amount, Money due) {
    if (due.isNegative())
        return refundExit(Tender::CreditCard, amount, due);
    InputExit x;
    if (!Credit_Card_Amount_Allowed(amount, due)) {
        x.valid = false;
        x.message = Credit_Card_Too_High_Text;
        x.amount = Money();
        x.keepFocus = true;
    }
    return x;
}

bool Gift_Card_Editable(std::optional<Money> cardBalance, Money due) {
    return cardBalance && (*cardBalance > Money() || due.isNegative());
}

InputExit Gift_Card_Exit(Money amount, std::optional<Money> cardBalance, Money due) {
    if (!cardBalance)
        return InputExit();
    if (due.isNegative()) {
        // The gift-card input is kept hidden: the focus stays where the cashier is.
        InputExit x = refundExit(Tender::GiftCard, amount, due);
        x.keepFocus = false;
        return x;
    }
    InputExit x;
    // Empties the input instead of writing 0.00, and does not hold the focus.
    if (amount > *cardBalance) {
        x.valid = false;
        x.message = QStringLiteral("礼品卡余额不足。");
        x.clear = true;
    }
    return x;
}
