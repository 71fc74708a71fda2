/*
 * Compares and merges lists of text and filters the keys typed into a numeric field. The list
 * functions rest on Loosely_Equal, so entries that differ only in ASCII case or outer blanks count
 * as the same, and the first spelling met is the one kept.
 */
#include "core/logic/TextLists.h"

namespace TextLists {

QString Ascii_Lower_Trimmed(const QString& text) {
    QString out = text.trimmed();
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

bool Loosely_Equal(const QString& a, const QString& b) {
    return Ascii_Lower_Trimmed(a) == Ascii_Lower_Trimmed(b);
}

bool Lines_Contain(const QString& value, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QString normalised = t;
    // Pairs are replaced before single returns; otherwise each "\r\n" would become two breaks and
    // add an empty line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    for (const QString& line : lines) {
        if (Loosely_Equal(line, value))
            return true;
    }
    return false;
}

bool List_Contains(const QString& value, const QStringList& list) {
    // A list holding nothing but blanks contains no value, not even an empty one.
    if (list.join(QStringLiteral("\r\n")).trimmed().isEmpty())
        return false;
    for (const QString& item : list) {
        if (Loosely_Equal(item, value))
            return true;
    }
    return false;
}

QString Distinct_Lines_Text(const QStringList& items) {
    QStringList collected;
    for (const QString& item : items) {
        if (item.trimmed().isEmpty() || List_Contains(item, collected))
            continue;
        collected << item;
    }
    return collected.join(QStringLiteral("\r\n")).trimmed();
}

QString Combo_List_Text(const QStringList& items, const QString& ownText) {
    // The last item gives way to ownText; an empty list yields just ownText.
    QStringList collection = items.mid(0, qMax(0, int(items.size()) - 1));
    collection << ownText;
    return Distinct_Lines_Text(collection);
}

bool Numeric_Key_Accepted(const QString& text, int selStart, int selLength, QChar key, int decimals) {
    if (key == u'\b' || key == u'\r')
        return true;
    if (key == u'-')
        return selStart == 0;
    const int dot = int(text.indexOf(u'.'));
    if (key == u'.') {
        // A second point is accepted only when the selection covers the first.
        if (dot >= 0)
            return dot >= selStart && dot < selStart + selLength;
        // With decimals 2, "1234" takes a point after "12" but not after "1", which would leave
        // three digits behind it.
        return int(text.size()) - selStart - selLength <= decimals;
    }
    if (!key.isDigit() || key.unicode() > 127)
        return false;
    if (dot < 0 || selLength > 0)
        return true;
    const int dotPos = dot + 1;  // counted from 1
    const int afterDot = int(text.size()) - dotPos;
    const bool refuse = selStart > dotPos && afterDot > decimals - 1 && dotPos > decimals - 1;
    return !refuse;
}

}  // namespace TextLists
