#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Membership tests and de-duplication of reference lists. Two texts are loosely equal when
// they are equal after trimming and folding the ASCII letters A-Z to lower case.
namespace TextLists {

// Trimmed, with the ASCII letters A-Z folded to lower case (other characters as they are).
QString Ascii_Lower_Trimmed(const QString& text);
bool Loosely_Equal(const QString& a, const QString& b);
// Any line of a multi-line text loosely equals the value; false for a blank text.
bool Lines_Contain(const QString& value, const QString& text);
// Any item loosely equals the value; false for a blank list.
bool List_Contains(const QString& value, const QStringList& list);
// Non-blank items, the first of each loosely-equal group as written, joined with CR LF.
QString Distinct_Lines_Text(const QStringList& items);
// The stored text of a lookup combo: its items without the last one (the add entry),
// then its own text, distinct.
QString Combo_List_Text(const QStringList& items, const QString& ownText);

// The amount-key filter: whether `key` may be typed into `text` with the caret at
// `selStart` and `selLength` characters selected; `decimals` is the money format's (2).
bool Numeric_Key_Accepted(const QString& text, int selStart, int selLength, QChar key, int decimals = 2);

}  // namespace TextLists
