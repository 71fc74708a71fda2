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

// A refund (a negative due) is paid back in any of the tenders, each taking a part between the
// due and 0; the tenders together pay back the due exactly.
bool Refund_Amount_Allowed(Money amount, Money due);
// What a tender's amount outside that range is told.
QString Refund_Range_Text(Tender t, Money due);

// What entering a card tender fills in: every tender to 0.00 first (zeroAll), then the
// tender's amount a copy of the due text (copyDue), or the amount given.
struct TenderFill {
    bool zeroAll = false;
    bool copyDue = false;
    std::optional<Money> amount;
};

// Entering the credit-card input. With a positive due the amount becomes what is still owed
// (the change shown on entry, own amount included; 0.00 when there is change); a zero due
// changes nothing. On a refund the card takes what the other tenders leave to pay back (cash
// typed first, the card the rest), 0.00 when a split among them pays it all back; a refund
// the cash alone holds (as the window fills it in), or one the others pay nothing of, moves
// onto the card whole: every tender to 0.00 and the card a copy of the due.
using CreditCardEntry = TenderFill;
CreditCardEntry Credit_Card_Entry(const PaymentAmounts& onEntry);

// The member whose stored value the sale may draw on, as the stored-value rules see it.
struct StoredValueContext {
    bool saleMode = true;                // a recharge is never paid from the card itself
    std::optional<Money> memberBalance;  // JIN_E of the member at the sale; none without one
    bool overdraft = false;              // Allow_Member_Overdraft
    // The member is disabled (at the sale for its receipt's goods): its stored value pays for
    // nothing, though a refund may still go back onto it. The text names the stop.
    QString stoppedText{};
};

// What the cashier is told when a disabled member's stored value would pay.
QString Stopped_Member_Text(const QString& card);

// Entering the stored-value input. On a refund with the member at the sale the input is
// editable whatever the balance (the refund goes onto it) and fills in as the credit card's.
struct StoredValueEntry : TenderFill {
    bool editable = false;
    QString message;  // told on entry: a disabled member's stored value cannot pay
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
// Leaving the stored-value input. On a refund an amount outside the due..0 fails, whatever the
// balance or the overdraft setting.
InputExit Stored_Value_Exit(const PaymentAmounts& a, const StoredValueContext& c);

// Leaving the credit-card input: above a positive due fails with this text, outside due..0 on a
// refund with the refund's text.
bool Credit_Card_Amount_Allowed(Money amount, Money due);
inline const QString Credit_Card_Too_High_Text = QStringLiteral("信用卡金额不能大于应收金额。");
InputExit Credit_Card_Exit(Money amount, Money due);

// The gift-card input takes an amount while a card is found that holds value, or on a refund
// (which pays back onto the card).
bool Gift_Card_Editable(std::optional<Money> cardBalance, Money due);
// Leaving the gift-card input with a card found: more than the card holds fails; on a refund an
// amount outside due..0 fails.
InputExit Gift_Card_Exit(Money amount, std::optional<Money> cardBalance, Money due);
