/*
 * Puts together the page of saved sheets on top of DocumentListPage, which is given the table, the
 * object names, the column sets and the key field, and provides the two queries and their grids.
 * The constructor places a sheet panel and a line panel with the filters, each with its own row of
 * totals, then connects the row changes of both queries to their handlers. Moving to another sheet
 * thereby loads its lines, while moving between lines only updates the status text. The popup
 * menus call the same methods as the buttons of the line panel.
 */
#include "merchandise/stocktake/StockSheetPage.h"

#include "core/app/AppContext.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/windows/FormControls.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace FormControls;

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// The field names must match the columns and aliases selected by Group_Statement. The width
// fractions add up to 0.94 (0.10 + 3 x 0.18 + 2 x 0.15), so 0.06 is left before a widened column
// takes the set past 1.
const ListGridColumn Group_Columns[] = {
    {"DAN_HAO", u"单号", 0.10, Qt::AlignCenter},      {"KU_CUN_SHU_LIANG", u"库存数量", 0.18, Right},
    {"PAN_DIAN_SHU_LIANG", u"盘点数量", 0.18, Right}, {"KU_CUN_CHA_E", u"盘存差额", 0.18, Right},
    {"CAO_ZUO_YUAN", u"操作员", 0.15, Left},          {"RI_QI", u"盘点日期", 0.15, Left},
};

// Detail_Statement selects every column, so a name here must be a real column of PAN_DIAN_BIAO.
// The first column shows the stored ID, which also sets the order of the lines; it is not a count
// within the sheet and need not begin at 1. The width fractions add up to 0.95.
const ListGridColumn Detail_Columns[] = {
    {"ID", u"序号", 0.05, Qt::AlignCenter},
    {"TIAO_MA", u"条码", 0.10, Left},
    {"PIN_MING", u"品名", 0.15, Left},
    {"DAN_WEI", u"单位", 0.10, Left},
    {"GUI_GE", u"规格", 0.10, Left},
    {"LEI_BIE", u"类别", 0.10, Left},
    {"KU_CUN_SHU_LIANG", u"库存数量", 0.08, Right},
    {"PAN_DIAN_SHU_LIANG", u"盘点数量", 0.08, Right},
    {"KU_CUN_CHA_E", u"盘存差额", 0.08, Right},
    {"BEI_ZHU", u"备注", 0.11, Left},
};

}  // namespace

StockSheetPage::StockSheetPage(Tform_stock_taking& form)
    : DocumentListPage(form, {"PAN_DIAN_BIAO", "ZQuery_PAN_DIAN_BIAO_GROUP", "ZQuery_PAN_DIAN_BIAO_DETIAL",
                              "DBGrid_PAN_DIAN_BIAO_GROUP", "DBGrid_PAN_DIAN_BIAO_DETIAL", Group_Columns,
                              Detail_Columns, "DAN_HAO", u"找不到此盘点单。", 1000}),
      f(form) {
    // These are second names for the grids the base class has already made, not new widgets; both
    // names point to the same object.
    DBGrid_PAN_DIAN_BIAO_GROUP = m_groupGrid;
    DBGrid_PAN_DIAN_BIAO_DETIAL = m_detailGrid;
    // The total boxes are created while this panel is put together. They must exist before m_group
    // is first opened, because groupOpened writes into them.
    QWidget* groupPanel = ListGrid::Stacked_Pane(this, {buildGroupTotals(), DBGrid_PAN_DIAN_BIAO_GROUP},
                                                 DBGrid_PAN_DIAN_BIAO_GROUP);
    QWidget* detailPanel =
        ListGrid::Stacked_Pane(this, {buildDetailBar(), DBGrid_PAN_DIAN_BIAO_DETIAL, buildDetailTotals()},
                               DBGrid_PAN_DIAN_BIAO_DETIAL);
    layOut(buildFilters(), groupPanel, detailPanel);
    buildMenus();

    // Connected last, when the filters, boxes and menus are in place, so that no row change can
    // reach a handler before the widgets it leads to exist. The first handler loads lines and the
    // second does not query at all.
    connect(m_group, &TableQuery::currentRowChanged, this,
            &StockSheetPage::Datasource_PAN_DIAN_BIAO_GROUPDataChange);
    connect(m_detail, &TableQuery::currentRowChanged, this,
            &StockSheetPage::Datasource_PAN_DIAN_BIAO_DETIALDataChange);
}

QWidget* StockSheetPage::buildFilters() {
    QWidget* panel = beginFilters();
    ComboBox_Select_Person = Named(new QComboBox(panel), "ComboBox_Select_Person");
    // Editable together with NoInsert lets an operator code be typed that is not in the list,
    // without adding it as an entry. The search uses the text of the box, not the chosen index.
    ComboBox_Select_Person->setEditable(true);
    ComboBox_Select_Person->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Select_Person->setMinimumContentsLength(8);
    // As the first entry of an empty combo box it becomes the current one, so a search made before
    // the operator codes are read runs without an operator condition. TabSheet_ListShow later
    // rebuilds the entries in the same order.
    ComboBox_Select_Person->addItem(QStringLiteral("所有员工"));
    endFilters(panel, {{"Label21", u"日期：", ComboBox_Select_Date},
                       {"Label9", u"从", DateEdit_Min},
                       {"Label10", u"到", DateEdit_Max},
                       {"Label11", u"操作员：", ComboBox_Select_Person, 1}});

    // The buttons and date controls named below are not created in this method, so keep the hints
    // after beginFilters and endFilters.
    f.setHint(BitBtn_Search, QStringLiteral("点此按钮查询盘点记录。"));
    f.setHint(BitBtn_Find_Order, QStringLiteral("点此按钮查询指定盘点单号。"));
    f.setHint(BitBtn_Print_Order_Group, QStringLiteral("点此按钮打印盘点汇总报表。"));
    f.setHint(BitBtn_Export_Order_Group, QStringLiteral("点此按钮导出盘点汇总记录。"));
    f.setHint(BitBtn_Delete_Order_Group, QStringLiteral("点此按钮删除盘点汇总记录。"));
    f.setHint(BitBtn_Import_Order_Group, QStringLiteral("点此按钮导入盘点记录。"));
    f.setHint(ComboBox_Select_Date, QStringLiteral("在此选择查询的日期范围。"));
    f.setHint(ComboBox_Select_Person, QStringLiteral("此处选择盘点操作员。"));
    f.setHint(DateEdit_Min, QStringLiteral("此处选择查询的开始日期。"));
    f.setHint(DateEdit_Max, QStringLiteral("此处显示查询的结束日期。"));

    return panel;
}

// The boxes ending in 1 belong to the sheet list and those ending in 2 to the lines; groupOpened
// and detailOpened each fill their own set. Mixing them up would show one list's sums under the
// other.
QWidget* StockSheetPage::buildGroupTotals() {
    Edit_GROUP_Records_Count = Total_Box(this, "Edit_GROUP_Records_Count", 110);
    Edit_KU_CUN_SHU_LIANG1 = Total_Box(this, "Edit_KU_CUN_SHU_LIANG1", 110);
    Edit_PAN_DIAN_SHU_LIANG1 = Total_Box(this, "Edit_PAN_DIAN_SHU_LIANG1", 110);
    Edit_PAN_CUN_CHA_E1 = Total_Box(this, "Edit_PAN_CUN_CHA_E1", 110);
    f.setHint(Edit_GROUP_Records_Count, QStringLiteral("此处显示盘点汇总记录数。"));
    f.setHint(Edit_KU_CUN_SHU_LIANG1, QStringLiteral("此处显示总库存数量。"));
    f.setHint(Edit_PAN_DIAN_SHU_LIANG1, QStringLiteral("此处显示总盘点数量。"));
    f.setHint(Edit_PAN_CUN_CHA_E1, QStringLiteral("此处显示总盘存差额。"));
    return Totals_Row(this, "Panel7",
                      {{"Label18", u"总记录数：", Edit_GROUP_Records_Count},
                       {"Label_KU_CUN_SHU_LIANG1", u"总库存数量：", Edit_KU_CUN_SHU_LIANG1},
                       {"Label_PAN_DIAN_SHU_LIANG1", u"总盘点数量：", Edit_PAN_DIAN_SHU_LIANG1},
                       {"Label_PAN_CUN_CHA_E1", u"总盘存差额：", Edit_PAN_CUN_CHA_E1}});
}

QWidget* StockSheetPage::buildDetailBar() {
    BitBtn_Delete_Order_Detial = Button(this, "BitBtn_Delete_Order_Detial", QStringLiteral("删除"));
    BitBtn_Print_Order_Detial = Button(this, "BitBtn_Print_Order_Detial", QStringLiteral("打印"));
    BitBtn_Update_Orders = Button(this, "BitBtn_Update_Orders", QStringLiteral("更新"));
    BitBtn_Export_Order_Detial = Button(this, "BitBtn_Export_Order_Detial", QStringLiteral("导出"));
    QWidget* panel = DocumentPages::Button_Bar(this, QStringLiteral(" 盘点单详情："),
                                               {BitBtn_Delete_Order_Detial, BitBtn_Print_Order_Detial,
                                                BitBtn_Update_Orders, BitBtn_Export_Order_Detial});
    f.setHint(BitBtn_Delete_Order_Detial, QStringLiteral("点击此按钮删除记录。"));
    f.setHint(BitBtn_Print_Order_Detial, QStringLiteral("点击此按钮打印盘点记录。"));
    f.setHint(BitBtn_Update_Orders, QStringLiteral("点击此按钮更新商品库存为盘点数字。"));
    f.setHint(BitBtn_Export_Order_Detial, QStringLiteral("点击此按钮导出盘点记录。"));
    // Delete, print and export are also in the line list's popup menu and end in the same methods
    // there; the stock update can be started only from this bar.
    connect(BitBtn_Delete_Order_Detial, &QPushButton::clicked, this,
            &StockSheetPage::BitBtn_Delete_Order_DetialClick);
    connect(BitBtn_Print_Order_Detial, &QPushButton::clicked, this, &StockSheetPage::printDetail);
    connect(BitBtn_Update_Orders, &QPushButton::clicked, this, &StockSheetPage::BitBtn_Update_OrdersClick);
    // A lambda is needed here because exportList has to be told which of the two queries to write
    // out.
    connect(BitBtn_Export_Order_Detial, &QPushButton::clicked, this, [this] { exportList(*m_detail); });
    return panel;
}

// These boxes cover the current sheet alone. For two lines with book 12 and 5 and counted 10 and 6
// they show 17 and 16; the difference box adds up the stored KU_CUN_CHA_E values and is not worked
// out from the other two. Without a current sheet the sums are zero.
QWidget* StockSheetPage::buildDetailTotals() {
    Edit_DETIAL_Records_Count = Total_Box(this, "Edit_DETIAL_Records_Count", 110);
    Edit_KU_CUN_SHU_LIANG2 = Total_Box(this, "Edit_KU_CUN_SHU_LIANG2", 110);
    Edit_PAN_DIAN_SHU_LIANG2 = Total_Box(this, "Edit_PAN_DIAN_SHU_LIANG2", 110);
    Edit_PAN_CUN_CHA_E2 = Total_Box(this, "Edit_PAN_CUN_CHA_E2", 110);
    f.setHint(Edit_DETIAL_Records_Count, QStringLiteral("此处显示盘点记录数。"));
    f.setHint(Edit_KU_CUN_SHU_LIANG2, QStringLiteral("此处显示库存商品总数量。"));
    f.setHint(Edit_PAN_DIAN_SHU_LIANG2, QStringLiteral("此处显示盘点商品总数量。"));
    f.setHint(Edit_PAN_CUN_CHA_E2, QStringLiteral("此处显示盘存差额数量。"));
    return Totals_Row(this, "Panel8",
                      {{"Label20", u"总记录数：", Edit_DETIAL_Records_Count},
                       {"Label_KU_CUN_SHU_LIANG2", u"库存数量：", Edit_KU_CUN_SHU_LIANG2},
                       {"Label_PAN_DIAN_SHU_LIANG2", u"盘点数量：", Edit_PAN_DIAN_SHU_LIANG2},
                       {"Label_PAN_CUN_CHA_E2", u"盘存差额：", Edit_PAN_CUN_CHA_E2}});
}

// Each menu is bound to one grid and its query, so the two must be passed as a matching pair. The
// entries capture only the page and read m_group or m_detail when chosen. Deleting from a menu
// therefore passes the same checks for an open, filled list and asks the same question as the
// method does elsewhere.
void StockSheetPage::buildMenus() {
    PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP =
        makeMenu("PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP", DBGrid_PAN_DIAN_BIAO_GROUP, *m_group,
                 {{"MenuItem_Find_Orders", u"查找", [this] { BitBtn_Find_OrderClick(); }},
                  {"MenuItem_Export_Group", u"导出", [this] { exportList(*m_group); }},
                  {"MenuItem_Print_Order_Group", u"打印", [this] { printGroup(); }},
                  {"MenuItem_Delete_Order_Group", u"删除", [this] { BitBtn_Delete_Order_GroupClick(); }}},
                 "MenuItem_First_Order_Group", "MenuItem_Last_Order_Group");
    PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL =
        makeMenu("PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL", DBGrid_PAN_DIAN_BIAO_DETIAL, *m_detail,
                 {{"MenuItem_Export_Detial", u"导出", [this] { exportList(*m_detail); }},
                  {"MenuItem_Print_Order_Detial", u"打印", [this] { printDetail(); }},
                  {"MenuItem_Delete_Order_Detail", u"删除", [this] { BitBtn_Delete_Order_DetialClick(); }}},
                 "MenuItem_First_Order_Detial", "MenuItem_Last_Order_Detial");
}
