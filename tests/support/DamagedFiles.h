#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

// The bytes of text files as a till meets them: in another encoding than the two it reads,
// cut off part way, or no text at all.
namespace DamagedFiles {

// Bytes that are no text: the same for a seed on every run.
inline QByteArray Random_Bytes(int size, quint32 seed = 42) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// UTF-16 with or without its byte order mark, as "Unicode text" of a spreadsheet.
inline QByteArray Utf16(const QString& text, bool littleEndian, bool bom = true) {
    QByteArray bytes;
    if (bom)
        bytes += littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{low, high} : QByteArray{high, low};
    }
    return bytes;
}

// The UTF-8 bytes of a text cut inside its last character of several bytes, as a copy that
// broke off.
inline QByteArray Cut_In_Character(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        if ((uchar(bytes.at(i)) & 0xC0) == 0xC0)
            return bytes.left(i + 1);
    }
    return bytes;
}

// The text without its line end and the last value of its last line.
inline QString Cut_In_Line(const QString& text) {
    QString cut = text;
    while (cut.endsWith(u'\n') || cut.endsWith(u'\r'))
        cut.chop(1);
    return cut.left(cut.lastIndexOf(u','));
}

}  // namespace DamagedFiles
