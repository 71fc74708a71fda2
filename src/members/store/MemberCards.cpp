/*
 * Moves a member to another card number and builds the text describing a card's holder. Both look
 * the card up through one query that ignores letter case and sorts by id, so they settle on the
 * same member. The change checks and writes inside one posting, and a refusal leaves it before the
 * first write.
 */
#include "members/store/MemberCards.h"

#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "members/store/MemberStore.h"

namespace MemberCards {

namespace {

// The members holding the card, letter case ignored: id, name, balance, uses.
QList<QVariantList> holders(const Database& db, const QString& card) {
    return db.rows(QStringLiteral("SELECT ID, XING_MING, JIN_E, CI_SHU FROM HUI_YUAN_BIAO "
                                  "WHERE UPPER(KA_HAO)=UPPER(?) ORDER BY ID"),
                   {card}, 4);
}

ChangeResult refuse(ChangeResult::Refusal refusal, const QString& message) {
    ChangeResult r;
    r.refusal = refusal;
    r.message = message;
    return r;
}

}  // namespace

ChangeResult Change_Card(Database& db, const QString& oldText, const QString& newText) {
    const QString oldCard = oldText.trimmed();
    const QString newCard = newText.trimmed();
    if (oldCard.isEmpty())
        return refuse(ChangeResult::OldBlank, Old_Blank);
    return runPosting(db, [&] {
        const QList<QVariantList> members = holders(db, oldCard);
        if (members.isEmpty())
            return refuse(ChangeResult::OldUnknown, Old_Unknown);
        if (newCard.isEmpty())
            return refuse(ChangeResult::NewBlank, New_Blank);
        // Changing ab12 to AB12 stops here, because the query finds the member's own row.
        if (!holders(db, newCard).isEmpty())
            return refuse(ChangeResult::NewTaken, New_Taken);
        ChangeResult changed;
        changed.id = members.first().value(0).toLongLong();
        // The history is carried over before the member row. That row is then written by id and
        // not by card, so another member sharing the old number keeps it.
        MemberStore::Carry_Card_Number(db, changed.id, oldCard, newCard);
        db.exec(QStringLiteral("UPDATE HUI_YUAN_BIAO SET KA_HAO=? WHERE ID=?"), {newCard, changed.id});
        return changed;
    });
}

QString Member_Line(const Database& db, const QString& card) {
    const QList<QVariantList> members = holders(db, card.trimmed());
    if (members.isEmpty())
        return QString();
    // With several holders the lowest id is described, the one Change_Card would change.
    const QVariantList& m = members.first();
    return QStringLiteral("会员姓名：") + m.value(1).toString() + QStringLiteral("  ") +
           QStringLiteral("    卡内余额：") + toMoney(m.value(2)).toString(2) + QStringLiteral("  ") +
           QStringLiteral("    剩余次数：") + toMoney(m.value(3)).toString(2);
}

}  // namespace MemberCards
