/*
 * Hands finished bytes to a CUPS queue as a job with one document, and reads a queue's default
 * paper size. Both senders share sendDocument and differ only in the format they name. They return
 * an error text; an empty one means that CUPS took the job, not that it is printed. The CUPS calls
 * must keep their order: create the job, start the document, write, finish.
 */
#include "pos_devices/devices/RawPrintJob.h"

#include <cups/cups.h>

namespace {

// Why CUPS refused a job, in the shop's words (%1: the printer).
struct Refusal {
    ipp_status_t status;
    const char16_t* reason;
};

// A status missing from this table gets the general sentence in lastCupsError, followed by CUPS's
// own text.
constexpr Refusal Refusals[] = {
    {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS,
     u"打印机“%1”已停止接收打印任务，请在系统的打印机设置中让它接收任务"},
    {IPP_STATUS_ERROR_NOT_FOUND, u"找不到打印机“%1”，请检查打印机设置"},
    {IPP_STATUS_ERROR_BUSY, u"打印机“%1”正忙，请稍后再打印"},
    {IPP_STATUS_ERROR_TEMPORARY, u"打印机“%1”正忙，请稍后再打印"},
    {IPP_STATUS_ERROR_FORBIDDEN, u"没有使用打印机“%1”的权限"},
    {IPP_STATUS_ERROR_NOT_AUTHORIZED, u"没有使用打印机“%1”的权限"},
    {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, u"没有使用打印机“%1”的权限"},
    {IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, u"打印机“%1”不能打印这种格式的内容"},
    {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, u"连接不上系统的打印服务，请检查打印服务是否在运行"},
    {IPP_STATUS_ERROR_DEVICE, u"打印机“%1”出错，请检查打印机的电源、连线和纸张"},
};

// The reason CUPS gave for the last refusal, and after it what CUPS said.
QString lastCupsError(const QString& printer) {
    // CUPS keeps only its latest error, so this function must run before any further CUPS call.
    const ipp_status_t status = cupsLastError();
    QString reason = QStringLiteral("打印机“%1”没有接受打印任务");
    for (const Refusal& r : Refusals) {
        if (r.status == status)
            reason = QString::fromUtf16(r.reason);
    }
    // The text for an unreachable print service has no place for a name, and arg would log a
    // warning on it.
    if (reason.contains(u"%1"))
        reason = reason.arg(printer);
    const char* said = cupsLastErrorString();
    const QString technical =
        said && *said ? QString::fromUtf8(said) : QStringLiteral("IPP %1").arg(int(status));
    return reason + QStringLiteral("（") + technical + QStringLiteral("）");
}

class Options {
public:
    ~Options() { cupsFreeOptions(m_count, m_options); }
    void add(const char* name, const QByteArray& value) {
        // cupsAddOption may move the array and returns the new count, so both members are updated.
        // It copies the strings, so a temporary value is enough.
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
    // These named copies keep the bytes alive for the pointers passed to CUPS below.
    const QByteArray queue = printer.toUtf8();
    const QByteArray name = title.toUtf8();
    const char* jobName = name.isEmpty() ? nullptr : name.constData();
    Options options;
    if (copies > 1)
        options.add("copies", QByteArray::number(copies));

    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), jobName, options.count(), options.list());
    if (job == 0)
        return lastCupsError(printer);
    // The final 1 marks this as the job's last document, so the job can be processed once it is
    // finished.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, jobName, format, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The text is taken before the cancel, which would replace the error with its own outcome.
        const QString error = lastCupsError(printer);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return error;
    }
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
                         HTTP_STATUS_CONTINUE;
    // Called even after a failed write, because it ends the request and reads the server's answer;
    // joining both calls with && would skip it.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK;
    if (written && finished)
        return QString();
    const QString error = lastCupsError(printer);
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

// Gives nothing when the queue is unknown, its details cannot be fetched, or the default size is
// not positive.
std::optional<QSizeF> RawPrintJob::defaultPaperSize(const QString& printer) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<QSizeF> size;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        cups_size_t media{};
        // A4 arrives as 21000 by 29700 and becomes 210 by 297 millimetres.
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &media) && media.width > 0 &&
            media.length > 0)
            size = QSizeF(media.width / 100.0, media.length / 100.0);  // hundredths of a millimetre
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return size;
}
