#include "merchandise/stocktake/StockSheetPage.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/GridHelpers.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

namespace {

template <class T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

struct GridColumn {
    const char* field;
    const char16_t* title;
    double share;  // of the grid's width
    Qt::Alignment alignment;
};

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

const GridColumn Group_Columns[] = {
    {"DAN_HAO", u"单号", 0.10, Qt::AlignCenter},      {"KU_CUN_SHU_LIANG", u"库存数量", 0.18, Right},
    {"PAN_DIAN_SHU_LIANG", u"盘点数量", 0.18, Right}, {"KU_CUN_CHA_E", u"盘存差额", 0.18, Right},
    {"CAO_ZUO_YUAN", u"操作员", 0.15, Left},          {"RI_QI", u"盘点日期", 0.15, Left},
};

const GridColumn Detail_Columns[] = {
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

template <std::size_t N>
void setupList(TableQuery& list, const GridColumn (&columns)[N]) {
    QStringList fields;
    for (const GridColumn& c : columns) {
        fields << QString::fromLatin1(c.field);
        list.setDisplayLabel(fields.last(), QString::fromUtf16(c.title));
        list.setAlignment(fields.last(), c.alignment);
    }
    list.setVisibleFields(fields);
}

// Every field hidden but the listed ones, in the order of the table, with their shares of the
// grid's width (never narrower than the title).
template <std::size_t N>
void layoutGrid(QTableView* grid, const TableQuery& list, const GridColumn (&columns)[N]) {
    if (!list.isOpen() || list.fieldCount() == 0)
        return;
    const int width = grid->viewport()->width();
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < list.fieldCount(); ++i)
        grid->setColumnHidden(i, !list.field(i).visible);
    for (const GridColumn& c : columns) {
        const int column = list.fieldIndex(QString::fromLatin1(c.field));
        if (column >= 0)
            grid->setColumnWidth(column, qMax(qRound(width * c.share), header->sectionSizeHint(column)));
    }
}

QLineEdit* totalBox(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(QStringLiteral("0.00"), parent), name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A row of captioned total boxes at the right.
QWidget* totalsRow(QWidget* parent, const char* name,
                   std::initializer_list<std::tuple<const char*, const char16_t*, QLineEdit*>> boxes) {
    auto* panel = named(new QWidget(parent), name);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch();
    for (const auto& [label, caption, box] : boxes) {
        auto* text = named(new QLabel(QString::fromUtf16(caption), panel), label);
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
    setupList(*m_group, Group_Columns);
    setupList(*m_detail, Detail_Columns);
    m_detail->setRowNumberField(QStringLiteral("ID"));
    DBGrid_PAN_DIAN_BIAO_GROUP =
        GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid_PAN_DIAN_BIAO_GROUP"), m_group);
    DBGrid_PAN_DIAN_BIAO_DETIAL =
        GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid_PAN_DIAN_BIAO_DETIAL"), m_detail);

    auto* groupPanel = new QWidget(this);
    auto* groupLayout = new QVBoxLayout(groupPanel);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(2);
    groupLayout->addWidget(buildGroupTotals());
    groupLayout->addWidget(DBGrid_PAN_DIAN_BIAO_GROUP, 1);
    auto* detailPanel = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(detailPanel);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(2);
    detailLayout->addWidget(buildDetailBar());
    detailLayout->addWidget(DBGrid_PAN_DIAN_BIAO_DETIAL, 1);
    detailLayout->addWidget(buildDetailTotals());
    auto* splitter = named(new QSplitter(Qt::Vertical, this), "Splitter1");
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
    for (auto [grid, list] :
         {std::pair{DBGrid_PAN_DIAN_BIAO_GROUP, m_group}, {DBGrid_PAN_DIAN_BIAO_DETIAL, m_detail}}) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, list,
                [list](const QModelIndex& current) { list->setCurrentRow(current.row()); });
        connect(list, &TableQuery::currentRowChanged, grid, [grid](int row) {
            if (row >= 0)
                grid->selectRow(row);
        });
    }
}

QWidget* StockSheetPage::buildFilters() {
    auto* panel = named(new QWidget(this), "Panel6");
    ComboBox_Select_Date = named(new QComboBox(panel), "ComboBox_Select_Date");
    DateEdit_Min = named(new QDateEdit(panel), "DateEdit_Min");
    DateEdit_Max = named(new QDateEdit(panel), "DateEdit_Max");
    for (QDateEdit* e : {DateEdit_Min, DateEdit_Max})
        DatePresetInputs::Setup_Date_Edit(e);
    DatePresetInputs::Fill(ComboBox_Select_Date, DateRangePresets::ThisMonth);
    DatePresetInputs::Apply(DateRangePresets::ThisMonth, DateEdit_Min, DateEdit_Max);
    DatePresetInputs::Connect(ComboBox_Select_Date, DateEdit_Min, DateEdit_Max);
    ComboBox_Select_Person = named(new QComboBox(panel), "ComboBox_Select_Person");
    ComboBox_Select_Person->setEditable(true);
    ComboBox_Select_Person->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Select_Person->setMinimumContentsLength(8);
    ComboBox_Select_Person->addItem(QStringLiteral("所有员工"));
    BitBtn_Search = button(panel, "BitBtn_Search", QStringLiteral("查询"));
    BitBtn_Find_Order = button(panel, "BitBtn_Find_Order", QStringLiteral("查找"));
    BitBtn_Print_Order_Group = button(panel, "BitBtn_Print_Order_Group", QStringLiteral("打印"));
    BitBtn_Delete_Order_Group = button(panel, "BitBtn_Delete_Order_Group", QStringLiteral("删除"));
    BitBtn_Export_Order_Group = button(panel, "BitBtn_Export_Order_Group", QStringLiteral("导出"));
    BitBtn_Import_Order_Group = button(panel, "BitBtn_Import_Order_Group", QStringLiteral("导入"));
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
        auto* label = named(new QLabel(QString::fromUtf16(caption), panel), name);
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
    Edit_GROUP_Records_Count = totalBox(this, "Edit_GROUP_Records_Count");
    Edit_KU_CUN_SHU_LIANG1 = totalBox(this, "Edit_KU_CUN_SHU_LIANG1");
    Edit_PAN_DIAN_SHU_LIANG1 = totalBox(this, "Edit_PAN_DIAN_SHU_LIANG1");
    Edit_PAN_CUN_CHA_E1 = totalBox(this, "Edit_PAN_CUN_CHA_E1");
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
    auto* panel = named(new QWidget(this), "Panel5");
    BitBtn_Delete_Order_Detial = button(panel, "BitBtn_Delete_Order_Detial", QStringLiteral("删除"));
    BitBtn_Print_Order_Detial = button(panel, "BitBtn_Print_Order_Detial", QStringLiteral("打印"));
    BitBtn_Update_Orders = button(panel, "BitBtn_Update_Orders", QStringLiteral("更新"));
    BitBtn_Export_Order_Detial = button(panel, "BitBtn_Export_Order_Detial", QStringLiteral("导出"));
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
    Edit_DETIAL_Records_Count = totalBox(this, "Edit_DETIAL_Records_Count");
    Edit_KU_CUN_SHU_LIANG2 = totalBox(this, "Edit_KU_CUN_SHU_LIANG2");
    Edit_PAN_DIAN_SHU_LIANG2 = totalBox(this, "Edit_PAN_DIAN_SHU_LIANG2");
    Edit_PAN_CUN_CHA_E2 = totalBox(this, "Edit_PAN_CUN_CHA_E2");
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
        auto* a = named(new QAction(caption, menu), name);
        menu->addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    QMenu* group = PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP =
        named(new QMenu(this), "PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP");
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
        named(new QMenu(this), "PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL");
    item(detail, "MenuItem_Export_Detial", QStringLiteral("导出"), [this] { exportList(*m_detail); });
    item(detail, "MenuItem_Print_Order_Detial", QStringLiteral("打印"), [this] { printDetail(); });
    item(detail, "MenuItem_Delete_Order_Detail", QStringLiteral("删除"),
         [this] { BitBtn_Delete_Order_DetialClick(); });
    detail->addSeparator();
    item(detail, "MenuItem_First_Order_Detial", QStringLiteral("最前"),
         [this] { GridHelpers::Dataset_First(DBGrid_PAN_DIAN_BIAO_DETIAL); });
    item(detail, "MenuItem_Last_Order_Detial", QStringLiteral("最后"),
         [this] { GridHelpers::Dataset_Last(DBGrid_PAN_DIAN_BIAO_DETIAL); });
    for (auto [grid, menu, list] : {std::tuple{DBGrid_PAN_DIAN_BIAO_GROUP, group, m_group},
                                    std::tuple{DBGrid_PAN_DIAN_BIAO_DETIAL, detail, m_detail}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A grid has its menu only while it has rows.
        connect(grid, &QWidget::customContextMenuRequested, this, [grid, menu, list](const QPoint& at) {
            if (list->rowCount() > 0)
                menu->popup(grid->viewport()->mapToGlobal(at));
        });
    }
}

void StockSheetPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_filterLayout->setDirection(width() < 1000 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    Layout_Group_Grid_Columns();
    Layout_Detail_Grid_Columns();
}

void StockSheetPage::Layout_Group_Grid_Columns() {
    layoutGrid(DBGrid_PAN_DIAN_BIAO_GROUP, *m_group, Group_Columns);
}

void StockSheetPage::Layout_Detail_Grid_Columns() {
    layoutGrid(DBGrid_PAN_DIAN_BIAO_DETIAL, *m_detail, Detail_Columns);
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
