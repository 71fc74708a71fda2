#pragma once

#include <QByteArray>
#include <QString>

// One raw print job on a CUPS queue: the bytes reach the printer as they are, without filters.
class RawPrintJob {
public:
    // Empty when the job was handed over; otherwise what CUPS said went wrong.
    static QString send(const QString& printer, const QString& title, const QByteArray& bytes,
                        int copies = 1);
};
