/*
 * Runs the commands of the saved-sheet page over two linked queries: m_group with a row per sheet,
 * and m_detail with the lines of the current sheet. A search opens m_group, a change of its
 * current row loads m_detail, and the opened methods refresh the totals and columns of their own
 * list. Database work runs inside guarded, which is given the message for a failure and whose
 * result decides whether a dependent step follows. The deletions and the stock update first
 * require an open list with rows.
 */
#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/stocktake/StockSheetList.h"
#include "merchandise/stocktake/StockSheetPage.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

// The list page's searches, selection, totals, find, deletions and "更新".

using DocumentPages::Current_Money;
using DocumentPages::Current_Text;

namespace {

// Serves both lists, so the boxes must be passed in the order count, book, counted, difference.
// The row count goes through Money to get the same two-decimal form as the quantities.
void showTotals(const StockSheetList::Totals& t, QLineEdit* count, QLineEdit* book, QLineEdit* counted,
                QLineEdit* difference) {
    count->setText(Money::fromUnits(t.count).toString(2));
    book->setText(t.book.toString(2));
    counted->setText(t.counted.toString(2));
    difference->setText(t.difference.toString(2));
}

}  // namespace

void StockSheetPage::TabSheet_ListShow() {
    AppContext& c = f.context();
    guarded(QStringLiteral("读取操作员失败。"), [&] {
        // The filter text is held because clear wipes it along with the entries.
        const QString person = ComboBox_Select_Person->currentText();
        ComboBox_Select_Person->clear();
        // This has to be the first entry: index 0 is selected below for a blank filter, and
        // Group_Statement reads the 所有 in it as no operator condition.
        ComboBox_Select_Person->addItem(QStringLiteral("所有员工"));
        for (const QVariant& code : c.db().column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO")))
            ComboBox_Select_Person->addItem(code.toString());
        if (person.trimmed().isEmpty())
            ComboBox_Select_Person->setCurrentIndex(0);
        else
            ComboBox_Select_Person->setEditText(person);
    });
    groupStatus();
    layOutGroupColumns();
    layOutDetailColumns();
}

void StockSheetPage::BitBtn_SearchClick() {
    const StockSheetList::Statement s = StockSheetList::Group_Statement(
        {DateEdit_Min->date(), DateEdit_Max->date(), ComboBox_Select_Person->currentText()});
    m_group->setSql(s.sql, s.values);
    guarded(QStringLiteral("查询盘点单失败。"), [this] { m_group->open(); });
}

// The totals are added up from the rows just loaded, not by another query, so they cover what the
// search returned.
void StockSheetPage::groupOpened() {
    showTotals(StockSheetList::Totals_Of(*m_group), Edit_GROUP_Records_Count, Edit_KU_CUN_SHU_LIANG1,
               Edit_PAN_DIAN_SHU_LIANG1, Edit_PAN_CUN_CHA_E1);
    layOutGroupColumns();
}

void StockSheetPage::detailOpened() {
    showTotals(StockSheetList::Totals_Of(*m_detail), Edit_DETIAL_Records_Count, Edit_KU_CUN_SHU_LIANG2,
               Edit_PAN_DIAN_SHU_LIANG2, Edit_PAN_CUN_CHA_E2);
    layOutDetailColumns();
}

// Makes the line list follow the current sheet. The signal is emitted whether or not the lines
// could be loaded. groupStatus comes last because opening m_detail can change its current row,
// whose handler writes to the same status line; the sheet's text is meant to remain.
void StockSheetPage::Datasource_PAN_DIAN_BIAO_GROUPDataChange() {
    if (!m_group->isOpen())
        return;
    // An empty list has no current sheet: its lines are emptied too.
    const StockSheetList::Statement s =
        StockSheetList::Detail_Statement(m_group->currentValue(QStringLiteral("DAN_HAO")));
    m_detail->setSql(s.sql, s.values);
    guarded(QStringLiteral("读取盘点单明细失败。"), [this] { m_detail->open(); });
    emit currentSheetChanged();
    groupStatus();
}

void StockSheetPage::groupStatus() {
    if (!m_group->isOpen() || m_group->currentRow() < 0) {
        f.restoreHint();
        return;
    }
    f.setStatus(DocumentPages::Count_Text(*m_group),
                QStringLiteral("单号：") + Current_Text(*m_group, "DAN_HAO") +
                    QStringLiteral("  库存数量：") + Current_Money(*m_group, "KU_CUN_SHU_LIANG") +
                    QStringLiteral("  盘点数量：") + Current_Money(*m_group, "PAN_DIAN_SHU_LIANG") +
                    QStringLiteral("  盘存差额：") + Current_Money(*m_group, "KU_CUN_CHA_E") +
                    QStringLiteral("  操作员：") + Current_Text(*m_group, "CAO_ZUO_YUAN") +
                    QStringLiteral("  日期：") +
                    m_group->currentValue(QStringLiteral("RI_QI")).toDate().toString(Formats::Short_Date));
}

// Describes the current line in the status line that groupStatus also writes to, so the latest row
// change in either list decides what is shown.
void StockSheetPage::Datasource_PAN_DIAN_BIAO_DETIALDataChange() {
    const int row = m_detail->currentRow();
    if (!m_detail->isOpen() || row < 0) {
        f.restoreHint();
        return;
    }
    f.setStatus(DocumentPages::Count_Text(*m_detail),
                DocumentPages::Line_Text(*m_detail) + QStringLiteral("  盘点数量：") +
                    Current_Money(*m_detail, "PAN_DIAN_SHU_LIANG") + QStringLiteral("  库存数量：") +
                    Current_Money(*m_detail, "KU_CUN_SHU_LIANG") + QStringLiteral("  盘存差额：") +
                    Current_Money(*m_detail, "KU_CUN_CHA_E") + QStringLiteral("  备注：") +
                    Current_Text(*m_detail, "BEI_ZHU"));
}

// Looks only in the list as last searched, and returns false at once when that list is not open.
bool StockSheetPage::locateSheet(qint64 number) {
    return m_group->isOpen() && m_group->locate(QStringLiteral("DAN_HAO"), number);
}

void StockSheetPage::BitBtn_Delete_Order_GroupClick() {
    if (!m_group->isOpen() || m_group->rowCount() == 0)
        return;
    if (!f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        return;
    // A row of the sheet list stands for one combination of number, operator and date, the three
    // fields Group_Statement groups by, so all three are needed to name it. They are read while
    // the row is still current.
    const StockTakePosting::SheetKey key{m_group->currentValue(QStringLiteral("DAN_HAO")),
                                         m_group->currentValue(QStringLiteral("CAO_ZUO_YUAN")),
                                         m_group->currentValue(QStringLiteral("RI_QI"))};
    // Rereading has a guard of its own, so a failure there is not reported as a failed deletion,
    // and it is skipped when the deletion itself failed.
    if (guarded(QStringLiteral("删除盘点单失败，没有删除任何数据。"),
                [&] { StockTakePosting::Delete_Sheet(f.context().db(), key); }))
        guarded(QStringLiteral("读取列表失败。"), [this] { ListCommands::Reopen_Query(*m_group); });
}

void StockSheetPage::BitBtn_Delete_Order_DetialClick() {
    if (!m_detail->isOpen() || m_detail->rowCount() == 0)
        return;
    // The sheet row keeps its sums until the next search; the lines and their totals follow.
    guarded(QStringLiteral("删除盘点记录失败。"), [this] {
        if (ListCommands::Delete_With_Confirm(f.context().prompts(), *m_detail))
            ListCommands::Reopen_Query(*m_detail);
    });
}

void StockSheetPage::BitBtn_Update_OrdersClick() {
    if (!m_detail->isOpen() || m_detail->rowCount() == 0)
        return;
    UserPrompts& prompts = f.context().prompts();
    if (!prompts.question(QStringLiteral("确认更新盘点数量为商品库存 ？"), QStringLiteral("确认")))
        return;
    // Detail_Statement selects by one DAN_HAO, so the first line's number holds for all the lines.
    // The whole sheet is applied, whichever line is current.
    const QVariant number = m_detail->value(0, m_detail->fieldIndex(QStringLiteral("DAN_HAO")));
    StockTakePosting::ApplyResult result = StockTakePosting::ApplyResult::Applied;
    if (!guarded(QStringLiteral("更新商品库存失败，库存没有改变。"),
                 [&] { result = StockTakePosting::Apply_Sheet(f.context().db(), number); }))
        return;
    // A sheet whose stock update was already done is reported here; a fresh update ends without a
    // message.
    if (result == StockTakePosting::ApplyResult::AlreadyApplied)
        prompts.message(QStringLiteral("此盘点单已更新过库存。"));
}
