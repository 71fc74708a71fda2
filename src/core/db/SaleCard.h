#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>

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

// The member holding a card, and the moment from which it holds it: the later of its
// registration (HUI_YUAN_BIAO.SHI_JIAN) and its last card change (HUAN_KA_SHI_JIAN); invalid
// when neither is known. A number can be given to another member once its member is deleted
// or given another card.
struct Holder {
    qint64 id = 0;
    QDateTime since;
};
QDateTime Holding_Since(const QVariant& registered, const QVariant& changed);

// Of the rows of a card (a sold line, a payment row, a points exchange), those of its holder:
// the rows that recorded it (HUI_YUAN_ID), and the rows that recorded no member (stored before
// the member was recorded) unless they were stored (SHI_JIAN) before the holder had the card.
// A condition to add to the card's with AND, and its bound values.
Condition Holders_Rows(const Holder& holder);

// Rows_Of, kept to the holder's rows when the card has one.
Condition Rows_Of(const QString& card, const std::optional<Holder>& holder);

}  // namespace SaleCard
