#pragma once

#include <QString>
#include <QVariantList>

// The member card of a stored sale: HUI_YUAN_KA_HAO of the sold lines and of the payment rows.
// A sale without a member is stored with an empty text, as the card box leaves it and as the
// reads compare it. Rows of earlier versions hold NULL as well (recalled held orders, among
// others) and rows changed by hand may hold blanks; they are not rewritten (that would touch a
// good part of millions of sold lines, and every summary kept on them, at a till's start), so
// every read takes NULL, an empty text and blanks alike as a sale without a member.
namespace SaleCard {

// The card as a sale's rows store it: trimmed and cut to its column, an empty text (never
// NULL) without a member.
QString Stored(const QString& card);

// The rows of a card: for a card, its rows by the index on the upper-cased card (letter case
// ignored) with the trimmed card as the one bound value; for a blank card, the rows of the sales
// without a member in any of their forms, without a bound value. A search by date as well
// compares the date as `date` says: off the date's index ("RI_QI+0") while the card's index
// finds the rows, on it for a blank card, which no index of the card finds.
struct Condition {
    QString sql;
    QVariantList values;
    QString date;
};
Condition Rows_Of(const QString& card);

}  // namespace SaleCard
