/*
 * Carries a report from its template file to paper, PDF or preview. Loading fills the template,
 * the setters change its memos and attach the rows, and prepare() lays both out into a document
 * that the outputs paint. Template and rows are read when the pages are prepared, so memos and
 * dataset have to be set before an output is asked for. The rows stay the caller's; the report
 * owns just the adapter around them.
 */
#include "core/report/Report.h"

#include "core/base/Dataset.h"
#include "core/base/StationPaths.h"
#include "core/base/UserPrompts.h"
#include "core/report/ReportDataSource.h"
#include "core/report/ReportPainter.h"
#include "core/report/ReportTemplateReader.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cerrno>

namespace {

// The margins are zero because the laid-out positions count from the paper's corner and already
// include the template's margins.
QPageLayout pageLayoutOf(const ReportPageSetup& page) {
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void printDocument(const ReportDocument& doc, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // A printer without a page range gives 0 for both ends, which the painter takes as the whole
    // document.
    ReportPainter(doc).paint(painter, printer, printer.fromPage(), printer.toPage());
    painter.end();
}

// Why a template cannot be opened, in the shop's words, the system's own text after it.
QString readErrorText(const QFile& file) {
    // QFile tells every failed open as an OpenError; the system's text tells why.
    const bool denied =
        file.errorString() == qt_error_string(EACCES) || file.errorString() == qt_error_string(EPERM);
    const QString reason =
        denied ? QStringLiteral("没有读取此文件的权限，请检查文件的权限设置") : QStringLiteral("文件打不开");
    return reason + QStringLiteral("（") + file.errorString() + QStringLiteral("）");
}

}  // namespace

Report::Report() = default;
// Defined here because the header only declares ReportDataSource, and destroying m_data needs the
// full type.
Report::~Report() = default;

bool Report::load(const StationPaths& paths, const QString& fileName, UserPrompts& prompts,
                  const QString& messageEnd) {
    // A name with a folder in it is taken from the station's root as it stands: "employee.lrf"
    // becomes "reports/employee.lrf", while "forms/a.lrf" keeps its own folder.
    const bool inFolder = fileName.contains(u'/') || fileName.contains(u'\\');
    const QString path = paths.path(inFolder ? fileName : QStringLiteral("reports/") + fileName);
    if (!QFileInfo(path).isFile()) {
        m_loaded = false;
        prompts.message(QStringLiteral("找不到报表文件") + fileName + messageEnd);
        return false;
    }
    QString error;
    if (!loadFile(path, &error)) {
        prompts.message(QStringLiteral("报表文件") + fileName + QStringLiteral("无法读取：") + error);
        return false;
    }
    return true;
}

bool Report::loadFile(const QString& path, QString* error) {
    // The old template goes before the file is opened, so a failed read leaves an empty report and
    // not the previous one.
    m_loaded = false;
    m_template = ReportTemplate();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = readErrorText(file);
        return false;
    }
    auto t = readReportTemplate(file.readAll(), error);
    if (!t)
        return false;
    m_template = *t;
    // Pictures named in the template are looked up in this folder when painting.
    m_template.folder = QFileInfo(path).absolutePath();
    m_loaded = true;
    return true;
}

// Finds an object by name but gives it only when it is a memo, so the setters cannot change a
// barcode or a line that bears the name.
ReportObject* Report::memo(const QString& name) {
    ReportObject* o = m_template.findObject(name);
    return o && o->kind == ReportObjectKind::Memo ? o : nullptr;
}

bool Report::setMemo(const QString& name, const QString& text) {
    ReportObject* o = memo(name);
    if (o)
        o->text = text;
    return o != nullptr;
}

bool Report::setMemoFormat(const QString& name, const QString& format) {
    ReportObject* o = memo(name);
    if (o)
        o->format = format;
    return o != nullptr;
}

// Unlike the setters, this reads the text of an object of any kind. An unknown name gives an empty
// text.
QString Report::memoText(const QString& name) const {
    const ReportObject* o = m_template.findObject(name);
    return o ? o->text : QString();
}

// A null model takes the rows away. m_dataset is cleared too, so that preview() does not check the
// read error of a dataset no longer shown.
void Report::setDataset(const QAbstractItemModel* model, const QStringList& fieldNames) {
    m_data = model ? std::make_unique<ModelDataSource>(model, fieldNames) : nullptr;
    m_dataset = nullptr;
}

// The pointer is kept beside the adapter because preview() asks the dataset for its read error,
// which the adapter does not pass on.
void Report::setDataset(const Dataset* dataset) {
    m_data = dataset ? std::make_unique<DatasetDataSource>(dataset) : nullptr;
    m_dataset = dataset;
}

ReportDocument Report::prepare() const {
    ReportTextContext context;
    // The time is taken once for the whole layout, so the first and the last page show the same
    // one.
    context.printTime = m_printTime.value_or(QDateTime::currentDateTime());
    context.data = m_data.get();
    return layOutReport(m_template, context);
}

bool Report::renderPdf(const QString& path, QString* error) const {
    const ReportDocument doc = prepare();
    QPdfWriter writer(path);
    // Resolution and paper are set before the painter begins, so that the first page already has
    // them. At 600 dpi a millimetre is about 23.6 dots.
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutOf(m_template.page));
    writer.setTitle(m_template.title);
    writer.setCreator(QStringLiteral("shoppos"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("无法写入文件") + path;
        return false;
    }
    ReportPainter(doc).paint(painter, writer);
    painter.end();
    return true;
}

void Report::print(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_template.page));
    // A document name the caller has set is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(m_template.title);
    printDocument(prepare(), printer);
}

bool Report::printTo(const QString& printerName, int copies, QString* error) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // The name is read back so that the job cannot go to a printer other than the one asked for.
    if (!printer.isValid() || printer.printerName() != printerName) {
        if (error)
            *error = QStringLiteral("找不到打印机") + printerName;
        return false;
    }
    // A count of 0 or less prints one copy.
    printer.setCopyCount(std::max(1, copies));
    print(printer);
    return true;
}

QPrintPreviewDialog* Report::createPreview(QWidget* parent) const {
    auto* dialog = new QPrintPreviewDialog(parent);
    QPrinter* printer = dialog->printer();
    printer->setFullPage(true);
    printer->setPageLayout(pageLayoutOf(m_template.page));
    printer->setDocName(m_template.title);
    dialog->setWindowTitle(m_template.title.isEmpty() ? QStringLiteral("打印预览")
                                                      : QStringLiteral("打印预览 - ") + m_template.title);
    // The pages are prepared once, so preview and print show the same time and rows.
    auto doc = std::make_shared<ReportDocument>(prepare());
    // The dialog asks for painting again when it prints. The handler shares the document and does
    // not touch this report.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [doc](QPrinter* p) { printDocument(*doc, *p); });
    return dialog;
}

bool Report::preview(QWidget* parent, QString* error) const {
    // The dialog is made first because preparing its pages is what reads the rows; only then can
    // the dataset tell of a failed read. On failure the dialog is deleted unshown.
    std::unique_ptr<QPrintPreviewDialog> dialog(createPreview(parent));
    // A list read a portion at a time may fail part way: no printout with blank rows.
    if (m_dataset && !m_dataset->readError().isEmpty()) {
        if (error)
            *error = m_dataset->readError();
        return false;
    }
    dialog->resize(900, 700);
    dialog->exec();
    return true;
}
