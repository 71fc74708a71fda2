/*
 * Routes receipt text to one of three outputs and reports success as a bool. Print_Receipt picks
 * the route from the settings: a queue, by raw bytes or by a drawn PDF, or else a port. The saved
 * last receipt comes in through printFile and then takes the same route as a new one. Both queue
 * ways first pass through selectPrinter and go on with the name it returns; an empty name ends the
 * job.
 */
#include "pos_devices/devices/ReceiptPrinter.h"

#include "core/base/PrinterCatalog.h"
#include "core/base/StationFile.h"
#include "core/base/StationSettings.h"
#include "core/base/UserPrompts.h"
#include "pos_devices/devices/PortDevice.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/PrinterSelection.h"
#include "pos_devices/devices/RawPrintJob.h"
#include "pos_devices/devices/ReceiptCanvas.h"
#include "pos_devices/devices/TextLines.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Added on the raw and port ways; the canvas way does not use it. On the port way a text ending in
// a line break gains three empty lines, one without gains two.
const QString Trailer = QStringLiteral("\r\n\r\n\r\n");
const QString Last_Receipt_File = QStringLiteral("receipts\\last_receipt.txt");

}  // namespace

ReceiptPrinter::ReceiptPrinter(DeviceContext context, StationPaths paths)
    : m_context(context), m_paths(std::move(paths)) {}

bool ReceiptPrinter::Print_Receipt(const QString& text, int copies) {
    if (copies <= 0)
        return false;
    const StationSettings& s = m_context.settings;
    // The driver setting wins: once it is on, each outcome returns from this block and the port is
    // not tried, even when the queue fails.
    if (s.Print_By_Driver) {
        const QStringList installed = m_context.printers.installedPrinters();
        if (installed.isEmpty()) {
            m_context.prompts.message(QStringLiteral("未安装打印机或打印机驱动，请安装"));
            return false;
        }
        // A configured printer that is not installed is said, not skipped in silence.
        if (s.Printer_Name.isEmpty() || !installed.contains(s.Printer_Name, Qt::CaseInsensitive)) {
            // A name of blanks only counts as not chosen, so the message asks for a choice instead
            // of naming an empty printer.
            m_context.prompts.message(
                s.Printer_Name.trimmed().isEmpty()
                    ? QStringLiteral("未选择小票打印机，请在系统设置中选择小票打印机。")
                    : QStringLiteral("小票打印机“%1”未安装，请安装或在系统设置中重新选择。")
                          .arg(s.Printer_Name));
            return false;
        }
        if (s.Printer_Raw_Mode)
            return Print_Text_Raw(s.Printer_Name, text, copies);
        return Print_Text_On_Canvas(s.Printer_Name, text, Receipt_Font_Size, false, copies);
    }
    if (s.Print_By_Port && !s.Printer_Port.trimmed().isEmpty())
        return Print_Text_To_Port(s.Printer_Port, text);
    return false;
}

bool ReceiptPrinter::Print_Last_Receipt_If_Any() {
    return printFile(false);
}

bool ReceiptPrinter::Reprint_Last_Receipt() {
    return printFile(true);
}

// A missing file and an unreadable one are kept apart: only the first can be silent, while a file
// that exists but has a problem is reported for both callers.
bool ReceiptPrinter::printFile(bool sayWhenMissing) {
    const QString path = m_paths.path(Last_Receipt_File);
    const StationFileRead file = Read_Station_File(path, Station_Files::Receipt);
    if (!file.exists) {
        if (sayWhenMissing)
            m_context.prompts.message(QStringLiteral("要打印的小票不存在。"));
        return false;
    }
    if (!file.ok()) {
        m_context.prompts.message(QStringLiteral("小票文件") + path + QStringLiteral("无法打印：") +
                                  file.problem + QStringLiteral("。"));
        return false;
    }
    // Each line gets CR LF again, whatever line ends the file had, and a last line without one is
    // completed.
    QString text;
    for (const QString& line : Split_Text_Lines(QString::fromUtf8(file.bytes)))
        text += line + QStringLiteral("\r\n");
    return Print_Receipt(text, 1);
}

QString ReceiptPrinter::selectPrinter(const QString& name) {
    return PrinterSelection::select(m_context.printers, m_context.prompts, name,
                                    QStringLiteral("未安装小票打印机驱动，请安装。"),
                                    QStringLiteral("当前打印机驱动不存在，请安装。"));
}

bool ReceiptPrinter::Print_Text_Raw(const QString& printerName, const QString& text, int copies) {
    const QString printer = selectPrinter(printerName);
    if (printer.isEmpty())
        return false;
    const QByteArray bytes = m_context.codec.encode(Replace_Full_Width_Punctuation(text) + Trailer);
    const QString error = RawPrintJob::send(printer, m_jobTitle, bytes, copies);
    if (!error.isEmpty()) {
        m_context.prompts.message(QStringLiteral("打印失败：%1").arg(error));
        return false;
    }
    return true;
}

// The receipt is drawn on the queue's own paper (a roll's width, not A4 shrunk onto the roll)
// and handed to the queue as a PDF document, so that a refused job is reported.
bool ReceiptPrinter::Print_Text_On_Canvas(const QString& printerName, const QString& text, int fontSize,
                                          bool bold, int copies) {
    const QString name = selectPrinter(printerName);
    if (name.isEmpty())
        return false;
    // The folder and the PDF in it are deleted when dir goes out of scope, so the bytes are read
    // and handed over before this method returns.
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setDocName(m_jobTitle.isEmpty() ? QStringLiteral("小票") : m_jobTitle);
    // Full page puts the origin at the paper's corner, so the canvas margins are the only ones.
    // When the queue names no size, QPrinter's own page size and margins stay.
    if (const auto paper = RawPrintJob::defaultPaperSize(name)) {
        printer.setPageSize(QPageSize(*paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.setFullPage(true);
    }
    QString error;
    QFile file(pdf);
    // The order matters: the PDF is complete only after print has ended its painter, so the file
    // is opened last. The first failing step skips the rest, and all three share one message.
    if (!dir.isValid() || !ReceiptCanvas::print(printer, text, fontSize, bold) ||
        !file.open(QIODevice::ReadOnly))
        error = QStringLiteral("打印机“%1”无法打印。").arg(name);
    else
        error = RawPrintJob::sendPdf(name, printer.docName(), file.readAll(), qMax(1, copies));
    if (!error.isEmpty()) {
        m_context.prompts.message(QStringLiteral("打印失败：%1").arg(error));
        return false;
    }
    return true;
}

bool ReceiptPrinter::Print_Text_To_Port(const QString& portName, const QString& text) {
    const QString device = m_context.ports.devicePath(portName);
    // An unavailable port gives a quiet false; only a failed write shows a message.
    if (!PortDevice::available(device))
        return false;
    QByteArray bytes;
    // Lines are encoded one by one and the CR LF is added as plain bytes, so line ends do not pass
    // through the codec.
    for (const QString& line : Split_Text_Lines(text + Trailer))
        bytes += m_context.codec.encode(line) + "\r\n";
    if (!PortDevice::write(device, bytes)) {
        m_context.prompts.message(QStringLiteral("print error!"));
        return false;
    }
    return true;
}

QString ReceiptPrinter::Current_Printer_Name() const {
    return m_context.printers.currentPrinterName();
}

bool ReceiptPrinter::Port_Available(const QString& portName) const {
    return PortDevice::available(m_context.ports.devicePath(portName));
}

// Print_Text_Raw applies this before encoding; the canvas and port ways draw or send the text
// unchanged. For example "合计：5。" becomes "合计:5.".
QString ReceiptPrinter::Replace_Full_Width_Punctuation(const QString& text) {
    // In this order; only the opening quotation mark has a replacement.
    static const QList<std::pair<QString, QString>> marks = {
        {QStringLiteral("："), QStringLiteral(":")}, {QStringLiteral("！"), QStringLiteral("!")},
        {QStringLiteral("。"), QStringLiteral(".")}, {QStringLiteral("；"), QStringLiteral(";")},
        {QStringLiteral("“"), QStringLiteral("'")},  {QStringLiteral("？"), QStringLiteral("?")},
        {QStringLiteral("，"), QStringLiteral(",")},
    };
    QString out = text;
    for (const auto& [from, to] : marks)
        out.replace(from, to);
    return out;
}
