/*
 * Turns the filters into a search, loads the current document's lines, and deletes documents or
 * single lines. A search opens m_group; a change of its current row then opens m_detail with that
 * document's number and emits currentDocumentChanged. The totals are worked out again from the
 * loaded rows in groupOpened and detailOpened. Database work goes through guarded, whose result
 * decides whether a list is read again after a deletion.
 */
#include "core/app/AppContext.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/OrderList.h"
#include "merchandise/purchase/OrderListPage.h"
#include "merchandise/purchase/PurchasePosting.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

// The list page's searches, selection, totals, find and deletions.

namespace {

// Refills a filter combo: its first entry, then the column's distinct non-blank values; an
// empty text selects the first entry.
void fillFilter(QComboBox* combo, const QString& first, const QVariantList& values) {
    // Taken before clear(), which also empties the edit text. A typed value comes back through
    // setEditText even when the column no longer holds it, so refilling the choices leaves the
    // filter as the user set it.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItem(first);
    for (const QVariant& v : values) {
        if (!v.toString().trimmed().isEmpty())
            combo->addItem(v.toString());
    }
    if (text.trimmed().isEmpty())
        combo->setCurrentIndex(0);
    else
        combo->setEditText(text);
}

void showTotals(const OrderList::Totals& t, QLineEdit* quantity, QLineEdit* total, QLineEdit* average,
                QLineEdit* count) {
    quantity->setText(t.quantity.toString(2));
    total->setText(t.amount.toString(2));
    average->setText(t.average.toString(2));
    // The count goes through Money to get the same two decimals as the sums: 3 rows show as 3.00.
    count->setText(Money::fromUnits(t.count).toString(2));
}

}  // namespace

void OrderListPage::firstSearch() {
    BitBtn_SearchClick();
}

void OrderListPage::TabSheet_ListShow() {
    AppContext& c = f.context();
    guarded(QStringLiteral("读取列表失败。"), [&] {
        // The handler combo belongs to the entry page but is refilled here too; its text is put
        // back afterwards, so a document being entered keeps its handler.
        QComboBox* person = f.TabSheet_Add->ComboBox_Person;
        const QString handler = person->currentText();
        person->clear();
        for (const QVariant& code : c.db().column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO")))
            person->addItem(code.toString());
        person->setEditText(handler);
        fillFilter(ComboBox_Select_Supplier, QStringLiteral("所有供应商"),
                   c.db().column(QStringLiteral("SELECT DISTINCT GONG_YING_SHANG FROM JIN_HUO_BIAO")));
        fillFilter(ComboBox_Select_Barcode, QStringLiteral("所有商品"),
                   c.db().column(QStringLiteral("SELECT DISTINCT TIAO_MA FROM JIN_HUO_BIAO")));
    });
    f.setWindowTitle(QStringLiteral("进货单列表"));
    groupStatus();
    layOutGroupColumns();
    layOutDetailColumns();
}

void OrderListPage::BitBtn_SearchClick() {
    const OrderList::Statement s = OrderList::Group_Statement({DateEdit_Min->date(), DateEdit_Max->date(),
                                                               ComboBox_Select_Supplier->currentText(),
                                                               ComboBox_Select_Barcode->currentText()});
    // The values were copied out of the inputs above, so later edits of the filters do not reach a
    // statement already set.
    m_group->setSql(s.sql, s.values);
    guarded(QStringLiteral("查询进货单失败。"), [this] { m_group->open(); });
}

void OrderListPage::groupOpened() {
    showTotals(OrderList::Totals_Of(*m_group), Edit_GROUP_Quantity, Edit_GROUP_Total,
               Edit_GROUP_Avg_Cost_Price, Edit_GROUP_Records_Count);
    layOutGroupColumns();
}

void OrderListPage::detailOpened() {
    showTotals(OrderList::Totals_Of(*m_detail), Edit_DETIAL_Quantity, Edit_DETIAL_Total,
               Edit_DETIAL_Avg_Cost_Price, Edit_DETIAL_Records_Count);
    layOutDetailColumns();
}

void OrderListPage::Datasource_JIN_HUO_BIAO_GROUPDataChange() {
    if (!m_group->isOpen())
        return;
    const OrderList::Statement s =
        OrderList::Detail_Statement(m_group->currentValue(QStringLiteral("PI_CI_RI_QI")));
    m_detail->setSql(s.sql, s.values);
    guarded(QStringLiteral("读取进货单明细失败。"), [this] { m_detail->open(); });
    emit currentDocumentChanged();
    // Comes after the lines are opened: if that moved the detail's current row, its handler has
    // written a line's text to the status bar, and this puts the document's text back.
    groupStatus();
}

void OrderListPage::groupStatus() {
    // Without a current row there is no document to describe, so the status bar goes back to its
    // hint.
    if (m_group->currentRow() < 0) {
        f.restoreHint();
        return;
    }
    const auto text = [this](const char* field) { return DocumentPages::Current_Text(*m_group, field); };
    const auto money = [this](const char* field) { return DocumentPages::Current_Money(*m_group, field); };
    f.setStatus(
        DocumentPages::Count_Text(*m_group),
        QStringLiteral("单号：") + text("PI_CI_RI_QI") + QStringLiteral("  供应商：") +
            text("GONG_YING_SHANG") + QStringLiteral("  数量：") + money("SHU_LIANG") +
            QStringLiteral("  金额：") + money("JIN_E") + QStringLiteral("  类型：") + text("LEI_XING") +
            QStringLiteral("  经手人：") + text("JING_SHOU_REN") + QStringLiteral("  日期：") +
            m_group->currentValue(QStringLiteral("RI_QI")).toDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void OrderListPage::Datasource_JIN_HUO_BIAO_DETIALDataChange() {
    const int row = m_detail->currentRow();
    if (row < 0) {
        f.restoreHint();
        return;
    }
    const auto money = [this](const char* field) { return DocumentPages::Current_Money(*m_detail, field); };
    f.setStatus(DocumentPages::Count_Text(*m_detail), DocumentPages::Line_Text(*m_detail) +
                                                          QStringLiteral("  进价：") + money("JIN_JIA") +
                                                          QStringLiteral("  数量：") + money("SHU_LIANG") +
                                                          QStringLiteral("  金额：") + money("JIN_E"));
}

void OrderListPage::BitBtn_Delete_Order_GroupClick() {
    if (!f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        return;
    if (!m_group->isOpen() || m_group->rowCount() == 0)
        return;
    const auto value = [this](const char* field) {
        return m_group->currentValue(QString::fromLatin1(field));
    };
    // The key holds the five columns Group_Statement groups by. The number alone need not single
    // out a list row, since lines with the same number but another supplier or date form a row of
    // their own.
    const PurchasePosting::DocumentKey key{value("PI_CI_RI_QI"), value("GONG_YING_SHANG"), value("LEI_XING"),
                                           value("JING_SHOU_REN"), value("RI_QI")};
    // The list is read again only after a successful deletion; on failure the rows stay as they
    // were.
    if (guarded(QStringLiteral("删除进货单失败，没有删除任何数据。"),
                [&] { PurchasePosting::Delete_Document(f.context().db(), key); }))
        guarded(QStringLiteral("读取列表失败。"), [this] { ListCommands::Reopen_Query(*m_group); });
}

void OrderListPage::BitBtn_Delete_Order_DetialClick() {
    if (!f.context().prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        return;
    if (!m_detail->isOpen() || m_detail->rowCount() == 0)
        return;
    const QVariant id = m_detail->currentValue(QStringLiteral("ID"));
    // The document row keeps its sums until the next search; the lines and their totals follow.
    if (guarded(QStringLiteral("删除进货记录失败，没有删除任何数据。"),
                [&] { PurchasePosting::Delete_Line(f.context().db(), id); }))
        guarded(QStringLiteral("读取列表失败。"), [this] { ListCommands::Reopen_Query(*m_detail); });
}

// The order matters here. The list is opened first, with the statement of the last search, and its
// last row is chosen; rows are sorted by number, so that is the highest number within that search.
// Only then are the filters reset, so the inputs may differ from the rows shown until the next
// search. The texts left empty become the first entries, such as "所有供应商", when fillFilter next
// runs.
void OrderListPage::afterSave() {
    guarded(QStringLiteral("读取列表失败。"), [this] {
        m_group->open();
        m_group->setCurrentRow(m_group->rowCount() - 1);
    });
    DocumentPages::Reset_To_This_Month({ComboBox_Select_Date, DateEdit_Min, DateEdit_Max});
    ComboBox_Select_Supplier->setEditText(QString());
    ComboBox_Select_Barcode->setEditText(QString());
    f.showListPage();
}
