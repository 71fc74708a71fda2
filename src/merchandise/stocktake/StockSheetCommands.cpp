#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "merchandise/stocktake/StockSheetList.h"
#include "merchandise/stocktake/StockSheetPage.h"
#include "merchandise/stocktake/StockTakePosting.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

// The list page's searches, selection, totals, find, deletions and "更新".

namespace {

void showTotals(const StockSheetList::Totals& t, QLineEdit* count, QLineEdit* book, QLineEdit* counted,
                QLineEdit* difference) {
    count->setText(Money::fromUnits(t.count).toString(2));
    book->setText(t.book.toString(2));
    counted->setText(t.counted.toString(2));
    difference->setText(t.difference.toString(2));
}

QString money(const TableQuery& list, const char* field) {
    return list.currentValue(QString::fromLatin1(field)).value<Money>().toString(2);
}

QString text(const TableQuery& list, const char* field) {
    return list.currentValue(QString::fromLatin1(field)).toString();
}

}  // namespace

void StockSheetPage::TabSheet_ListShow() {
    AppContext& c = f.context();
    guarded(QStringLiteral("读取操作员失败。"), [&] {
        const QString person = ComboBox_Select_Person->currentText();
        ComboBox_Select_Person->clear();
        ComboBox_Select_Person->addItem(QStringLiteral("所有员工"));
        for (const QVariant& code : c.db().column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO")))
            ComboBox_Select_Person->addItem(code.toString());
        if (person.trimmed().isEmpty())
            ComboBox_Select_Person->setCurrentIndex(0);
        else
            ComboBox_Select_Person->setEditText(person);
    });
    groupStatus();
    Layout_Group_Grid_Columns();
    Layout_Detail_Grid_Columns();
}

void StockSheetPage::BitBtn_SearchClick() {
    const StockSheetList::Statement s = StockSheetList::Group_Statement(
        {DateEdit_Min->date(), DateEdit_Max->date(), ComboBox_Select_Person->currentText()});
    m_group->setSql(s.sql, s.values);
    guarded(QStringLiteral("查询盘点单失败。"), [this] { m_group->open(); });
}

void StockSheetPage::groupOpened() {
    showTotals(StockSheetList::Totals_Of(*m_group), Edit_GROUP_Records_Count, Edit_KU_CUN_SHU_LIANG1,
               Edit_PAN_DIAN_SHU_LIANG1, Edit_PAN_CUN_CHA_E1);
    Layout_Group_Grid_Columns();
}

void StockSheetPage::detailOpened() {
    showTotals(StockSheetList::Totals_Of(*m_detail), Edit_DETIAL_Records_Count, Edit_KU_CUN_SHU_LIANG2,
               Edit_PAN_DIAN_SHU_LIANG2, Edit_PAN_CUN_CHA_E2);
    Layout_Detail_Grid_Columns();
}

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
    f.setStatus(QStringLiteral("共 ") + QString::number(m_group->rowCount()) + QStringLiteral(" 项"),
                QStringLiteral("单号：") + text(*m_group, "DAN_HAO") + QStringLiteral("  库存数量：") +
                    money(*m_group, "KU_CUN_SHU_LIANG") + QStringLiteral("  盘点数量：") +
                    money(*m_group, "PAN_DIAN_SHU_LIANG") + QStringLiteral("  盘存差额：") +
                    money(*m_group, "KU_CUN_CHA_E") + QStringLiteral("  操作员：") +
                    text(*m_group, "CAO_ZUO_YUAN") + QStringLiteral("  日期：") +
                    m_group->currentValue(QStringLiteral("RI_QI")).toDate().toString(Formats::Short_Date));
}

void StockSheetPage::Datasource_PAN_DIAN_BIAO_DETIALDataChange() {
    const int row = m_detail->currentRow();
    if (!m_detail->isOpen() || row < 0) {
        f.restoreHint();
        return;
    }
    f.setStatus(QStringLiteral("共 ") + QString::number(m_detail->rowCount()) + QStringLiteral(" 项"),
                QStringLiteral("  序号：") + QString::number(row + 1) + QStringLiteral("    条码：") +
                    text(*m_detail, "TIAO_MA") + QStringLiteral("  品名：") + text(*m_detail, "PIN_MING") +
                    QStringLiteral("  单位：") + text(*m_detail, "DAN_WEI") + QStringLiteral("  规格：") +
                    text(*m_detail, "GUI_GE") + QStringLiteral("  类别：") + text(*m_detail, "LEI_BIE") +
                    QStringLiteral("  盘点数量：") + money(*m_detail, "PAN_DIAN_SHU_LIANG") +
                    QStringLiteral("  库存数量：") + money(*m_detail, "KU_CUN_SHU_LIANG") +
                    QStringLiteral("  盘存差额：") + money(*m_detail, "KU_CUN_CHA_E") +
                    QStringLiteral("  备注：") + text(*m_detail, "BEI_ZHU"));
}

bool StockSheetPage::locateSheet(qint64 number) {
    return m_group->isOpen() && m_group->locate(QStringLiteral("DAN_HAO"), number);
}

void StockSheetPage::BitBtn_Find_OrderClick() {
    if (!m_group->isOpen())
        return;
    const std::optional<QString> answer =
        f.context().prompts().input(QStringLiteral("查找"), QStringLiteral("请输入单号："));
    if (!answer || answer->trimmed().isEmpty())
        return;
    bool number = false;
    const qint64 wanted = answer->trimmed().toLongLong(&number);
    if (!number || !locateSheet(wanted))
        f.context().prompts().message(QStringLiteral("找不到此盘点单。"));
}

void StockSheetPage::BitBtn_Delete_Order_GroupClick() {
    if (!m_group->isOpen() || m_group->rowCount() == 0)
        return;
    if (!f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        return;
    const StockTakePosting::SheetKey key{m_group->currentValue(QStringLiteral("DAN_HAO")),
                                         m_group->currentValue(QStringLiteral("CAO_ZUO_YUAN")),
                                         m_group->currentValue(QStringLiteral("RI_QI"))};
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
    const QVariant number = m_detail->value(0, m_detail->fieldIndex(QStringLiteral("DAN_HAO")));
    StockTakePosting::ApplyResult result = StockTakePosting::ApplyResult::Applied;
    if (!guarded(QStringLiteral("更新商品库存失败，库存没有改变。"),
                 [&] { result = StockTakePosting::Apply_Sheet(f.context().db(), number); }))
        return;
    if (result == StockTakePosting::ApplyResult::AlreadyApplied)
        prompts.message(QStringLiteral("此盘点单已更新过库存。"));
}

void StockSheetPage::exportList(TableQuery& list) {
    if (list.isOpen())
        ListCommands::Export_CSV(f.context().prompts(), list, 0);
}
