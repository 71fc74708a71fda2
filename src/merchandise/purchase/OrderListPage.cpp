/*
 * Builds the list page's widgets and routes its keys and clicks to the commands. The base class
 * supplies the two queries, their grids and the common filter inputs; the constructor adds the
 * supplier and barcode filters, the total boxes, the detail buttons and the menus, and arranges
 * them in panes. Row changes in either query then drive the page through the two DataChange
 * handlers. Key presses in the grids and filters pass through eventFilter, which handles Delete in
 * a grid itself and leaves the filters' keys to the entry page.
 */
#include "merchandise/purchase/OrderListPage.h"

#include "core/app/AppContext.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/windows/FormControls.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/purchase/OrderEntryPage.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace FormControls;

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// The field names have to match the columns Group_Statement selects, including the aliases
// SHU_LIANG and JIN_E of the two sums. The fractions add up to 0.959, a little under one.
const ListGridColumn Group_Columns[] = {
    {"PI_CI_RI_QI", u"进货单号", 0.10, Qt::AlignCenter},
    {"GONG_YING_SHANG", u"供应商", 0.30, Left},
    {"SHU_LIANG", u"数量", 0.10, Right},
    {"JIN_E", u"金额", 0.10, Right},
    {"LEI_XING", u"类型", 0.115, Qt::AlignCenter},
    {"JING_SHOU_REN", u"经手人", 0.12, Left},
    {"RI_QI", u"创建日期", 0.124, Left},
};

// Detail_Statement selects every column, so a name here is a column of JIN_HUO_BIAO itself, and a
// further column can be shown without touching the SQL. The fractions add up to 0.957.
const ListGridColumn Detail_Columns[] = {
    {"ID", u"序号", 0.05, Qt::AlignCenter}, {"TIAO_MA", u"条码", 0.15, Left},
    {"PIN_MING", u"品名", 0.202, Left},     {"DAN_WEI", u"单位", 0.10, Left},
    {"GUI_GE", u"规格", 0.10, Left},        {"LEI_BIE", u"类别", 0.145, Left},
    {"JIN_JIA", u"进价", 0.07, Right},      {"SHU_LIANG", u"数量", 0.07, Right},
    {"JIN_E", u"金额", 0.07, Right},
};

}  // namespace

OrderListPage::OrderListPage(Tform_orders& form)
    : DocumentListPage(form, {"JIN_HUO_BIAO", "ZQuery_JIN_HUO_BIAO_GROUP", "ZQuery_JIN_HUO_BIAO_DETIAL",
                              "DBGrid_JIN_HUO_BIAO_GROUP", "DBGrid_JIN_HUO_BIAO_DETAIL", Group_Columns,
                              Detail_Columns, "PI_CI_RI_QI", u"找不到此进货单。", 1100}),
      f(form) {
    // Second names for the base class's grids, not new widgets. They are set first because the
    // panes, the menus and eventFilter all use them.
    DBGrid_JIN_HUO_BIAO_GROUP = m_groupGrid;
    DBGrid_JIN_HUO_BIAO_DETAIL = m_detailGrid;
    // The build call sits in the argument list, so the total boxes exist before the pane that
    // holds them; the detail pane below works the same way.
    QWidget* groupPanel = ListGrid::Stacked_Pane(this, {DBGrid_JIN_HUO_BIAO_GROUP, buildGroupTotals()},
                                                 DBGrid_JIN_HUO_BIAO_GROUP);
    QWidget* detailPanel =
        ListGrid::Stacked_Pane(this, {buildDetailBar(), DBGrid_JIN_HUO_BIAO_DETAIL, buildDetailTotals()},
                               DBGrid_JIN_HUO_BIAO_DETAIL);
    layOut(buildFilters(), groupPanel, detailPanel);
    buildMenus();

    // Connected after the panes and menus are built, since a row change loads lines, and opening
    // those refreshes the detail's total boxes and columns.
    connect(m_group, &TableQuery::currentRowChanged, this,
            &OrderListPage::Datasource_JIN_HUO_BIAO_GROUPDataChange);
    connect(m_detail, &TableQuery::currentRowChanged, this,
            &OrderListPage::Datasource_JIN_HUO_BIAO_DETIALDataChange);
    // The grids are watched for the Delete key alone; eventFilter lets their other keys through.
    DBGrid_JIN_HUO_BIAO_GROUP->installEventFilter(this);
    DBGrid_JIN_HUO_BIAO_DETAIL->installEventFilter(this);
}

QWidget* OrderListPage::buildFilters() {
    QWidget* panel = beginFilters();
    ComboBox_Select_Supplier = Named(new QComboBox(panel), "ComboBox_Select_Supplier");
    ComboBox_Select_Barcode = Named(new QComboBox(panel), "ComboBox_Select_Barcode");
    for (QComboBox* c : {ComboBox_Select_Supplier, ComboBox_Select_Barcode}) {
        // Editable, so a supplier or barcode can be typed as well as picked. Without NoInsert,
        // pressing Enter would add the typed text to the choices, which should come only from the
        // table's values.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Sizes the combos for about eight characters rather than their longest entry, so a long
        // supplier name does not widen the filter row when the choices are refilled.
        c->setMinimumContentsLength(8);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    endFilters(panel, {{nullptr, u"日期：", ComboBox_Select_Date},
                       {nullptr, u"从", DateEdit_Min},
                       {nullptr, u"到", DateEdit_Max},
                       {nullptr, u"供应商：", ComboBox_Select_Supplier, 1},
                       {nullptr, u"条码：", ComboBox_Select_Barcode, 1}});

    // The buttons and date inputs given hints here are inherited; only the two combos above are
    // created in this method.
    f.setHint(BitBtn_Search, QStringLiteral("点击此按钮，查询进货/退货单。"));
    f.setHint(BitBtn_Find_Order, QStringLiteral("点击此按钮，以单号查找进货/退货单。"));
    f.setHint(BitBtn_Delete_Order_Group, QStringLiteral("点击此按钮，删除选中的进货单。"));
    f.setHint(BitBtn_Print_Order_Group, QStringLiteral("点击此按钮，打印进货单列表。"));
    f.setHint(BitBtn_Export_Order_Group, QStringLiteral("点击此按钮，导出进货单列表。"));
    f.setHint(BitBtn_Import_Order_Group, QStringLiteral("点击此按钮，导入进货单。"));
    f.setHint(ComboBox_Select_Date, QStringLiteral("在此选择要查询的日期范围。按Tab转到下一个输入框。"));
    f.setHint(
        DateEdit_Min,
        QStringLiteral("在此选择要查询的开始日期。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"));
    f.setHint(
        DateEdit_Max,
        QStringLiteral("在此选择要查询的结束日期。按Tab转到下一个输入框,按Shift+Tab转到上一个输入框。"));
    f.setHint(ComboBox_Select_Supplier,
              QStringLiteral("在此选择要查询的供应商。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"));
    f.setHint(ComboBox_Select_Barcode,
              QStringLiteral("在此选择要查询的商品条码。按Shift+Tab转到上一个输入框。"));

    // The filters share the entry page's keys.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Select_Date, DateEdit_Min, DateEdit_Max,
                                                      ComboBox_Select_Supplier, ComboBox_Select_Barcode})
        w->installEventFilter(this);
    return panel;
}

QWidget* OrderListPage::buildGroupTotals() {
    // These boxes are filled by groupOpened through showTotals, so they describe the rows loaded
    // by the last search, not the filters as they now stand.
    Edit_GROUP_Quantity = Total_Box(this, "Edit_GROUP_Quantity", 110);
    Edit_GROUP_Total = Total_Box(this, "Edit_GROUP_Total", 110);
    Edit_GROUP_Avg_Cost_Price = Total_Box(this, "Edit_GROUP_Avg_Cost_Price", 110);
    Edit_GROUP_Records_Count = Total_Box(this, "Edit_GROUP_Records_Count", 110);
    f.setHint(Edit_GROUP_Quantity, QStringLiteral("此处显示当前进货商品总数量。"));
    f.setHint(Edit_GROUP_Total, QStringLiteral("此处显示当前进货商品总金额。"));
    f.setHint(Edit_GROUP_Avg_Cost_Price, QStringLiteral("此处显示当前进货商品平均进价。"));
    f.setHint(Edit_GROUP_Records_Count, QStringLiteral("此处显示进货单总记录数。"));
    return Totals_Row(this, "Panel7",
                      {{nullptr, u"总数量：", Edit_GROUP_Quantity},
                       {nullptr, u"总金额：", Edit_GROUP_Total},
                       {nullptr, u"平均进价：", Edit_GROUP_Avg_Cost_Price},
                       {nullptr, u"总记录数：", Edit_GROUP_Records_Count}});
}

QWidget* OrderListPage::buildDetailBar() {
    BitBtn_Delete_Order_Detial = Button(this, "BitBtn_Delete_Order_Detial", QStringLiteral("删除"));
    BitBtn_Print_Order_Detial = Button(this, "BitBtn_Print_Order_Detial", QStringLiteral("打印"));
    BitBtn_Export_Order_Detial = Button(this, "BitBtn_Export_Order_Detial", QStringLiteral("导出"));
    BitBtn_Edit_Order_Detial = Button(this, "BitBtn_Edit_Order_Detial", QStringLiteral("编辑"));
    BitBtn_Import_Order_Detial = Button(this, "BitBtn_Import_Order_Detial", QStringLiteral("导入"));
    // An explicit hide() outlasts the showing of the parent, so these two stay out of sight
    // although they are placed in the bar with the others.
    BitBtn_Edit_Order_Detial->hide();
    BitBtn_Import_Order_Detial->hide();
    QWidget* panel = DocumentPages::Button_Bar(
        this, QStringLiteral(" 进货单详情："),
        {BitBtn_Edit_Order_Detial, BitBtn_Import_Order_Detial, BitBtn_Delete_Order_Detial,
         BitBtn_Print_Order_Detial, BitBtn_Export_Order_Detial});
    f.setHint(BitBtn_Delete_Order_Detial, QStringLiteral("点击此按钮，删除当前选择进货商品记录。"));
    f.setHint(BitBtn_Print_Order_Detial, QStringLiteral("点击此按钮，打印当前商品进货记录。"));
    f.setHint(BitBtn_Export_Order_Detial, QStringLiteral("点击此按钮，导出当前商品进货记录。"));
    f.setHint(BitBtn_Edit_Order_Detial, QStringLiteral("点击此按钮，编辑/保存当前进货单记录。"));
    f.setHint(BitBtn_Import_Order_Detial, QStringLiteral("点击此按钮，导入商品进货记录。"));
    connect(BitBtn_Delete_Order_Detial, &QPushButton::clicked, this,
            &OrderListPage::BitBtn_Delete_Order_DetialClick);
    connect(BitBtn_Print_Order_Detial, &QPushButton::clicked, this, &OrderListPage::printDetail);
    // The export is handed the detail query itself, so it works from the current document's lines
    // and not from the list of documents.
    connect(BitBtn_Export_Order_Detial, &QPushButton::clicked, this, [this] { exportList(*m_detail); });
    return panel;
}

QWidget* OrderListPage::buildDetailTotals() {
    // Filled by detailOpened, so these follow the current document and are worked out again when
    // its lines are reloaded after a line is deleted.
    Edit_DETIAL_Quantity = Total_Box(this, "Edit_DETIAL_Quantity", 110);
    Edit_DETIAL_Total = Total_Box(this, "Edit_DETIAL_Total", 110);
    Edit_DETIAL_Avg_Cost_Price = Total_Box(this, "Edit_DETIAL_Avg_Cost_Price", 110);
    Edit_DETIAL_Records_Count = Total_Box(this, "Edit_DETIAL_Records_Count", 110);
    f.setHint(Edit_DETIAL_Quantity, QStringLiteral("此处显示当前选择进货单中的进货商品总数量。"));
    f.setHint(Edit_DETIAL_Total, QStringLiteral("此处显示当前选择进货单中的进货商品总金额。"));
    f.setHint(Edit_DETIAL_Avg_Cost_Price, QStringLiteral("此处显示当前选择进货单中的进货商品平均进价。"));
    f.setHint(Edit_DETIAL_Records_Count, QStringLiteral("此处显示当前选择进货单中的进货商品总记录数。"));
    return Totals_Row(this, "Panel8",
                      {{nullptr, u"总数量：", Edit_DETIAL_Quantity},
                       {nullptr, u"总金额：", Edit_DETIAL_Total},
                       {nullptr, u"平均进价：", Edit_DETIAL_Avg_Cost_Price},
                       {nullptr, u"总记录数：", Edit_DETIAL_Records_Count}});
}

void OrderListPage::buildMenus() {
    // The menu entries call the same methods as the buttons and the Delete key, so a deletion asks
    // its question and reloads its list in the same way from wherever it is started.
    PopupMenu_DBGrid_JIN_HUO_BIAO_GROUP =
        makeMenu("PopupMenu_DBGrid_JIN_HUO_BIAO_GROUP", DBGrid_JIN_HUO_BIAO_GROUP, *m_group,
                 {{"MenuItem_Find_Orders", u"查找", [this] { BitBtn_Find_OrderClick(); }},
                  {"MenuItem_Print_Order_Group", u"打印", [this] { printGroup(); }},
                  {"MenuItem_Delete_Order_Group", u"删除", [this] { BitBtn_Delete_Order_GroupClick(); }}},
                 "MenuItem_First_Order_Group", "MenuItem_Last_Order_Group");
    PopupMenu_DBGrid_JIN_HUO_BIAO_DETIAL =
        makeMenu("PopupMenu_DBGrid_JIN_HUO_BIAO_DETIAL", DBGrid_JIN_HUO_BIAO_DETAIL, *m_detail,
                 {{"MenuItem_Edit_Order_Detial", u"编辑", [] {}, false},
                  {"MenuItem_Print_Order_Detial", u"打印", [this] { printDetail(); }},
                  {"MenuItem_Delete_Order_Detail", u"删除", [this] { BitBtn_Delete_Order_DetialClick(); }}},
                 "MenuItem_First_Order_Detial", "MenuItem_Last_Order_Detial");
}

bool OrderListPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses matter here; returning false lets other events, such as painting and focus
    // changes, reach the widget as usual.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Delete in a grid removes what that grid lists: a whole document in the upper one, a single
    // line in the lower one. Arrow keys, for example, return false and still move the selection.
    if (watched == DBGrid_JIN_HUO_BIAO_GROUP || watched == DBGrid_JIN_HUO_BIAO_DETAIL) {
        if (key->key() != Qt::Key_Delete)
            return false;
        if (watched == DBGrid_JIN_HUO_BIAO_GROUP)
            BitBtn_Delete_Order_GroupClick();
        else
            BitBtn_Delete_Order_DetialClick();
        // Uses the key up, so the grid does not handle the same Delete press again.
        return true;
    }
    // Whatever is left comes from a filter input. The objects this page installs itself on are all
    // widgets, which the cast relies on; a plain QObject must not be watched without its own
    // branch above. inputKey's true ends the key press here, and false passes it on to the input.
    return f.TabSheet_Add->inputKey(key, static_cast<QWidget*>(watched));
}
