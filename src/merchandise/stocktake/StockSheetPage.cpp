#include "merchandise/stocktake/StockSheetPage.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FormControls.h"
#include "core/windows/GridHelpers.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

using namespace FormControls;

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

const ListGridColumn Group_Columns[] = {
    {"DAN_HAO", u"单号", 0.10, Qt::AlignCenter},      {"KU_CUN_SHU_LIANG", u"库存数量", 0.18, Right},
    {"PAN_DIAN_SHU_LIANG", u"盘点数量", 0.18, Right}, {"KU_CUN_CHA_E", u"盘存差额", 0.18, Right},
    {"CAO_ZUO_YUAN", u"操作员", 0.15, Left},          {"RI_QI", u"盘点日期", 0.15, Left},
};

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

// A row of captioned total boxes at the right.
QWidget* totalsRow(QWidget* parent, const char* name,
                   std::initializer_list<std::tuple<const char*, const char16_t*, QLineEdit*>> boxes) {
    auto* panel = Named(new QWidget(parent), name);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch();
    for (const auto& [label, caption, box] : boxes) {
        auto* text = Named(new QLabel(QString::fromUtf16(caption), panel), label);
        text->setBuddy(box);
        l->addWidget(text);
        l->addWidget(box);
    }
    return panel;
}

}  // namespace

StockSheetPage::StockSheetPage(Tform_stock_taking& form)
    : f(form),
      m_group(new TableQuery(form.context().db(), QStringLiteral("PAN_DIAN_BIAO"), this)),
      m_detail(new TableQuery(form.context().db(), QStringLiteral("PAN_DIAN_BIAO"), this)) {
    setObjectName(QStringLiteral("TabSheet_List"));
    m_group->setObjectName(QStringLiteral("ZQuery_PAN_DIAN_BIAO_GROUP"));
    m_detail->setObjectName(QStringLiteral("ZQuery_PAN_DIAN_BIAO_DETIAL"));
    ListGrid::Setup_Columns(*m_group, Group_Columns);
    ListGrid::Setup_Columns(*m_detail, Detail_Columns);
    m_detail->setRowNumberField(QStringLiteral("ID"));
    DBGrid_PAN_DIAN_BIAO_GROUP =
        ListGrid::Make_Grid(this, QStringLiteral("DBGrid_PAN_DIAN_BIAO_GROUP"), *m_group);
    DBGrid_PAN_DIAN_BIAO_DETIAL =
        ListGrid::Make_Grid(this, QStringLiteral("DBGrid_PAN_DIAN_BIAO_DETIAL"), *m_detail);

    QWidget* groupPanel = ListGrid::Stacked_Pane(this, {buildGroupTotals(), DBGrid_PAN_DIAN_BIAO_GROUP},
                                                 DBGrid_PAN_DIAN_BIAO_GROUP);
    QWidget* detailPanel =
        ListGrid::Stacked_Pane(this, {buildDetailBar(), DBGrid_PAN_DIAN_BIAO_DETIAL, buildDetailTotals()},
                               DBGrid_PAN_DIAN_BIAO_DETIAL);
    auto* splitter = Named(new QSplitter(Qt::Vertical, this), "Splitter1");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(groupPanel);
    splitter->addWidget(detailPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(buildFilters());
    layout->addWidget(splitter, 1);
    buildMenus();

    connect(m_group, &TableQuery::opened, this, &StockSheetPage::groupOpened);
    connect(m_group, &TableQuery::currentRowChanged, this,
            &StockSheetPage::Datasource_PAN_DIAN_BIAO_GROUPDataChange);
    connect(m_detail, &TableQuery::opened, this, &StockSheetPage::detailOpened);
    connect(m_detail, &TableQuery::currentRowChanged, this,
            &StockSheetPage::Datasource_PAN_DIAN_BIAO_DETIALDataChange);
}

QWidget* StockSheetPage::buildFilters() {
    auto* panel = Named(new QWidget(this), "Panel6");
    ComboBox_Select_Date = Named(new QComboBox(panel), "ComboBox_Select_Date");
    DateEdit_Min = Named(new QDateEdit(panel), "DateEdit_Min");
    DateEdit_Max = Named(new QDateEdit(panel), "DateEdit_Max");
    for (QDateEdit* e : {DateEdit_Min, DateEdit_Max})
        DatePresetInputs::Setup_Date_Edit(e);
    DatePresetInputs::Fill(ComboBox_Select_Date, DateRangePresets::ThisMonth);
    DatePresetInputs::Apply(DateRangePresets::ThisMonth, DateEdit_Min, DateEdit_Max);
    DatePresetInputs::Connect(ComboBox_Select_Date, DateEdit_Min, DateEdit_Max);
    ComboBox_Select_Person = Named(new QComboBox(panel), "ComboBox_Select_Person");
    ComboBox_Select_Person->setEditable(true);
    ComboBox_Select_Person->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Select_Person->setMinimumContentsLength(8);
    ComboBox_Select_Person->addItem(QStringLiteral("所有员工"));
    BitBtn_Search = Button(panel, "BitBtn_Search", QStringLiteral("查询"));
    BitBtn_Find_Order = Button(panel, "BitBtn_Find_Order", QStringLiteral("查找"));
    BitBtn_Print_Order_Group = Button(panel, "BitBtn_Print_Order_Group", QStringLiteral("打印"));
    BitBtn_Delete_Order_Group = Button(panel, "BitBtn_Delete_Order_Group", QStringLiteral("删除"));
    BitBtn_Export_Order_Group = Button(panel, "BitBtn_Export_Order_Group", QStringLiteral("导出"));
    BitBtn_Import_Order_Group = Button(panel, "BitBtn_Import_Order_Group", QStringLiteral("导入"));
    BitBtn_Import_Order_Group->hide();

    // The buttons beside the filters, or under them on a narrow screen (resizeEvent).
    m_filterLayout = new QBoxLayout(QBoxLayout::LeftToRight, panel);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    auto* l = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    m_filterLayout->addLayout(l, 1);
    m_filterLayout->addLayout(buttons);
    const std::tuple<const char*, const char16_t*, QWidget*> inputs[] = {
        {"Label21", u"日期：", ComboBox_Select_Date},
        {"Label9", u"从", DateEdit_Min},
        {"Label10", u"到", DateEdit_Max},
        {"Label11", u"操作员：", ComboBox_Select_Person}};
    for (const auto& [name, caption, input] : inputs) {
        auto* label = Named(new QLabel(QString::fromUtf16(caption), panel), name);
        label->setBuddy(input);
        l->addWidget(label);
        l->addWidget(input, input == ComboBox_Select_Person ? 1 : 0);
    }
    buttons->addStretch();
    for (QPushButton* b : {BitBtn_Search, BitBtn_Find_Order, BitBtn_Print_Order_Group,
                           BitBtn_Delete_Order_Group, BitBtn_Export_Order_Group, BitBtn_Import_Order_Group})
        buttons->addWidget(b);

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

    connect(BitBtn_Search, &QPushButton::clicked, this, &StockSheetPage::BitBtn_SearchClick);
    connect(BitBtn_Find_Order, &QPushButton::clicked, this, &StockSheetPage::BitBtn_Find_OrderClick);
    connect(BitBtn_Print_Order_Group, &QPushButton::clicked, this, &StockSheetPage::printGroup);
    connect(BitBtn_Delete_Order_Group, &QPushButton::clicked, this,
            &StockSheetPage::BitBtn_Delete_Order_GroupClick);
    connect(BitBtn_Export_Order_Group, &QPushButton::clicked, this, [this] { exportList(*m_group); });
    return panel;
}

QWidget* StockSheetPage::buildGroupTotals() {
    Edit_GROUP_Records_Count = Total_Box(this, "Edit_GROUP_Records_Count", 110);
    Edit_KU_CUN_SHU_LIANG1 = Total_Box(this, "Edit_KU_CUN_SHU_LIANG1", 110);
    Edit_PAN_DIAN_SHU_LIANG1 = Total_Box(this, "Edit_PAN_DIAN_SHU_LIANG1", 110);
    Edit_PAN_CUN_CHA_E1 = Total_Box(this, "Edit_PAN_CUN_CHA_E1", 110);
    f.setHint(Edit_GROUP_Records_Count, QStringLiteral("此处显示盘点汇总记录数。"));
    f.setHint(Edit_KU_CUN_SHU_LIANG1, QStringLiteral("此处显示总库存数量。"));
    f.setHint(Edit_PAN_DIAN_SHU_LIANG1, QStringLiteral("此处显示总盘点数量。"));
    f.setHint(Edit_PAN_CUN_CHA_E1, QStringLiteral("此处显示总盘存差额。"));
    return totalsRow(this, "Panel7",
                     {{"Label18", u"总记录数：", Edit_GROUP_Records_Count},
                      {"Label_KU_CUN_SHU_LIANG1", u"总库存数量：", Edit_KU_CUN_SHU_LIANG1},
                      {"Label_PAN_DIAN_SHU_LIANG1", u"总盘点数量：", Edit_PAN_DIAN_SHU_LIANG1},
                      {"Label_PAN_CUN_CHA_E1", u"总盘存差额：", Edit_PAN_CUN_CHA_E1}});
}

QWidget* StockSheetPage::buildDetailBar() {
    auto* panel = Named(new QWidget(this), "Panel5");
    BitBtn_Delete_Order_Detial = Button(panel, "BitBtn_Delete_Order_Detial", QStringLiteral("删除"));
    BitBtn_Print_Order_Detial = Button(panel, "BitBtn_Print_Order_Detial", QStringLiteral("打印"));
    BitBtn_Update_Orders = Button(panel, "BitBtn_Update_Orders", QStringLiteral("更新"));
    BitBtn_Export_Order_Detial = Button(panel, "BitBtn_Export_Order_Detial", QStringLiteral("导出"));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral(" 盘点单详情："), panel));
    l->addStretch();
    for (QPushButton* b : {BitBtn_Delete_Order_Detial, BitBtn_Print_Order_Detial, BitBtn_Update_Orders,
                           BitBtn_Export_Order_Detial})
        l->addWidget(b);
    f.setHint(BitBtn_Delete_Order_Detial, QStringLiteral("点击此按钮删除记录。"));
    f.setHint(BitBtn_Print_Order_Detial, QStringLiteral("点击此按钮打印盘点记录。"));
    f.setHint(BitBtn_Update_Orders, QStringLiteral("点击此按钮更新商品库存为盘点数字。"));
    f.setHint(BitBtn_Export_Order_Detial, QStringLiteral("点击此按钮导出盘点记录。"));
    connect(BitBtn_Delete_Order_Detial, &QPushButton::clicked, this,
            &StockSheetPage::BitBtn_Delete_Order_DetialClick);
    connect(BitBtn_Print_Order_Detial, &QPushButton::clicked, this, &StockSheetPage::printDetail);
    connect(BitBtn_Update_Orders, &QPushButton::clicked, this, &StockSheetPage::BitBtn_Update_OrdersClick);
    connect(BitBtn_Export_Order_Detial, &QPushButton::clicked, this, [this] { exportList(*m_detail); });
    return panel;
}

QWidget* StockSheetPage::buildDetailTotals() {
    Edit_DETIAL_Records_Count = Total_Box(this, "Edit_DETIAL_Records_Count", 110);
    Edit_KU_CUN_SHU_LIANG2 = Total_Box(this, "Edit_KU_CUN_SHU_LIANG2", 110);
    Edit_PAN_DIAN_SHU_LIANG2 = Total_Box(this, "Edit_PAN_DIAN_SHU_LIANG2", 110);
    Edit_PAN_CUN_CHA_E2 = Total_Box(this, "Edit_PAN_CUN_CHA_E2", 110);
    f.setHint(Edit_DETIAL_Records_Count, QStringLiteral("此处显示盘点记录数。"));
    f.setHint(Edit_KU_CUN_SHU_LIANG2, QStringLiteral("此处显示库存商品总数量。"));
    f.setHint(Edit_PAN_DIAN_SHU_LIANG2, QStringLiteral("此处显示盘点商品总数量。"));
    f.setHint(Edit_PAN_CUN_CHA_E2, QStringLiteral("此处显示盘存差额数量。"));
    return totalsRow(this, "Panel8",
                     {{"Label20", u"总记录数：", Edit_DETIAL_Records_Count},
                      {"Label_KU_CUN_SHU_LIANG2", u"库存数量：", Edit_KU_CUN_SHU_LIANG2},
                      {"Label_PAN_DIAN_SHU_LIANG2", u"盘点数量：", Edit_PAN_DIAN_SHU_LIANG2},
                      {"Label_PAN_CUN_CHA_E2", u"盘存差额：", Edit_PAN_CUN_CHA_E2}});
}

void StockSheetPage::buildMenus() {
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             const std::function<void()>& run) {
        auto* a = Named(new QAction(caption, menu), name);
        menu->addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    QMenu* group = PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP =
        Named(new QMenu(this), "PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP");
    item(group, "MenuItem_Find_Orders", QStringLiteral("查找"), [this] { BitBtn_Find_OrderClick(); });
    item(group, "MenuItem_Export_Group", QStringLiteral("导出"), [this] { exportList(*m_group); });
    item(group, "MenuItem_Print_Order_Group", QStringLiteral("打印"), [this] { printGroup(); });
    item(group, "MenuItem_Delete_Order_Group", QStringLiteral("删除"),
         [this] { BitBtn_Delete_Order_GroupClick(); });
    group->addSeparator();
    item(group, "MenuItem_First_Order_Group", QStringLiteral("最前"),
         [this] { GridHelpers::Dataset_First(DBGrid_PAN_DIAN_BIAO_GROUP); });
    item(group, "MenuItem_Last_Order_Group", QStringLiteral("最后"),
         [this] { GridHelpers::Dataset_Last(DBGrid_PAN_DIAN_BIAO_GROUP); });
    QMenu* detail = PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL =
        Named(new QMenu(this), "PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL");
    item(detail, "MenuItem_Export_Detial", QStringLiteral("导出"), [this] { exportList(*m_detail); });
    item(detail, "MenuItem_Print_Order_Detial", QStringLiteral("打印"), [this] { printDetail(); });
    item(detail, "MenuItem_Delete_Order_Detail", QStringLiteral("删除"),
         [this] { BitBtn_Delete_Order_DetialClick(); });
    detail->addSeparator();
    item(detail, "MenuItem_First_Order_Detial", QStringLiteral("最前"),
         [this] { GridHelpers::Dataset_First(DBGrid_PAN_DIAN_BIAO_DETIAL); });
    item(detail, "MenuItem_Last_Order_Detial", QStringLiteral("最后"),
         [this] { GridHelpers::Dataset_Last(DBGrid_PAN_DIAN_BIAO_DETIAL); });
    ListGrid::Attach_Menu(DBGrid_PAN_DIAN_BIAO_GROUP, group, *m_group);
    ListGrid::Attach_Menu(DBGrid_PAN_DIAN_BIAO_DETIAL, detail, *m_detail);
}

void StockSheetPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_filterLayout->setDirection(width() < 1000 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    Layout_Group_Grid_Columns();
    Layout_Detail_Grid_Columns();
}

void StockSheetPage::Layout_Group_Grid_Columns() {
    ListGrid::Layout_Columns(DBGrid_PAN_DIAN_BIAO_GROUP, *m_group, Group_Columns);
}

void StockSheetPage::Layout_Detail_Grid_Columns() {
    ListGrid::Layout_Columns(DBGrid_PAN_DIAN_BIAO_DETIAL, *m_detail, Detail_Columns);
}

bool StockSheetPage::guarded(const QString& failed, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        f.context().prompts().message(failed + u'\n' + Engine_Error_Text(e), QStringLiteral("错误"));
        return false;
    }
}
