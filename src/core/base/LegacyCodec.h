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

private:
    QByteArray m_name;
};
