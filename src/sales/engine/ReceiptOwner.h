#pragma once

#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVector>

#include <optional>

class Database;

// Goods returned against a member's receipt go back from that member: what its lines earned
// (points), what they added to the member's purchases and what was paid from the member's
// stored value. So a sale that holds such goods carries that member, and the cashier cannot
// give it another or take it off; a member disabled since the sale still comes to the sale for
// it. A receipt whose member was deleted since is returned as one sold without a member: its
// lines take nothing back from anybody. The member is the one who bought, found by the id its
// sold lines recorded, never by a card number that was given to another member since.
struct ReceiptOwner {
    qint64 receipt = 0;
    // The card of the receipt's member now, trimmed; for a member gone, the card the receipt's
    // lines carry; empty: sold without a member.
    QString card;
    // The receipt's member while it exists (HUI_YUAN_BIAO.ID); 0 when the receipt had none or
    // it is gone.
    qint64 memberId = 0;
    // The member the receipt's lines recorded as the buyer, also when it is gone since; 0 for
    // lines that recorded none (sold without a member, or before the buyer was recorded).
    qint64 boughtBy = 0;
    bool enabled = false;  // that member's ZHUANG_TAI is 1

    // The receipt's goods go back from a member.
    bool hasMember() const { return memberId != 0; }
    // The receipt was sold to a member that is gone since.
    bool memberGone() const { return !card.isEmpty() && !hasMember(); }
    // Why the sale keeps this member: the cashier is told.
    QString keptText() const;
    // What the cashier is told of the receipt's member when its goods are read: a member
    // disabled or deleted since the sale; empty for an enabled member or none.
    QString stateText() const;
    // The sale carries the member of this card: cards compared without letter case.
    bool isCard(const QString& card) const;
};

// The member of the receipt a returned line was read from (see Sold_To); the line must name a
// receipt. Database errors reach the caller as DbError.
ReceiptOwner Receipt_Member(const Database& db, const SaleLine& returned);

// The member who bought a line of receipt `receipt` stored with `card` (trimmed; empty: sold
// without a member), `buyer` (XIAO_SHOU_BIAO.HUI_YUAN_ID) and `soldAt` (its SHI_JIAN): the
// member of that id whatever its card and state now, none when it is gone. A line stored
// before the buyer was recorded (NULL) names the one member holding its card now, unless that
// member was registered or given the card after the line was sold (a number given out again,
// to a new member or by a card change). A member deleted or given another card since recorded
// itself on such lines first (the trigger HUI_YUAN_XIAO_SHOU_GUI_SHU), so a number given out
// later never finds them.
ReceiptOwner Sold_To(const Database& db, qint64 receipt, const QString& card, const QVariant& buyer,
                     const QVariant& soldAt);

// The members of the receipts the lines return goods against, each receipt once, in the
// order of the lines.
QVector<ReceiptOwner> Receipt_Owners(const Database& db, const QVector<SaleLine>& lines);

// The member of the first receipt the lines return goods against whose member still exists;
// none when they return nothing against such a receipt.
std::optional<ReceiptOwner> Receipt_Member(const Database& db, const QVector<SaleLine>& lines);

// A line that returns goods against a receipt.
bool Returns_Against_Receipt(const SaleLine& line);

// A returned line of a receipt whose member is not the one on the card `saleCard` (a receipt
// sold without a member, or one whose member is gone) is nobody's purchase there: it moves
// neither the quantity nor the amount of the member on that card, and takes back no points.
bool Returned_From_Another(const ReceiptOwner& receipt, const QString& saleCard);

// The lines returned against receipts whose member is gone (or that had none) take back no
// points: their points and what their receipt's line earned become 0. The receipts whose
// lines changed, each once; none when nothing changed. Database errors reach the caller as
// DbError.
QVector<ReceiptOwner> Drop_Points_Of_Memberless_Returns(const Database& db, QVector<SaleLine>& lines);
