#pragma once

#include <QByteArray>
#include <QString>

// The legacy code page of exported CSV files, raw receipts and port output
// (the system ANSI code page of the tills the files are exchanged with). Default GB18030.
class LegacyCodec {
public:
    explicit LegacyCodec(QByteArray name = QByteArrayLiteral("GB18030"));

    const QByteArray& name() const { return m_name; }
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;
    // Text a user hands in (an imported file, pasted text): UTF-8 when the bytes are valid
    // UTF-8 (a byte order mark is dropped), otherwise this code page.
    QString decodeUserText(const QByteArray& bytes) const;

private:
    QByteArray m_name;
};

// The bytes are valid UTF-8 as they stand.
bool Is_Utf8(const QByteArray& bytes);
// The bytes at the end that begin a UTF-8 character without finishing it (a file cut short);
// 0 when none.
int Unfinished_Utf8_Tail(const QByteArray& bytes);
