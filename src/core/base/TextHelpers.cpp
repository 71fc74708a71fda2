/*
 * Text helpers that keep no state between calls. Padding and cutting measure UTF-8 bytes, while
 * trimming and splitting walk the text's UTF-16 units.
 */
#include "core/base/TextHelpers.h"

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

}  // namespace

QString Pad_Left(const QString& text, int width) {
    if (width <= 0 || text.isEmpty())
        return text;
    // "中" takes 3 bytes, so width 5 puts 2 spaces before it, not 4.
    const qsizetype length = text.toUtf8().size();
    if (length >= width)
        return text;
    return QString(width - length, u' ') + text;
}

QString Trim_Blanks(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && isBlank(text.at(first)))
        ++first;
    qsizetype end = text.size();
    while (end > first && isBlank(text.at(end - 1)))
        --end;
    return text.mid(first, end - first);
}

QString Trim_Blanks_Right(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString Float_To_Text(double value) {
    // 15 digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15 up the form turns to an
    // exponent ("1e+15").
    return QString::number(value, 'g', 15);
}

QStringList Split_Text_Lines(const QString& text) {
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            // CR LF is one break; without the skip "a\r\nb" would gain an empty line in the
            // middle.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString Cut_To_Utf8_Bytes(const QString& text, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // With maxBytes 3, "a中" counts 1, then 1 + 3 = 4 exceeds the limit, so "a" is returned.
        const int size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (bytes + size > maxBytes)
            return text.left(i);
        bytes += size;
        i += pair ? 2 : 1;
    }
    return text;
}

QString Listed_Text(const QString& head, const QStringList& items, int listed) {
    QString text = head;
    for (qsizetype i = 0; i < items.size() && i < listed; ++i)
        text += u'\n' + items.at(i);
    // The closing line gives the full count: 12 items with 10 listed end with 12, not 2.
    if (items.size() > listed)
        text += QStringLiteral("\n……共%1项。").arg(items.size());
    return text;
}
