/*
 * Shows three linked lists of customer debts and turns clicks, keys and menu items into calls on
 * DebtAccounts. A search runs the summary; whenever a list opens, its signal refreshes that list's
 * total box and column widths, and the summary's current row fills the customer's name and
 * balance. Grids and lists keep their current rows in step, so the repayment command acts on the
 * debtor highlighted. The printouts take their totals and the customer's name from the boxes on
 * screen, not from a second calculation.
 */
#include "members/debts/TForm_debts.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/lists/ListCommands.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/report/Report.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/GridHelpers.h"
#include "members/debts/DebtAccounts.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

namespace {

// The field behind the current debt box. The column tables below spell the same name as a literal,
// so a renamed field has to change in both places.
const QString Amount = QStringLiteral("ZONG_JIN_E");

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// Shares of the window's client width.
const ListGridColumn Group_Columns[] = {
    {"KE_HU_XING_MING", u"客户姓名", 0.32, Left},
    {"LIAN_XI_DIAN_HUA", u"联系电话", 0.32, Left},
    {"ZONG_JIN_E", u"欠款金额", 0.3, Right},
};

// Shared by the debts and the repayments grid, so both lists have to deliver these five fields.
// The shares add up to 0.95; in a window 1000 pixels wide the address column takes 320.
const ListGridColumn Detail_Columns[] = {
    {"KE_HU_XING_MING", u"客户姓名", 0.15, Left},
    {"LIAN_XI_DIAN_HUA", u"联系电话", 0.2, Left},
    {"LIAN_XI_DI_ZHI", u"联系地址", 0.32, Left},
    {"ZONG_JIN_E", u"金额", 0.1, Right},
    {"SHI_JIAN", u"时间", 0.18, Left},
};

QString moneyText(Money m) {
    return m.toString(2);
}

}  // namespace

// Builds the lists, the grids, the bars and the menus in that order, because the later steps use
// pointers set by the earlier ones. No search runs here; the first one waits for the first show.
TForm_debts::TForm_debts(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_accounts(new DebtAccounts(context.db(), this)) {
    setObjectName(QStringLiteral("Form_debts"));
    setWindowTitle(QStringLiteral("应收账款"));
    ListGrid::Setup_Columns(m_accounts->ZQuery_Debt_Group(), Group_Columns);
    ListGrid::Setup_Columns(m_accounts->ZQuery_Debt_Detail(), Detail_Columns);
    ListGrid::Setup_Columns(m_accounts->ZQuery_Pay_Detail(), Detail_Columns);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    DBGrid_Debt_Group = buildGrid("DBGrid_Debt_Group", m_accounts->ZQuery_Debt_Group());
    DBGrid_Debt_Detail = buildGrid("DBGrid_Debt_Detail", m_accounts->ZQuery_Debt_Detail());
    DBGrid_Pay_Detail = buildGrid("DBGrid_Pay_Detail", m_accounts->ZQuery_Pay_Detail());
    // The repayments grid is left out because it sits below the splitter and stays in view with
    // either tab. The pair named in the first element fixes the type for the second, which is a
    // plain braced list.
    for (auto [sheet, grid] : {std::pair{TabSheet1, DBGrid_Debt_Group}, {TabSheet2, DBGrid_Debt_Detail}}) {
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
    }
    PageControl1->addTab(TabSheet1, QStringLiteral("欠款汇总"));
    PageControl1->addTab(TabSheet2, QStringLiteral("欠款明细"));

    // Below the splitter: the repayments with the summary's total at the right.
    auto* payPanel = new QWidget;
    payPanel->setObjectName(QStringLiteral("Panel_Pay_Detail"));
    auto* payBar = new QHBoxLayout;
    payBar->addWidget(new QLabel(QStringLiteral("还款明细列表：")));
    payBar->addStretch();
    Label_total_Debt = new QLabel(QStringLiteral("应收总金额："));
    Label_total_Debt->setObjectName(QStringLiteral("Label_total_Debt"));
    Edit_Total_Debt = totalBox("Edit_Total_Debt");
    payBar->addWidget(Label_total_Debt);
    payBar->addWidget(Edit_Total_Debt);
    auto* payLayout = new QVBoxLayout(payPanel);
    payLayout->setContentsMargins(0, 2, 0, 0);
    payLayout->addLayout(payBar);
    payLayout->addWidget(DBGrid_Pay_Detail, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(PageControl1);
    splitter->addWidget(payPanel);
    // The tabs weigh more than the repayments when height is shared out. Qt multiplies a factor by
    // the widget's initial size, so 3 and 2 do not give an exact 3:2 split.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildTopBar());
    layout->addWidget(splitter, 1);
    // Has to come before the menus: buildBottomBar creates BitBtn_Pay_Debts, which the summary's
    // menu item clicks.
    layout->addWidget(buildBottomBar());

    // The summary's menu separates the repayment from the list commands, not export from print.
    QMenu* groupMenu = buildMenu("PopupMenu_Debt_Group", List::Debt_Group, DBGrid_Debt_Group, false);
    QAction* pay = new QAction(QStringLiteral("现在还款"), groupMenu);
    pay->setObjectName(QStringLiteral("MenuItem_Pay_Debts"));
    // Goes through the button, so that there is one handler for both and a disabled button blocks
    // the menu item too.
    connect(pay, &QAction::triggered, BitBtn_Pay_Debts, &QPushButton::click);
    // The menu holds export and print at this point. Inserting before index 0 gives pay, export,
    // print; the separator then goes before index 1, giving pay, separator, export, print.
    groupMenu->insertAction(groupMenu->actions().value(0), pay);
    groupMenu->insertSeparator(groupMenu->actions().value(1));
    buildMenu("PopupMenu_Debt_Detail", List::Debt_Detail, DBGrid_Debt_Detail);
    buildMenu("PopupMenu_Pay_Detail", List::Pay_Detail, DBGrid_Pay_Detail);

    TableQuery& group = m_accounts->ZQuery_Debt_Group();
    connect(&group, &TableQuery::currentRowChanged, this, &TForm_debts::Datasource_Debt_GroupDataChange);
    // `list` is captured by value because the loop variable is gone by the time the signal
    // arrives.
    for (List list : {List::Debt_Group, List::Debt_Detail, List::Pay_Detail})
        connect(&query(list), &TableQuery::opened, this, [this, list] { listOpened(list); });
    // The details already follow the summary's current row, so a double click only has to turn the
    // page, and another one turns it back.
    connect(DBGrid_Debt_Group, &QTableView::doubleClicked, this,
            [this] { PageControl1->setCurrentWidget(TabSheet2); });
    connect(DBGrid_Debt_Detail, &QTableView::doubleClicked, this,
            [this] { PageControl1->setCurrentWidget(TabSheet1); });

    // Installed on the application so that keys pressed in any child widget are seen. It comes
    // last because FormKeyDown reads button pointers that have no value until the bars are built.
    qApp->installEventFilter(this);
}

// The filter is taken out while the object is still whole; m_keyPreview, which eventFilter uses,
// is destroyed right after this body.
TForm_debts::~TForm_debts() {
    qApp->removeEventFilter(this);
}

QWidget* TForm_debts::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Top"));
    ComboBox_Date = new QComboBox(bar);
    ComboBox_Date->setObjectName(QStringLiteral("ComboBox_Date"));
    DateEdit_Min = new QDateEdit(bar);
    DateEdit_Min->setObjectName(QStringLiteral("DateEdit_Min"));
    DateEdit_Max = new QDateEdit(bar);
    DateEdit_Max->setObjectName(QStringLiteral("DateEdit_Max"));
    DatePresetInputs::Setup_Date_Edit(DateEdit_Min);
    DatePresetInputs::Setup_Date_Edit(DateEdit_Max);
    DatePresetInputs::Connect(ComboBox_Date, DateEdit_Min, DateEdit_Max);
    auto button = [bar](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn_Search = button("BitBtn_Search", QStringLiteral("查询(F1)"));
    BitBtn_Close = button("BitBtn_Close", QStringLiteral("关闭(Esc)"));
    // Present in the layout, without commands; the lists' menus print and export.
    QPushButton* exportButton = button("BitBtn_Export", QStringLiteral("导出"));
    QPushButton* printButton = button("BitBtn_Print", QStringLiteral("打印"));
    // An explicit hide() outlasts the showing of the parent bar, and a hidden widget takes no room
    // in the layout.
    exportButton->hide();
    printButton->hide();
    connect(BitBtn_Search, &QPushButton::clicked, this, &TForm_debts::BitBtn_SearchClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);

    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("日期："), bar));
    l->addWidget(ComboBox_Date);
    l->addWidget(new QLabel(QStringLiteral("从"), bar));
    l->addWidget(DateEdit_Min);
    l->addWidget(new QLabel(QStringLiteral("到"), bar));
    l->addWidget(DateEdit_Max);
    l->addWidget(BitBtn_Search);
    l->addStretch();
    l->addWidget(exportButton);
    l->addWidget(printButton);
    l->addWidget(BitBtn_Close);
    return bar;
}

QWidget* TForm_debts::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    // totalBox makes the window the parent; adding the box to this layout later hands it to the
    // bar. The name is text, so it gets left alignment and a wider limit than the 160 pixels of
    // the amounts.
    Edit_Name = totalBox("Edit_Name");
    Edit_Name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Edit_Name->setMaximumWidth(240);
    Edit_Total_Debts = totalBox("Edit_Total_Debts");
    Edit_Pay_Debts = totalBox("Edit_Pay_Debts");
    Edit_Current_Debts = totalBox("Edit_Current_Debts");
    // This label and the next are kept as members because the printouts put their text in front of
    // the totals.
    Label_Total_Debts = new QLabel(QStringLiteral("总欠款金额："), bar);
    Label_Total_Debts->setObjectName(QStringLiteral("Label_Total_Debts"));
    Label_Pay_Debts = new QLabel(QStringLiteral("总还款金额："), bar);
    Label_Pay_Debts->setObjectName(QStringLiteral("Label_Pay_Debts"));
    l->addWidget(new QLabel(QStringLiteral("客户姓名："), bar));
    l->addWidget(Edit_Name, 2);
    l->addWidget(Label_Total_Debts);
    l->addWidget(Edit_Total_Debts, 1);
    l->addWidget(Label_Pay_Debts);
    l->addWidget(Edit_Pay_Debts, 1);
    l->addWidget(new QLabel(QStringLiteral("当前欠款："), bar));
    l->addWidget(Edit_Current_Debts, 1);
    l->addStretch();
    BitBtn_Pay_Debts = new QPushButton(QStringLiteral("现在还款(F2)"), bar);
    BitBtn_Pay_Debts->setObjectName(QStringLiteral("BitBtn_Pay_Debts"));
    BitBtn_Pay_Debts->setAutoDefault(false);
    connect(BitBtn_Pay_Debts, &QPushButton::clicked, this, &TForm_debts::BitBtn_Pay_DebtsClick);
    l->addWidget(BitBtn_Pay_Debts);
    // These three show zero until a list opens or a debtor becomes current; the name and the
    // summary's total start out empty.
    for (QLineEdit* e : {Edit_Total_Debts, Edit_Pay_Debts, Edit_Current_Debts})
        e->setText(moneyText(Money()));
    return bar;
}

// A read-only box in the colour of a button face.
QLineEdit* TForm_debts::totalBox(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(64);
    e->setMaximumWidth(160);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    e->setPalette(p);
    return e;
}

// Two connections keep the list's current row and the grid's in step, whichever moves first. The
// row comparison ends the echo: when the user goes from row 2 to row 5, the list is set to 5, and
// its signal finds the grid already on 5 and does nothing. A negative row, meaning no current row,
// is not pushed to the grid.
QTableView* TForm_debts::buildGrid(const char* name, TableQuery& list) {
    QTableView* grid = GridHelpers::Make_List_Grid(this, QString::fromLatin1(name), &list);
    connect(&list, &TableQuery::currentRowChanged, grid, [grid](int row) {
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
    // This is tied to the selection model of the model set now. Giving the grid another model
    // later would replace the selection model, and the connection would have to be made again.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &list,
            [&list](const QModelIndex& current) { list.setCurrentRow(current.row()); });
    return grid;
}

// "导出数据", separator (when `separated`), "打印报表" on a list's grid.
QMenu* TForm_debts::buildMenu(const char* name, List list, QTableView* grid, bool separated) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    // Keeps what follows the prefix: PopupMenu_Debt_Group leaves _Debt_Group, and the export item
    // becomes MenuItem_Export_Debt_Group. A name therefore has to begin with PopupMenu.
    const QString suffix = QString::fromLatin1(name).mid(int(qstrlen("PopupMenu")));
    QAction* exportItem = menu->addAction(QStringLiteral("导出数据"));
    exportItem->setObjectName(QStringLiteral("MenuItem_Export") + suffix);
    connect(exportItem, &QAction::triggered, this, [this, list] { exportList(list); });
    if (separated)
        menu->addSeparator();
    QAction* printItem = menu->addAction(QStringLiteral("打印报表"));
    printItem->setObjectName(QStringLiteral("MenuItem_Print") + suffix);
    connect(printItem, &QAction::triggered, this, [this, list] { printList(list); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this grid the position arrives in viewport coordinates, so the
    // viewport does the mapping; mapping from the grid itself would be off by the headers.
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    return menu;
}

TableQuery& TForm_debts::query(List list) {
    switch (list) {
        case List::Debt_Group:
            return m_accounts->ZQuery_Debt_Group();
        case List::Debt_Detail:
            return m_accounts->ZQuery_Debt_Detail();
        case List::Pay_Detail:
            break;
    }
    return m_accounts->ZQuery_Pay_Detail();
}

void TForm_debts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show: a window brought forward again keeps its inputs.
    if (!m_shown) {
        // Set before the call, so that a show event arriving while FormShow runs cannot start it a
        // second time.
        m_shown = true;
        FormShow();
    }
}

void TForm_debts::FormShow() {
    PageControl1->setCurrentWidget(TabSheet1);
    DatePresetInputs::Fill(ComboBox_Date, DateRangePresets::All);
    // The search reads the two date edits and not the preset box, so both are set to the bounds
    // that go with the preset chosen above.
    DateEdit_Min->setDate(DateRangePresets::Min_Date());
    DateEdit_Max->setDate(DateRangePresets::Max_Date());
    // click() runs the search before it returns, so the focus goes to the grid after the summary
    // has been run.
    BitBtn_Search->click();
    DBGrid_Debt_Group->setFocus();
}

void TForm_debts::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout_Debt_Group_Grid_Columns();
    Layout_Debt_Detail_Grid_Columns(DBGrid_Debt_Detail);
    Layout_Debt_Detail_Grid_Columns(DBGrid_Pay_Detail);
}

bool TForm_debts::eventFilter(QObject* watched, QEvent* event) {
    return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
}

// Turns a shortcut into a click on its button, so that keys obey the button's state. False means
// the key was not used: another key, or a button hidden or disabled. isVisible() also takes the
// ancestors into account, so F2 does nothing while the whole window is hidden.
bool TForm_debts::FormKeyDown(int key) {
    QPushButton* button = nullptr;
    if (key == Qt::Key_F1)
        button = BitBtn_Search;
    else if (key == Qt::Key_F2)
        button = BitBtn_Pay_Debts;
    else if (key == Qt::Key_Escape)
        button = BitBtn_Close;
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Nothing is refreshed here: the lists report back through their opened and currentRowChanged
// signals.
void TForm_debts::BitBtn_SearchClick() {
    m_accounts->search(DateEdit_Min->date(), DateEdit_Max->date());
}

// The button, F2 and the menu item all end here. The operator code is read from the session at the
// click, so the repayment carries the user of that moment.
void TForm_debts::BitBtn_Pay_DebtsClick() {
    m_accounts->Pay_Debts(m_context.prompts(), m_context.session().Current_User_Code);
}

// Without an open summary and a current row there is nothing to read, and both boxes keep their
// text. The balance is shown with its sign, negative for a debt.
void TForm_debts::Datasource_Debt_GroupDataChange() {
    const TableQuery& group = m_accounts->ZQuery_Debt_Group();
    if (!group.isOpen() || group.currentRow() < 0)
        return;
    Edit_Name->setText(group.currentValue(QStringLiteral("KE_HU_XING_MING")).toString());
    Edit_Current_Debts->setText(moneyText(group.currentValue(Amount).value<Money>()));
}

void TForm_debts::listOpened(List list) {
    // Summed over the rows of the list that has just opened, with their signs. Debts of -80 and
    // -20 give -100.00 and a repayment of 30 gives 30.00, while the current debt box, fed by the
    // summary row, shows -70.00 for the same customer and range.
    const QString total = moneyText(DebtAccounts::Amount_Total(query(list)));
    switch (list) {
        case List::Debt_Group:
            Layout_Debt_Group_Grid_Columns();
            Edit_Total_Debt->setText(total);
            break;
        case List::Debt_Detail:
            Layout_Debt_Detail_Grid_Columns(DBGrid_Debt_Detail);
            Edit_Total_Debts->setText(total);
            break;
        case List::Pay_Detail:
            Layout_Debt_Detail_Grid_Columns(DBGrid_Pay_Detail);
            Edit_Pay_Debts->setText(total);
            break;
    }
}

void TForm_debts::Layout_Debt_Group_Grid_Columns() {
    ListGrid::Layout_Columns(DBGrid_Debt_Group, m_accounts->ZQuery_Debt_Group(), Group_Columns, width());
}

// The cast rests on the grid's model being the TableQuery itself, as passed in buildGrid. With a
// proxy model in between it would return null, and the result is dereferenced at once.
void TForm_debts::Layout_Debt_Detail_Grid_Columns(QTableView* grid) {
    ListGrid::Layout_Columns(grid, *qobject_cast<TableQuery*>(grid->model()), Detail_Columns, width());
}

void TForm_debts::exportList(List list) {
    ListCommands::Export_CSV(m_context.prompts(), query(list), 0);
}

void TForm_debts::printList(List list) {
    // The report lives only as long as this call, so the preview has to be finished with it when
    // preview() returns.
    Report report;
    if (prepareReport(list, report))
        report.preview(this);
}

// The template is loaded first because the memos filled afterwards belong to it. A new kind of
// list needs a template name here, its own memos in the switch and a case in query().
bool TForm_debts::prepareReport(List list, Report& report) {
    TableQuery& q = query(list);
    if (!q.isOpen())
        return false;
    const QString file = list == List::Debt_Group    ? QStringLiteral("debt_group.lrf")
                         : list == List::Debt_Detail ? QStringLiteral("debt_detail.lrf")
                                                     : QStringLiteral("pay_detail.lrf");
    // The message of a missing template ends without a full stop here.
    if (!report.load(m_context.paths(), file, m_context.prompts(), QString()))
        return false;
    // These memos are common to the three templates; the switch adds the rest. The bracketed parts
    // are passed on literally, as nothing here replaces them.
    QList<std::pair<const char*, QString>> memos = {
        {"Memo_XING_MING", QStringLiteral("客户姓名")},
        {"Memo_DIAN_HUA", QStringLiteral("联系电话")},
        {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
        {"MemoPage", QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    // Totals are joined from the label and the box on screen, so paper and window show the same
    // figure: "总欠款金额：" and "-100.00" print as "总欠款金额：-100.00". Memo_JIN_E is only the column
    // heading, which is why it reads differently for repayments.
    switch (list) {
        case List::Debt_Group:
            memos << std::pair{"Memo_JIN_E", QStringLiteral("欠款金额")}
                  << std::pair{"Memo_RI_QI_FAN_WEI", QStringLiteral("日期: ") + DateEdit_Min->text() +
                                                         QStringLiteral(" - ") + DateEdit_Max->text()}
                  << std::pair{"Memo_ZONG_JIN_E", Label_total_Debt->text() + Edit_Total_Debt->text()}
                  << std::pair{"Memo_Title", QStringLiteral("应收款汇总表")};
            break;
        case List::Debt_Detail:
            memos << std::pair{"Memo_DI_ZHI", QStringLiteral("联系地址")}
                  << std::pair{"Memo_JIN_E", QStringLiteral("欠款金额")}
                  << std::pair{"Memo_SHI_JIAN", QStringLiteral("时间")}
                  << std::pair{"Memo_ZONG_JIN_E", Label_Total_Debts->text() + Edit_Total_Debts->text()}
                  << std::pair{"Memo_Title",
                               QStringLiteral("客户 ") + Edit_Name->text() + QStringLiteral(" 欠款明细表")};
            break;
        case List::Pay_Detail:
            memos << std::pair{"Memo_DI_ZHI", QStringLiteral("联系地址")}
                  << std::pair{"Memo_JIN_E", QStringLiteral("还款金额")}
                  << std::pair{"Memo_SHI_JIAN", QStringLiteral("时间")}
                  << std::pair{"Memo_ZONG_JIN_E", Label_Pay_Debts->text() + Edit_Pay_Debts->text()}
                  << std::pair{"Memo_Title",
                               QStringLiteral("客户 ") + Edit_Name->text() + QStringLiteral(" 还款明细表")};
            break;
    }
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
    report.setMemoFormat(QStringLiteral("Memo_JIN_E_VALUE"), Formats::Money_Format);
    // The report gets a pointer to the live list, seen as its read-only Dataset base. The list
    // therefore has to stay open and unchanged while the report is being shown.
    report.setDataset(static_cast<const Dataset*>(&q));
    return true;
}
