#pragma once

#include "core/report/ReportLayout.h"
#include "core/report/ReportTemplate.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>

class Dataset;
class QAbstractItemModel;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;
class ReportDataSource;
class StationPaths;
class UserPrompts;

// A report: a template from the station's reports/ folder, its named memos filled by the
// caller, a master-data band over the caller's rows, shown in a preview, printed or written
// to PDF.
//
//     Report report;
//     if (!report.load(paths, u"employee.lrf"_s, prompts))
//         return;                       // the message has been shown
//     report.setMemo(u"MemoTitle"_s, u"员工资料表"_s);
//     report.setDataset(model);
//     report.preview(this);
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads reports/<fileName> of the station. A missing file shows "找不到报表文件" +
    // fileName + messageEnd and a template that does not read shows what is wrong; both
    // return false and leave the report empty.
    bool load(const StationPaths& paths, const QString& fileName, UserPrompts& prompts,
              const QString& messageEnd = QStringLiteral("。"));
    // Loads a template file; false with the reason when it is missing or does not read.
    bool loadFile(const QString& path, QString* error);
    bool isLoaded() const { return m_loaded; }
    const ReportTemplate& reportTemplate() const { return m_template; }

    // Sets a memo's whole text (it may hold [..] references); false when the template has
    // no memo of that name, which is then skipped.
    bool setMemo(const QString& name, const QString& text);
    // Sets the display format of a memo's values ("0.00" for money).
    bool setMemoFormat(const QString& name, const QString& format);
    QString memoText(const QString& name) const;

    // The rows of the master-data band. The model or dataset is not owned and must live
    // until the report is printed or its preview closed. Without field names the model's
    // horizontal header texts name the columns.
    void setDataset(const QAbstractItemModel* model, const QStringList& fieldNames = {});
    void setDataset(const Dataset* dataset);
    // The time [Date] and [Time] show; the time of preparing when not set.
    void setPrintTime(const QDateTime& time) { m_printTime = time; }

    // Lays the pages out without painting them.
    ReportDocument prepare() const;
    // Writes the report to a PDF file; false with the reason when the file cannot be written.
    bool renderPdf(const QString& path, QString* error = nullptr) const;
    // Sets the printer's paper from the template and prints the pages it asks for
    // (its page range and copies).
    void print(QPrinter& printer) const;
    // Prints directly to a named printer; false with the reason when it is not available.
    bool printTo(const QString& printerName, int copies, QString* error = nullptr) const;
    // A preview window with its print button over the pages prepared now; the caller owns it.
    QPrintPreviewDialog* createPreview(QWidget* parent) const;
    // Shows the preview modally; false with the reason, and no preview, when rows of the
    // dataset could not be read.
    bool preview(QWidget* parent, QString* error = nullptr) const;

private:
    ReportObject* memo(const QString& name);

    ReportTemplate m_template;
    bool m_loaded = false;
    std::unique_ptr<ReportDataSource> m_data;
    const Dataset* m_dataset = nullptr;  // the rows, when given as a dataset
    std::optional<QDateTime> m_printTime;
};
