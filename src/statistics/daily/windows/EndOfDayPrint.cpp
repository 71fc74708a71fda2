// The daily detail's printing: the day statement and the stored receipts on the receipt
// printer, and the five printouts through the report module.
#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"
#include "core/lists/WholeList.h"
#include "core/report/Report.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/ReceiptPrinter.h"
#include "pos_devices/stored/StoredReceiptFiles.h"
#include "statistics/daily/logic/DailyPages.h"
#include "statistics/daily/windows/Tform_end_of_day.h"

using namespace Qt::StringLiterals;

// Common end of the day statement, the single stored receipt and the job with all receipts. The
// printer is set up afresh for each text from the settings the context holds at that moment.
void Tform_end_of_day::printText(const QString& text) {
    const PortTable ports(m_context.paths());
    ReceiptPrinter(DeviceContext{m_context.settings(), m_context.printers(), ports, m_context.prompts()},
                   m_context.paths())
        .Print_Receipt(text, 1);
}

// The day statement of what the window shows: the figures of the last search, the filters and
// dates as they stand now.
void Tform_end_of_day::BitBtn_PrintClick() {
    // The statement asks for texts by control name, and shown() answers from the labels, total
    // boxes, combo boxes and date boxes. Renaming one of those controls therefore changes what is
    // printed, since an unknown name yields an empty text.
    printText(DailyTexts::Day_Statement([this](const QString& name) { return shown(name); }));
}

// A row without a receipt number passes on an empty text. The finished receipt comes back through
// the callback, so it takes the same way to the printer as the other texts.
void Tform_end_of_day::printStoredReceipt(const QVariant& number) {
    const ReceiptStation station{m_context.paths(), m_context.settings()};
    try {
        Print_Stored_Receipt(m_context.db(), station, number.isNull() ? QString() : number.toString(),
                             m_context.prompts(), [this](const QString& text) { printText(text); });
    } catch (const DbError& e) {
        showError(u"读取小票失败："_s, e.message());
    }
}

// Also serves the print entries in the menus of the receipts list and of the receipt's lines. The
// number can be taken from the receipts list in each case because the lines grid shows the lines
// of its current row.
void Tform_end_of_day::BitBtn_Print_ReceiptClick() {
    if (ZQuery_XIAO_SHOU_BIAO_GROUP->isOpen())
        printStoredReceipt(ZQuery_XIAO_SHOU_BIAO_GROUP->currentValue(u"LIU_SHUI_HAO"_s));
}

void Tform_end_of_day::MenuItem_Print_Receipt2Click() {
    if (ZQUERY_XIAO_SHOU_BIAO_DETIAL1->isOpen())
        printStoredReceipt(ZQUERY_XIAO_SHOU_BIAO_DETIAL1->currentValue(u"LIU_SHUI_HAO"_s));
}

// Every receipt of the list, each once, then the summary of the window, as one print job.
void Tform_end_of_day::MenuItem_Print_All_ReceiptClick() {
    TableQuery& list = *ZQuery_XIAO_SHOU_BIAO_GROUP;
    if (!list.isOpen() || list.isEmpty())
        return;
    if (!m_context.prompts().question(u"确认打印所有 "_s + QString::number(list.total()) + u" 张小票 ？"_s,
                                      u"确认"_s))
        return;
    // Whole_List may return null; the list itself then serves as the rows. The pointer has to live
    // as long as the reference below it, because the loop reads through that reference.
    const std::unique_ptr<Dataset> whole = Whole_List(list);
    const Dataset& rows = whole ? *whole : static_cast<const Dataset&>(list);
    const int numberField = rows.fieldIndex(u"LIU_SHUI_HAO"_s);
    const ReceiptStation station{m_context.paths(), m_context.settings()};
    QString job;
    // Holds the last number taken into the job. Only neighbouring rows are compared, so dropping
    // repeats relies on the rows of one receipt standing together: 7, 7, 8 gives receipts 7 and 8.
    QVariant previous;
    try {
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant number = rows.value(r, numberField);
            // A receipt listed as several rows is printed once.
            if (number.isNull() || number == previous)
                continue;
            previous = number;
            QString error;
            const auto text = Build_Stored_Receipt(m_context.db(), station, number.toInt(),
                                                   StoredReceiptVariant::PrintAll, &error);
            // The text is only collected in this loop, so leaving here means that nothing has been
            // printed, not even the receipts built before the error. A receipt that gives neither
            // a text nor an error is passed over.
            if (!error.isEmpty()) {
                m_context.prompts().message(error);
                return;
            }
            if (text)
                job += u"\r\n\r\n"_s + *text;
        }
    } catch (const DbError& e) {
        showError(u"读取小票失败："_s, e.message());
        return;
    }
    // The dataset reports a failed read through readError, not through the exception caught above.
    // Asking before printing keeps a job with only part of the receipts from going out.
    if (const QString error = rows.readError(); !error.isEmpty()) {
        showError(u"读取小票失败："_s, error);
        return;
    }
    job += DailyTexts::Print_All_Summary([this](const QString& name) { return shown(name); });
    printText(job);
}

// --- printouts

bool Tform_end_of_day::prepareReport(Report& report, const DailyTexts::Printout& printout,
                                     const Dataset* rows) {
    // Returns false only when the report file could not be loaded; the caller must then not
    // preview the report. Memos can be filled only after loading.
    if (!report.load(m_context.paths(), printout.file, m_context.prompts(), printout.missingEnd))
        return false;
    for (const DailyTexts::Memo& memo : printout.memos)
        report.setMemo(memo.name, memo.text);
    for (const QString& name : printout.valueMemos)
        report.setMemoFormat(name, Formats::Money_Format);
    // A printout made of memos alone, such as the delivery note, comes without rows.
    if (rows)
        report.setDataset(rows);
    return true;
}

// Passes m_profitShown along so that the report knows whether the profit is revealed in the window
// at the moment of printing.
DailyTexts::Printout Tform_end_of_day::allLinesPrintout() const {
    return DailyTexts::All_Lines_Report([this](const QString& name) { return shown(name); }, m_profitShown);
}

DailyTexts::Printout Tform_end_of_day::receiptLinesPrintout() const {
    return DailyTexts::Receipt_Lines_Report(
        [this](const QString& name) { return shown(name); },
        ZQUERY_XIAO_SHOU_BIAO_DETIAL->currentValue(u"LIU_SHUI_HAO"_s).toString());
}

DailyTexts::Printout Tform_end_of_day::receiptsPrintout() const {
    return DailyTexts::Receipts_Report([this](const QString& name) { return shown(name); });
}

DailyTexts::Printout Tform_end_of_day::salesListPrintout() const {
    const TableQuery& lines = *ZQUERY_XIAO_SHOU_BIAO_DETIAL;
    // Plain_Text needs a row index, so without a current row the date stays empty.
    const QString date =
        lines.currentRow() >= 0 ? DailyTexts::Plain_Text(lines, lines.currentRow(), u"RI_QI"_s) : QString();
    return DailyTexts::Sales_List([this](const QString& name) { return shown(name); },
                                  lines.currentValue(u"LIU_SHUI_HAO"_s).toString(), date);
}

// The printout over the rows the list stands for, shown in the preview.
void Tform_end_of_day::showPrintout(const DailyTexts::Printout& printout, const TableQuery* list) {
    // With a list, the rows are its complete copy or, when Whole_List returns null, the list
    // itself; without a list they stay null. The copy is held here until the preview returns,
    // because the report is given only a pointer to it.
    std::unique_ptr<Dataset> whole = list ? Whole_List(*list) : nullptr;
    const Dataset* rows = whole ? whole.get() : list;
    Report report;
    QString error;
    // If loading fails, the preview is not tried and no message follows here; load was handed the
    // prompts for that.
    if (prepareReport(report, printout, rows) && !report.preview(this, &error))
        showError(u"读取销售记录失败："_s, error);
}

void Tform_end_of_day::MenuItem_Print_Detial_Report1Click() {
    showPrintout(allLinesPrintout(), ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
}

void Tform_end_of_day::MenuItem_Print_Detial_ReportClick() {
    showPrintout(receiptLinesPrintout(), ZQUERY_XIAO_SHOU_BIAO_DETIAL);
}

void Tform_end_of_day::MenuItem_Print_Group_ReportClick() {
    showPrintout(receiptsPrintout(), ZQuery_XIAO_SHOU_BIAO_GROUP);
}

void Tform_end_of_day::MenuItem_Print_OrdersClick() {
    showPrintout(salesListPrintout(), ZQUERY_XIAO_SHOU_BIAO_DETIAL);
}

void Tform_end_of_day::MenuItem_Print_ShippingClick() {
    TableQuery::ReadRows read;
    try {
        read = TableQuery::Read_Rows(m_context.db(),
                                     u"select * from SONG_HUO_BIAO Where LIU_SHUI_HAO=:LIU_SHUI_HAO"_s,
                                     {ZQuery_XIAO_SHOU_BIAO_GROUP->currentValue(u"LIU_SHUI_HAO"_s)});
    } catch (const DbError& e) {
        showError(u"读取送货信息失败："_s, e.message());
        return;
    }
    // Exactly one delivery record is needed. None and several are answered with the same message,
    // as the note has room for the data of one row.
    if (read.rows.size() != 1) {
        m_context.prompts().message(u"找不到送货信息。"_s);
        return;
    }
    // Wraps the single record in a dataset of its own so that Delivery_Note can read it by field
    // name from row 0. The result is then shown without rows, from its memos only.
    MemDataset delivery(read.fields);
    delivery.appendRow(read.rows.first());
    showPrintout(DailyTexts::Delivery_Note(delivery, 0), nullptr);
}
