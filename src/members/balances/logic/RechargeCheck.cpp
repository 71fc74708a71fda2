/*
 * Validates a typed recharge and builds the RechargeRequest for it, writing nothing itself. The
 * checks run in the order card, single holder, amount, then bonus or uses, and the first failure
 * returns with its text and the field to correct. The request is filled in only when everything
 * passed.
 */
#include "members/balances/logic/RechargeCheck.h"

#include "core/base/NumberHelpers.h"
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
    const Money amount = Read_Number_Text(input.amount).value_or(Money());
    // Text that cannot be read has become 0 by now, so it gets the same refusal as a blank amount.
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
    const bool countCard = input.kind == RechargeRequest::Kind::CountCard;
    const QString& extra = countCard ? input.uses : input.bonus;
    // Blank means 0 and is accepted, while unreadable text stays an empty optional.
    const std::optional<Money> value =
        extra.trimmed().isEmpty() ? std::optional<Money>(Money()) : Read_Number_Text(extra);
    (countCard ? r.uses : r.bonus) = value.value_or(Money());
    RechargeBox bad = Recharge_Bad_Box(r);
    // Unreadable text went into the request as 0, which Recharge_Bad_Box cannot tell from a real
    // 0, so the box is set here afterwards.
    if (!value)
        bad = countCard ? RechargeBox::Uses : RechargeBox::Bonus;
    if (bad != RechargeBox::None) {
        c.refusal = Recharge_Bad_Box_Text(bad);
        c.field = bad == RechargeBox::Uses    ? Field::Uses
                  : bad == RechargeBox::Bonus ? Field::Bonus
                                              : Field::Amount;
        return c;
    }
    c.request = r;
    return c;
}

}  // namespace RechargeCheck
