#pragma once

#include "checkout/posting/PaymentAmounts.h"

#include <QString>

#include <optional>

// The rules of the payment window's amount inputs while the cashier types: what an input fills
// in when it is entered, what is checked when it is left. The window reads its inputs into
// PaymentAmounts, asks these functions, and writes the answer back.

// How the change is shown: black at 0, blue while short, green when there is change.
enum class ChangeColor { Black, Blue, Green };
ChangeColor Change_Color(Money change);

// The credit-sale button is shown (to a user with the right) while a positive due is not
// fully paid.
bool Credit_Button_Shown(Money due, Money change);

// Entering the cash input: the other six tenders go to 0.00 and, when Cash_Equals_Payable is set
// or the due is negative, the cash takes a copy of the due text.
bool Cash_Entry_Copies_Due(Money due, bool cashEqualsPayable);

// Entering the credit-card input. With a positive due the amount becomes what is still owed
// (the change shown on entry, own amount included; 0.00 when there is change); with a negative
// due every tender goes to 0.00 and the card takes a copy of the due text; a zero due changes
// nothing.
struct CreditCardEntry {
    bool zeroAll = false;
    bool copyDue = false;
    std::optional<Money> amount;
};
CreditCardEntry Credit_Card_Entry(const PaymentAmounts& onEntry);

// Leaving the credit-card input: above a positive due, or outside due..0 for a refund, fails
// with this text.
bool Credit_Card_Amount_Allowed(Money amount, Money due);
inline const QString Credit_Card_Too_High_Text = QStringLiteral("信用卡金额不能大于应收金额。");

// The member whose stored value the sale may draw on, as the stored-value rules see it.
struct StoredValueContext {
    bool saleMode = true;                // a recharge is never paid from the card itself
    std::optional<Money> memberBalance;  // JIN_E of the member at the sale; none without one
    bool overdraft = false;              // Allow_Member_Overdraft
};

// Entering the stored-value input.
struct StoredValueEntry {
    bool editable = false;
    bool zeroAll = false;  // every tender to 0.00 first (a refund with overdraft)
    bool copyDue = false;  // then the amount takes a copy of the due text
    std::optional<Money> amount;
};
StoredValueEntry Stored_Value_Entry(const PaymentAmounts& onEntry, const StoredValueContext& c);

// Leaving an input whose check may fail: the message to show, whether the tenders stay valid,
// the amount to write back and whether the input keeps the focus.
struct InputExit {
    bool valid = true;
    QString message;
    std::optional<Money> amount;
    bool clear = false;  // the input is emptied
    bool keepFocus = false;
};
InputExit Stored_Value_Exit(const PaymentAmounts& a, const StoredValueContext& c);

// Leaving the gift-card input with a card found: more than the card holds fails.
InputExit Gift_Card_Exit(Money amount, std::optional<Money> cardBalance);
