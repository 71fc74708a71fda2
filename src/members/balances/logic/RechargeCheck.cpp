#include "members/balances/logic/RechargeCheck.h"

#include "members/balances/logic/MemberCardRows.h"

namespace RechargeCheck {

Checked Check(const Database& db, const Input& input) {
    Checked c;
    const QString card = input.card.trimmed();
    if (card.isEmpty()) {
        c.refusal = Card_Blank;
        c.field = Field::Card;
        return c;
    }
    const QList<MemberCardRows::Member> holders = MemberCardRows::Holders(db, card);
    if (holders.size() != 1) {
        c.refusal = Card_Unknown;
        c.field = Field::Card;
        return c;
    }
    // A negative amount would pay money out of the till into the card's balance.
    const Money amount = Money::parseOrZero(input.amount.trimmed());
    if (amount <= Money()) {
        c.refusal = Amount_Missing;
        c.field = Field::Amount;
        return c;
    }
    RechargeRequest r;
    r.memberId = holders.first().id;
    r.card = input.card;
    r.kind = input.kind;
    r.amountPaid = amount;
    if (input.kind == RechargeRequest::Kind::StoredValue)
        r.bonus = Money::parseOrZero(input.bonus.trimmed());
    else
        r.uses = Money::parseOrZero(input.uses.trimmed());
    c.request = r;
    return c;
}

}  // namespace RechargeCheck
