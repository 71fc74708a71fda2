#pragma once

#include "sales/engine/SaleLine.h"

#include <QString>
#include <QVector>

#include <optional>

class Database;

// Goods returned against a member's receipt go back from that member: what its lines earned
// (points), what they added to the member's purchases and what was paid from the member's
// stored value. So a sale that holds such goods carries that receipt's member, and the cashier
// cannot give it another or take it off.
struct ReceiptMember {
    qint64 receipt = 0;
    QString card;  // the card the receipt's lines were stored with, trimmed; empty: no member

    // Why the sale keeps this member: the cashier is told.
    QString keptText() const;
    // The sale carries the member of this card: cards compared without letter case.
    bool isCard(const QString& card) const;
};

// The member of the receipt a returned line was read from (its receipt line's card, which a
// card changed since was carried into); the line must name a receipt. Database errors reach the
// caller as DbError.
ReceiptMember Receipt_Member(const Database& db, const SaleLine& returned);

// The member of the first member's receipt the lines return goods against; none when they
// return nothing against a member's receipt.
std::optional<ReceiptMember> Receipt_Member(const Database& db, const QVector<SaleLine>& lines);

// A line that returns goods against a receipt.
bool Returns_Against_Receipt(const SaleLine& line);
