#include "pos_devices/devices/RawPrintJob.h"

#include <cups/cups.h>

namespace {

QString lastCupsError() {
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text)
                         : QStringLiteral("CUPS error %1").arg(int(cupsLastError()));
}

class Options {
public:
    ~Options() { cupsFreeOptions(m_count, m_options); }
    void add(const char* name, const QByteArray& value) {
        m_count = cupsAddOption(name, value.constData(), m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* list() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

QString sendDocument(const QString& printer, const QString& title, const QByteArray& bytes, int copies,
                     const char* format) {
    const QByteArray queue = printer.toUtf8();
    const QByteArray name = title.toUtf8();
    const char* jobName = name.isEmpty() ? nullptr : name.constData();
    Options options;
    if (copies > 1)
        options.add("copies", QByteArray::number(copies));

    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), jobName, options.count(), options.list());
    if (job == 0)
        return lastCupsError();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, jobName, format, 1) !=
        HTTP_STATUS_CONTINUE) {
        const QString error = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return error;
    }
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
                         HTTP_STATUS_CONTINUE;
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK;
    if (written && finished)
        return QString();
    const QString error = lastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    return error;
}

}  // namespace

QString RawPrintJob::send(const QString& printer, const QString& title, const QByteArray& bytes, int copies) {
    return sendDocument(printer, title, bytes, copies, CUPS_FORMAT_RAW);
}

QString RawPrintJob::sendPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                             int copies) {
    return sendDocument(printer, title, pdf, copies, CUPS_FORMAT_PDF);
}

std::optional<QSizeF> RawPrintJob::defaultPaperSize(const QString& printer) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<QSizeF> size;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        cups_size_t media{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &media) && media.width > 0 &&
            media.length > 0)
            size = QSizeF(media.width / 100.0, media.length / 100.0);  // hundredths of a millimetre
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return size;
}
