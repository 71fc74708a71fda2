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
