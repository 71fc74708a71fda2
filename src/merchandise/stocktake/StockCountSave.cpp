/*
 * Carries a count from a freshly prepared page to a stored sheet or a CSV file. The lines live in
 * MemDataset_Stocks; a save hands them to StockTakePosting with a header of date, operator and
 * stock-update tick, and clears them only once that call has returned without a DbError. The page
 * then gives way to the sheet list, which is searched again and moved to the new sheet. Import and
 * export share one offer to empty the list, made before an import and after a successful export.
 */
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/stocktake/StockCountExchange.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/StockCountPage.h"
#include "merchandise/stocktake/StockSheetPage.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

// The count as a whole: starting it, the page's set-up, save, cancel and the CSV exchange.

void StockCountPage::startCount() {
    CheckBox_Update_Ku_Cun->setChecked(true);
    InputHelpers::Hide_Tab_Sheets(&f);
    f.PageControl1->setCurrentWidget(this);
    // An operator already entered stays; the session's user code fills the box only when it is
    // blank.
    if (ComboBox_Person->currentText().trimmed().isEmpty())
        ComboBox_Person->setEditText(f.context().session().Current_User_Code);
    if (Edit_Enter->isVisible() && Edit_Enter->isEnabled())
        Edit_Enter->setFocus();
    f.setWindowTitle(QStringLiteral("开始盘点"));
}

void StockCountPage::TabSheet_AddShow() {
    AppContext& c = f.context();
    try {
        // Clearing the combo box also wipes its edit text, so the operator is held here and put
        // back once the codes are reloaded.
        const QString person = ComboBox_Person->currentText();
        ComboBox_Person->clear();
        for (const QVariant& code : c.db().column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO")))
            ComboBox_Person->addItem(code.toString());
        ComboBox_Person->setEditText(person.trimmed().isEmpty() ? c.session().Current_User_Code : person);
        // A preview only: with the generator at 41 the box shows 42, while the number a sheet
        // really gets is the one Save_Sheet returns.
        Edit_Order_Id->setText(
            QString::number(c.db().Current_Generator_Id(QStringLiteral("PAN_DIAN_DAN_HAO")) + 1));
    } catch (const DbError& e) {
        c.prompts().message(QStringLiteral("读取操作员失败：") + Engine_Error_Text(e),
                            QStringLiteral("错误"));
    }
    // These steps stand outside the try, so the date, the columns and the status line are set even
    // when the database could not be read.
    DateEdit1->setDate(QDate::currentDate());
    Layout_Stock_Grid_Columns();
    lineStatus();
}

void StockCountPage::showNextNumber() {
    try {
        Edit_Order_Id->setText(
            QString::number(f.context().db().Peek_Next_Generator_Id(QStringLiteral("PAN_DIAN_DAN_HAO"))));
    } catch (const DbError& e) {
        f.context().prompts().message(Shown_Error_Text(e));
    }
}

void StockCountPage::BitBtn_CancelClick() {
    f.BitBtn_ListClick();
    if (!MemDataset_Stocks->isEmpty())
        MemDataset_Stocks->clear();
}

void StockCountPage::BitBtn_SaveClick(bool print) {
    // The sheet is built only from lines already in MemDataset_Stocks, so a save must not go ahead
    // while scans are still waiting in the entry box.
    if (m_entry->refuseWhileScansWait())
        return;
    if (MemDataset_Stocks->isEmpty())
        return;
    UserPrompts& prompts = f.context().prompts();
    if (!DateEdit1->date().isValid()) {
        prompts.message(QStringLiteral("请输入或选择盘点日期。"));
        DateEdit1->setFocus();
        return;
    }
    const StockTakePosting::Header h{DateEdit1->date(), ComboBox_Person->currentText().trimmed(),
                                     CheckBox_Update_Ku_Cun->isChecked()};
    qint64 number = 0;
    try {
        number = StockTakePosting::Save_Sheet(f.context().db(), MemDataset_Stocks->lines(), h);
    } catch (const DbError& e) {
        // Nothing was written; the count stays for another try.
        prompts.message(QStringLiteral("保存盘点单失败，没有写入任何数据。\n") + Engine_Error_Text(e),
                        QStringLiteral("错误"));
        return;
    }
    MemDataset_Stocks->clear();
    // The order matters: the search has to reload the list before locateSheet looks for the number
    // among its rows. A sheet that the list's date or operator filter leaves out is not found
    // there.
    f.BitBtn_ListClick();
    f.TabSheet_List->BitBtn_SearchClick();
    f.TabSheet_List->locateSheet(number);
    showNextNumber();
    if (print)
        f.TabSheet_List->printSheet(number);
}

void StockCountPage::offerToEmpty() {
    if (!MemDataset_Stocks->isEmpty() &&
        f.context().prompts().question(QStringLiteral("要清空当前数据吗 ？"), QStringLiteral("确认")))
        MemDataset_Stocks->clear();
}

void StockCountPage::MenuItem_Export_DataClick() {
    if (MemDataset_Stocks->isEmpty())
        return;
    UserPrompts& prompts = f.context().prompts();
    const auto file =
        prompts.saveFileName(QStringLiteral("导出"), QStringLiteral("CSV文件(*.csv)"), QStringLiteral("csv"));
    if (!file)
        return;
    const QString message = StockCountExchange::Export_Count_List(*MemDataset_Stocks, *file);
    // An empty message means the export succeeded; otherwise the text is shown and the list is
    // kept without any offer to empty it.
    if (!message.isEmpty()) {
        prompts.message(message);
        return;
    }
    // Only a count that is safely in its file is offered to be emptied.
    offerToEmpty();
}

void StockCountPage::MenuItem_Import_DataClick() {
    // Answering no does not stop the import; it then runs with the present lines still in the
    // list.
    offerToEmpty();
    UserPrompts& prompts = f.context().prompts();
    const auto file =
        prompts.openFileName(QStringLiteral("导入"), QStringLiteral("CSV文件(*.csv)"), QStringLiteral("csv"));
    if (!file)
        return;
    try {
        // The inner block ends the life of progress before a message is shown; result is declared
        // outside it so that it survives.
        CsvLoadResult result;
        {
            const auto progress =
                prompts.progress(QStringLiteral("导入"), QStringLiteral("正在导入盘点数据…"));
            result =
                StockCountExchange::Import_Count_List(*MemDataset_Stocks, *file, f.context().db(), progress);
        }
        if (!result.message.isEmpty())
            prompts.message(result.message);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("读取商品零售价失败，没有导入任何数据。\n") + Engine_Error_Text(e),
                        QStringLiteral("错误"));
    }
}
