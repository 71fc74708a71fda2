#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

// One print job on a CUPS queue. A raw job's bytes reach the printer as they are, without
// filters; a PDF document goes through the queue's filters.
class RawPrintJob {
public:
    // Empty when the job was handed over; otherwise what CUPS said went wrong.
    static QString send(const QString& printer, const QString& title, const QByteArray& bytes,
                        int copies = 1);
    static QString sendPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                           int copies = 1);

    // The paper size the queue uses when a job names none (its default media), in
    // millimetres; nothing when the queue does not say.
    static std::optional<QSizeF> defaultPaperSize(const QString& printer);
};
