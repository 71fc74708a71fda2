/*
 * Builds the daily sales window in code and wires it: filters, a tab with the receipts and the
 * selected receipt's lines, a tab with all lines, and a status bar. The three lists are created
 * before the pages because the grids are made over them; their signals are connected after the
 * widgets exist and then drive columns, totals and status. Total boxes and their labels are
 * registered by name in m_edits and m_labels, where the search fills them and shown() reads them
 * for printing. The first show sets the filters and runs the first search.
 */
#include "statistics/daily/windows/Tform_end_of_day.h"

#include "core/app/AppContext.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FlowStrip.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/InputHelpers.h"
#include "statistics/daily/logic/PaymentFigures.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The group is created without a parent. Adding label and input to its layout makes them children
// of the group, and the group gets its own parent when the caller places it in a strip, so nothing
// needs deleting by hand.
QWidget* labelled(QLabel* label, QWidget* input) {
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(label);
    row->addWidget(input);
    return group;
}

// The "help" property is what eventFilter shows in the status bar while the mouse is over the
// button. Auto-default is switched off so that the button does not claim Enter, which FormKeyDown
// handles.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("help", help);
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
}

}  // namespace

Tform_end_of_day::Tform_end_of_day(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(u"form_end_of_day"_s);
    setWindowTitle(u"每日明细"_s);
    Database& db = context.db();
    ZQuery_XIAO_SHOU_BIAO_GROUP = new TableQuery(db, u"XIAO_SHOU_BIAO"_s, this);
    ZQuery_XIAO_SHOU_BIAO_GROUP->setObjectName(u"ZQuery_XIAO_SHOU_BIAO_GROUP"_s);
    ZQUERY_XIAO_SHOU_BIAO_DETIAL = new TableQuery(db, u"XIAO_SHOU_BIAO"_s, this);
    ZQUERY_XIAO_SHOU_BIAO_DETIAL->setObjectName(u"ZQUERY_XIAO_SHOU_BIAO_DETIAL"_s);
    ZQUERY_XIAO_SHOU_BIAO_DETIAL1 = new TableQuery(db, u"XIAO_SHOU_BIAO"_s, this);
    ZQUERY_XIAO_SHOU_BIAO_DETIAL1->setObjectName(u"ZQUERY_XIAO_SHOU_BIAO_DETIAL1"_s);
    // Only the two long lists get a window size. The list of one receipt's lines has none, and its
    // menu entries for the first and last row accordingly move the grid without loading other rows
    // first.
    ZQuery_XIAO_SHOU_BIAO_GROUP->setWindowSize(250, 5000);
    ZQUERY_XIAO_SHOU_BIAO_DETIAL1->setWindowSize(500, 5000);
    for (TableQuery* lines : {ZQUERY_XIAO_SHOU_BIAO_DETIAL, ZQUERY_XIAO_SHOU_BIAO_DETIAL1})
        lines->setRowNumberField(u"ID"_s);
    // No statement before the first search: a list reopened from elsewhere (after a backup or a
    // restore) before a search succeeded stays closed instead of reading every sold line.
    for (TableQuery* list :
         {ZQuery_XIAO_SHOU_BIAO_GROUP, ZQUERY_XIAO_SHOU_BIAO_DETIAL, ZQUERY_XIAO_SHOU_BIAO_DETIAL1})
        list->setSql(QString());

    // The page builders create the grids over the queries made above and fill m_edits and
    // m_labels, which the handlers connected further down rely on.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->addTab(buildSummaryPage(), u"销售记录汇总"_s);
    PageControl1->addTab(buildLinesPage(), u"销售记录明细"_s);

    // The two panels must exist before restoreHint and before a list's signal can reach one of the
    // status methods, as these write to them without a check.
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCount = status.panel0;
    m_statusText = status.panel1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildFilters());
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);

    // Needs the grids, the queries and this window's handlers in place, but not the signals of the
    // lists.
    connectMenus();
    // opened drives the chain after a search: the receipts fill their totals and read the lines of
    // the current receipt, whose own opened signal then fills the totals with suffix "1". The
    // all-lines list runs beside this and does not depend on it.
    connect(ZQuery_XIAO_SHOU_BIAO_GROUP, &TableQuery::opened, this, &Tform_end_of_day::receiptsOpened);
    connect(ZQUERY_XIAO_SHOU_BIAO_DETIAL1, &TableQuery::opened, this, &Tform_end_of_day::allLinesOpened);
    connect(ZQUERY_XIAO_SHOU_BIAO_DETIAL, &TableQuery::opened, this, &Tform_end_of_day::receiptLinesOpened);
    // Each move in the receipts list runs a query for the lines of the new receipt.
    connect(ZQuery_XIAO_SHOU_BIAO_GROUP, &TableQuery::currentRowChanged, this,
            &Tform_end_of_day::receiptChanged);
    connect(ZQUERY_XIAO_SHOU_BIAO_DETIAL, &TableQuery::currentRowChanged, this,
            [this] { updateLinesStatus(*ZQUERY_XIAO_SHOU_BIAO_DETIAL); });
    connect(ZQUERY_XIAO_SHOU_BIAO_DETIAL1, &TableQuery::currentRowChanged, this,
            [this] { updateLinesStatus(*ZQUERY_XIAO_SHOU_BIAO_DETIAL1); });
    ListGrid::Follow_Window(DBGrid_XIAO_SHOU_BIAO_GROUP, *ZQuery_XIAO_SHOU_BIAO_GROUP);
    ListGrid::Follow_Window(DBGrid_XIAO_SHOU_BIAO_DETIAL, *ZQUERY_XIAO_SHOU_BIAO_DETIAL);
    ListGrid::Follow_Window(DBGrid_XIAO_SHOU_BIAO_DETIAL1, *ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
    // Covers reads that the two long lists report by signal. Errors from open() are exceptions and
    // are caught where open() is called.
    for (TableQuery* list : {ZQuery_XIAO_SHOU_BIAO_GROUP, ZQUERY_XIAO_SHOU_BIAO_DETIAL1})
        connect(list, &TableQuery::readFailed, this,
                [this](const QString& message) { showError(u"读取销售记录失败："_s, message); });

    // The date preset and the date boxes keep their colour when focused.
    InputHelpers::Install_Input_Colors(this, {ComboBox_Date, DateEdit_Min, DateEdit_Max});
    restoreHint();
    // Installed on the application, so eventFilter sees the events of other windows too and has to
    // sort them out itself. It comes last, when all the controls it compares with exist.
    qApp->installEventFilter(this);
}

Tform_end_of_day::~Tform_end_of_day() {
    // Taken off first, so that no event during the teardown reaches eventFilter while m_keyPreview
    // and the child widgets are being destroyed.
    qApp->removeEventFilter(this);
}

QWidget* Tform_end_of_day::buildFilters() {
    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel5"_s);
    auto* filters = new QWidget(panel);
    auto* flow = new FlowStrip(filters);
    // The box is taken as a reference to the member pointer, so the new combo box ends up in the
    // member itself. Passing the pointer by value would leave the member unset.
    auto combo = [&](QComboBox*& box, const char* name, const char* labelName, const QString& caption,
                     const QString& help) {
        box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        // The boxes accept typed text as well as a pick, and filters() reads whatever text they
        // show. NoInsert keeps Enter from adding the typed text to the pick list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(120);
        box->setProperty("help", help);
        auto* label = new QLabel(caption);
        label->setObjectName(QString::fromLatin1(labelName));
        // The buddy makes the letter after the ampersand in the caption work as a shortcut: Alt+N
        // puts the focus into the shop name box.
        label->setBuddy(box);
        m_labels.insert(label->objectName(), label);
        flow->addWidget(labelled(label, box));
    };
    combo(
        ComboBox_Company_Name, "ComboBox_Company_Name", "Label_Company_Name", u"店铺名称(&N)："_s,
        u"在此选择要查询的店铺名称。快速切入键：Alt+N。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);
    combo(
        ComboBox_Cashier_ID, "ComboBox_Cashier_ID", "Label_Cashier_ID", u"收银台(&C)："_s,
        u"在此选择要查询收银台编号。快速切入键：Alt+C。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);
    combo(
        ComboBox_Cashier, "ComboBox_Cashier", "Label_Cashier", u"收银员(&R)："_s,
        u"在此选择要查询的收银员。快速切入键：Alt+R。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);
    combo(
        ComboBox_Salesman, "ComboBox_Salesman", "Label_Salesman", u"销售员(&M)："_s,
        u"在此选择要查询的销售员。快速切入键：Alt+M。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);

    ComboBox_Date = new QComboBox;
    ComboBox_Date->setObjectName(u"ComboBox_Date"_s);
    DateEdit_Min = new QDateEdit;
    DateEdit_Min->setObjectName(u"DateEdit_Min"_s);
    DateEdit_Max = new QDateEdit;
    DateEdit_Max->setObjectName(u"DateEdit_Max"_s);
    for (QDateEdit* edit : {DateEdit_Min, DateEdit_Max})
        DatePresetInputs::Setup_Date_Edit(edit);
    // Ties the preset to both date boxes. The search reads only the two dates, so a preset takes
    // effect through the dates it sets.
    DatePresetInputs::Connect(ComboBox_Date, DateEdit_Min, DateEdit_Max);
    auto* dateLabel = new QLabel(u"日期范围："_s);
    dateLabel->setObjectName(u"Label_Date"_s);
    m_labels.insert(dateLabel->objectName(), dateLabel);
    auto* dates = new QWidget;
    auto* row = new QHBoxLayout(dates);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* from = new QLabel(u"从"_s);
    from->setObjectName(u"Label2"_s);
    auto* to = new QLabel(u"到"_s);
    to->setObjectName(u"Label3"_s);
    // The order of this list is the order on screen, from left to right.
    for (QWidget* w : QList<QWidget*>{dateLabel, ComboBox_Date, from, DateEdit_Min, to, DateEdit_Max})
        row->addWidget(w);
    flow->addWidget(dates);

    BitBtn_Search =
        button(panel, "BitBtn_Search", u"查询(F1)"_s, u"点击此按钮，查询销售明细。快捷键：Alt+S。"_s);
    connect(BitBtn_Search, &QPushButton::clicked, this, &Tform_end_of_day::BitBtn_SearchClick);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(filters, 1);
    layout->addWidget(BitBtn_Search, 0, Qt::AlignTop);
    return panel;
}

// Creates a read-only box with its label and registers both. The name comes without a prefix:
// "Sales_Amount2" gives Edit_Sales_Amount2 and Label_Sales_Amount2, the keys under which
// writeTotals and shown() look them up. Names have to be unique over all three sets of totals,
// since a second insert would replace the first box in the map.
QLineEdit* Tform_end_of_day::addTotal(QWidget* panel, const QString& name, const QString& caption,
                                      const QString& help, bool shown) {
    // Starts with a zero amount, so the boxes hold a figure and not an empty text before the first
    // search.
    auto* edit = new QLineEdit(Money().toString(2));
    edit->setObjectName(u"Edit_"_s + name);
    edit->setReadOnly(true);
    // Tab passes the totals by: it goes through what a person can change.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(92);
    edit->setProperty("help", help);
    QPalette p = edit->palette();
    // Painting the background in the button colour sets the box apart from inputs a person can
    // type into.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
    auto* label = new QLabel(caption);
    label->setObjectName(u"Label_"_s + name);
    m_edits.insert(edit->objectName(), edit);
    m_labels.insert(label->objectName(), label);
    QWidget* group = labelled(label, edit);
    // The cast is unchecked: the panel passed in must already have a FlowStrip as its layout. The
    // page builders ensure this by creating the strip on the panel before their first call.
    static_cast<FlowStrip*>(panel->layout())->addWidget(group);
    // Hidden totals are still filled: the day statement and the printouts read them. (Shown
    // before it has its place, the group would flash up as a window of its own and take the
    // keyboard from the main window.)
    group->setVisible(shown);
    return edit;
}

QWidget* Tform_end_of_day::buildSummaryPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    auto* Panel3 = new QWidget(TabSheet1);
    Panel3->setObjectName(u"Panel3"_s);
    auto* totals = new QWidget(Panel3);
    auto* flow = new FlowStrip(totals);
    flow->setContentsMargins(0, 0, 0, 0);
    // The names, without a suffix, have to match those that writeTotals sets for the receipts
    // list. The last value decides whether the box is shown.
    const std::tuple<const char*, const char16_t*, const char16_t*, bool> receiptTotals[] = {
        {"Orders_Count", u"销售单数：", u"此外显示当前销售单列表总记录数。", true},
        {"Sales_Quantity", u"销售数量：", u"此外显示当前销售单列表销售总数量。", true},
        {"Sales_Amount", u"销售金额：", u"此外显示当前销售单列表所有销售总金额。", true},
        {"Sales_Tax", u"税收金额：", u"此外显示当前销售单列表税收总金额。", false},
        {"Sales_Shipping", u"运费金额：", u"", false},
        {"Total_Amount", u"总计金额：", u"此外显示当前销售单列表所有费用总金额。", false}};
    for (const auto& [name, caption, help, visible] : receiptTotals)
        addTotal(totals, QString::fromLatin1(name), QString::fromUtf16(caption), QString::fromUtf16(help),
                 visible);
    // The day statement names the tax label with a small "tax".
    m_labels.value(u"Label_Sales_Tax"_s)->setObjectName(u"Label_Sales_tax"_s);
    // shown() finds labels by map key, not by object name, so the key has to change together with
    // the name above. The labels with suffix "1" and "2" keep the capital "Tax".
    m_labels.insert(u"Label_Sales_tax"_s, m_labels.take(u"Label_Sales_Tax"_s));
    // These entries carry the complete box name, and mid(5) cuts off the five characters of
    // "Edit_" because addTotal puts them in front again. A name such as Edit_Sales_Amount is
    // passed as Sales_Amount.
    for (const PaymentFigures::Edit& e : PaymentFigures::Edits())
        addTotal(totals, QString::fromLatin1(e.edit).mid(5), QString::fromUtf16(e.caption),
                 QString::fromUtf16(e.help), e.shown);
    BitBtn_Print =
        button(Panel3, "BitBtn_Print", u"打印明细(&Z)"_s, u"点击此按钮，打印销售明细。快速切入键：Alt+V。"_s);
    connect(BitBtn_Print, &QPushButton::clicked, this, &Tform_end_of_day::BitBtn_PrintClick);
    auto* top = new QHBoxLayout(Panel3);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(totals, 1);
    top->addWidget(BitBtn_Print, 0, Qt::AlignTop);

    DBGrid_XIAO_SHOU_BIAO_GROUP =
        GridHelpers::Make_List_Grid(TabSheet1, u"DBGrid_XIAO_SHOU_BIAO_GROUP"_s, ZQuery_XIAO_SHOU_BIAO_GROUP);
    DBGrid_XIAO_SHOU_BIAO_DETIAL = GridHelpers::Make_List_Grid(TabSheet1, u"DBGrid_XIAO_SHOU_BIAO_DETIAL"_s,
                                                               ZQUERY_XIAO_SHOU_BIAO_DETIAL);
    auto* Splitter1 = new QSplitter(Qt::Vertical, TabSheet1);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setStyleSheet(u"QSplitter::handle { background: palette(tool-tip-base); }"_s);
    Splitter1->addWidget(DBGrid_XIAO_SHOU_BIAO_GROUP);
    Splitter1->addWidget(DBGrid_XIAO_SHOU_BIAO_DETIAL);
    // The receipts grid and the lines grid share the height in a ratio of about 3 to 2 when the
    // window grows.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);

    auto* Panel1 = new QWidget(TabSheet1);
    Panel1->setObjectName(u"Panel1"_s);
    auto* lineTotals = new QWidget(Panel1);
    auto* lineFlow = new FlowStrip(lineTotals, true);
    lineFlow->setContentsMargins(0, 0, 0, 0);
    // Suffix "1" is the set that receiptLinesOpened fills for the selected receipt. It has no cost
    // or profit boxes.
    const std::tuple<const char*, const char16_t*, const char16_t*, bool> receiptLineTotals[] = {
        {"Orders_Count1", u"记录数：", u"此外显示所选销售单的销售记录数。", true},
        {"Sales_Quantity1", u"销售数量：", u"此外显示所选销售单的销售总数量。", true},
        {"Sales_Amount1", u"销售金额：", u"此外显示所选销售单的销售总金额。", true},
        {"Sales_Tax1", u"税收金额：", u"此外显示所选销售单的税收总金额。", false},
        {"Sales_Shipping1", u"运费金额：", u"", false},
        {"Total_Amount1", u"总计金额：", u"此外显示所选销售单的费用总金额。", false}};
    for (const auto& [name, caption, help, visible] : receiptLineTotals)
        addTotal(lineTotals, QString::fromLatin1(name), QString::fromUtf16(caption), QString::fromUtf16(help),
                 visible);
    BitBtn_Print_Receipt = button(Panel1, "BitBtn_Print_Receipt", u"打印小票(&X)"_s,
                                  u"点击此按钮，打印所选销售单小票。快捷键：Alt+X。"_s);
    // Stays disabled until updateLinesStatus finds lines for the selected receipt.
    BitBtn_Print_Receipt->setEnabled(false);
    connect(BitBtn_Print_Receipt, &QPushButton::clicked, this, &Tform_end_of_day::BitBtn_Print_ReceiptClick);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->addWidget(lineTotals, 1);
    bottom->addWidget(BitBtn_Print_Receipt, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel3);
    // Only the splitter has a stretch, so it takes all the spare height while the two panels keep
    // theirs.
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);
    return TabSheet1;
}

QWidget* Tform_end_of_day::buildLinesPage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    DBGrid_XIAO_SHOU_BIAO_DETIAL1 = GridHelpers::Make_List_Grid(TabSheet2, u"DBGrid_XIAO_SHOU_BIAO_DETIAL1"_s,
                                                                ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
    // A double click does the same as the menu entry: it looks up the receipt of the line and
    // changes to the first tab if it is found.
    connect(DBGrid_XIAO_SHOU_BIAO_DETIAL1, &QTableView::doubleClicked, this,
            &Tform_end_of_day::MenuItem_View_OrdersClick);
    auto* Panel6 = new QWidget(TabSheet2);
    Panel6->setObjectName(u"Panel6"_s);
    auto* totals = new QWidget(Panel6);
    auto* flow = new FlowStrip(totals, true);
    flow->setContentsMargins(0, 0, 0, 0);
    // Suffix "2" is the set for the all-lines list. It alone of the three tables in these builders
    // has cost, profit and rate boxes, which maskProfit covers with stars.
    const std::tuple<const char*, const char16_t*, const char16_t*, bool> lineTotals[] = {
        {"Orders_Count2", u"记录数：", u"此外显示所选销售单的销售记录数。", true},
        {"Sales_Quantity2", u"销售数量：", u"此外显示所选销售单的销售总数量。", true},
        {"Sales_Amount2", u"销售金额：", u"此外显示所选销售单的销售总金额。", true},
        {"Sales_Tax2", u"税收金额：", u"此外显示所选销售单的税收总金额。", false},
        {"Sales_Shipping2", u"运费金额：", u"", false},
        {"Total_Amount2", u"总计金额：", u"此外显示所选销售单的费用总金额。", false},
        {"Cost_Amount2", u"成本金额：", u"此外显示所选销售单的销售总金额。", true},
        {"Profit_Amount2", u"利润金额：", u"此外显示所选销售单的销售总金额。", true},
        {"Profit_Rate2", u"利润率：", u"此外显示所选销售单的销售总金额。", true}};
    for (const auto& [name, caption, help, visible] : lineTotals)
        addTotal(totals, QString::fromLatin1(name), QString::fromUtf16(caption), QString::fromUtf16(help),
                 visible);
    // The hidden profit figures show as stars.
    for (const char16_t* name : {u"Edit_Cost_Amount2", u"Edit_Profit_Amount2", u"Edit_Profit_Rate2"})
        m_edits.value(QString::fromUtf16(name))->setStyleSheet(u"lineedit-password-character: 42;"_s);
    BitBtn_Show_Profit = button(Panel6, "BitBtn_Show_Profit", u"显示利润(&P)"_s,
                                u"点击此按钮，显示/隐藏利润。 快捷键：Alt+P。"_s);
    connect(BitBtn_Show_Profit, &QPushButton::clicked, this, &Tform_end_of_day::BitBtn_Show_ProfitClick);
    // Has to follow the loop that creates the boxes, because maskProfit uses the three profit
    // boxes without checking that they exist.
    maskProfit(true);
    auto* bottom = new QHBoxLayout(Panel6);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->addWidget(totals, 1);
    bottom->addWidget(BitBtn_Show_Profit, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(DBGrid_XIAO_SHOU_BIAO_DETIAL1, 1);
    layout->addWidget(Panel6);
    return TabSheet2;
}

QMenu* Tform_end_of_day::buildMenu(const QString& name,
                                   const QList<std::pair<const char*, const char16_t*>>& entries) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    for (const auto& [entry, caption] : entries) {
        // A caption of "-" makes a separator. Separators get an object name too, so that they can
        // be found and hidden like entries: MenuItem11 disappears together with the member entries
        // above it.
        QAction* a = QString::fromUtf16(caption) == u"-" ? menu->addSeparator()
                                                         : menu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromLatin1(entry));
    }
    return menu;
}

void Tform_end_of_day::connectMenus() {
    PopupMenu_XIAO_SHOU_BIAO_GROUP =
        buildMenu(u"PopupMenu_XIAO_SHOU_BIAO_GROUP"_s, {{"MenuItem_Find_Receipt", u"查找小票"},
                                                        {"MenuItem10", u"-"},
                                                        {"MenuItem_Print_Receipt", u"打印小票"},
                                                        {"MenuItem_Print_All_Receipt", u"打印所有小票"},
                                                        {"MenuItem_Print_Orders", u"打印销售单"},
                                                        {"MenuItem_Print_Shipping", u"打印送货单"},
                                                        {"MenuItem7", u"-"},
                                                        {"MenuItem_Print_Group_Report", u"打印报表"},
                                                        {"MenuItem_Export_Group_Data", u"导出数据"},
                                                        {"MenuItem1", u"-"},
                                                        {"MenuItem_GROUP_First", u"最前一条"},
                                                        {"MenuItem_GROUP_Last", u"最后一条"},
                                                        {"MenuItem3", u"-"},
                                                        {"MenuItem_Member_Information1", u"会员信息"},
                                                        {"MenuItem_Member_Record", u"会员记录"},
                                                        {"MenuItem11", u"-"},
                                                        {"MenuItem_Delete_Group", u"删除记录"}});
    // MenuItem2 and MenuItem9 follow each other directly; a QMenu by default draws neighbouring
    // separators as one.
    PopupMenu_XIAO_SHOU_BIAO_DETIAL =
        buildMenu(u"PopupMenu_XIAO_SHOU_BIAO_DETIAL"_s, {{"MenuItem_Print_Receipt1", u"打印小票"},
                                                         {"MenuItem_Print_Orders1", u"打印销售单"},
                                                         {"MenuItem8", u"-"},
                                                         {"MenuItem_Print_Detial_Report", u"打印报表"},
                                                         {"MenuItem_Export_Detial_Data", u"导出数据"},
                                                         {"MenuItem4", u"-"},
                                                         {"MenuItem_Go_First_Detial", u"最前一条"},
                                                         {"MenuItem_Go_Last_Detial", u"最后一条"},
                                                         {"MenuItem2", u"-"},
                                                         {"MenuItem9", u"-"},
                                                         {"MenuItem_DELETE_DETIAL", u"删除记录"}});
    PopupMenu_XIAO_SHOU_BIAO_DETIAL1 =
        buildMenu(u"PopupMenu_XIAO_SHOU_BIAO_DETIAL1"_s, {{"MenuItem_Find_Item", u"查找内容"},
                                                          {"MenuItem_Print_Receipt2", u"打印小票"},
                                                          {"MenuItem_View_Orders", u"转到小票"},
                                                          {"MenuItem_Refersh_Detail1", u"刷新显示"},
                                                          {"MenuItem12", u"-"},
                                                          {"MenuItem_Print_Detial_Report1", u"打印报表"},
                                                          {"MenuItem_Export_Detial_Data1", u"导出数据"},
                                                          {"MenuItem6", u"-"},
                                                          {"MenuItem_Go_First_Detial1", u"最前一条"},
                                                          {"MenuItem_Go_Last_Detial1", u"最后一条"},
                                                          {"MenuItem13", u"-"},
                                                          {"MenuItem_MemberInformation1", u"会员信息"},
                                                          {"MenuItem15", u"-"},
                                                          {"MenuItem_DELETE_DETIAL1", u"删除记录"}});

    // The entry name must be one listed in the menu's table above. With a misspelt name findChild
    // returns null, Qt prints only a warning, and the entry does nothing when clicked.
    auto on = [this](QMenu* menu, const char* entry, void (Tform_end_of_day::*handler)()) {
        QAction* a = menu->findChild<QAction*>(QString::fromLatin1(entry));
        connect(a, &QAction::triggered, this, handler);
    };
    // A windowed list holds only part of its rows, so the first rows are loaded before the grid
    // moves. Without that step the grid would go to the top of the loaded part, which may lie in
    // the middle of the list.
    auto first = [](TableQuery* list, QTableView* grid) {
        if (list->windowed())
            list->showFirstRows();
        GridHelpers::Dataset_First(grid);
    };
    // The same order for the end: the last rows are loaded first, then the grid goes to the last
    // of them.
    auto last = [](TableQuery* list, QTableView* grid) {
        if (list->windowed())
            list->showLastRows();
        GridHelpers::Dataset_Last(grid);
    };
    QMenu* g = PopupMenu_XIAO_SHOU_BIAO_GROUP;
    on(g, "MenuItem_Find_Receipt", &Tform_end_of_day::MenuItem_Find_ReceiptClick);
    on(g, "MenuItem_Print_Receipt", &Tform_end_of_day::BitBtn_Print_ReceiptClick);
    on(g, "MenuItem_Print_All_Receipt", &Tform_end_of_day::MenuItem_Print_All_ReceiptClick);
    on(g, "MenuItem_Print_Orders", &Tform_end_of_day::MenuItem_Print_OrdersClick);
    on(g, "MenuItem_Print_Shipping", &Tform_end_of_day::MenuItem_Print_ShippingClick);
    on(g, "MenuItem_Print_Group_Report", &Tform_end_of_day::MenuItem_Print_Group_ReportClick);
    on(g, "MenuItem_Member_Information1", &Tform_end_of_day::MenuItem_Member_Information1Click);
    on(g, "MenuItem_Member_Record", &Tform_end_of_day::MenuItem_Member_RecordClick);
    on(g, "MenuItem_Delete_Group", &Tform_end_of_day::MenuItem_Delete_GroupClick);
    connect(g->findChild<QAction*>(u"MenuItem_GROUP_First"_s), &QAction::triggered, this,
            [=, this] { first(ZQuery_XIAO_SHOU_BIAO_GROUP, DBGrid_XIAO_SHOU_BIAO_GROUP); });
    connect(g->findChild<QAction*>(u"MenuItem_GROUP_Last"_s), &QAction::triggered, this,
            [=, this] { last(ZQuery_XIAO_SHOU_BIAO_GROUP, DBGrid_XIAO_SHOU_BIAO_GROUP); });
    // The member entries are adjusted to the current receipt each time, right before the menu
    // appears.
    connect(g, &QMenu::aboutToShow, this, &Tform_end_of_day::PopupMenu_XIAO_SHOU_BIAO_GROUPPopup);

    QMenu* d = PopupMenu_XIAO_SHOU_BIAO_DETIAL;
    // The receipt and sales slip entries share their handlers with the receipts menu, since both
    // menus are about the selected receipt.
    on(d, "MenuItem_Print_Receipt1", &Tform_end_of_day::BitBtn_Print_ReceiptClick);
    on(d, "MenuItem_Print_Orders1", &Tform_end_of_day::MenuItem_Print_OrdersClick);
    on(d, "MenuItem_Print_Detial_Report", &Tform_end_of_day::MenuItem_Print_Detial_ReportClick);
    on(d, "MenuItem_DELETE_DETIAL", &Tform_end_of_day::MenuItem_DELETE_DETIALClick);
    connect(d->findChild<QAction*>(u"MenuItem_Go_First_Detial"_s), &QAction::triggered, this,
            [this] { GridHelpers::Dataset_First(DBGrid_XIAO_SHOU_BIAO_DETIAL); });
    connect(d->findChild<QAction*>(u"MenuItem_Go_Last_Detial"_s), &QAction::triggered, this,
            [this] { GridHelpers::Dataset_Last(DBGrid_XIAO_SHOU_BIAO_DETIAL); });

    QMenu* a = PopupMenu_XIAO_SHOU_BIAO_DETIAL1;
    on(a, "MenuItem_Find_Item", &Tform_end_of_day::MenuItem_Find_ItemClick);
    on(a, "MenuItem_Print_Receipt2", &Tform_end_of_day::MenuItem_Print_Receipt2Click);
    on(a, "MenuItem_View_Orders", &Tform_end_of_day::MenuItem_View_OrdersClick);
    on(a, "MenuItem_Refersh_Detail1", &Tform_end_of_day::MenuItem_Refersh_Detail1Click);
    on(a, "MenuItem_Print_Detial_Report1", &Tform_end_of_day::MenuItem_Print_Detial_Report1Click);
    on(a, "MenuItem_MemberInformation1", &Tform_end_of_day::MenuItem_MemberInformation1Click);
    on(a, "MenuItem_DELETE_DETIAL1", &Tform_end_of_day::MenuItem_DELETE_DETIAL1Click);
    connect(a->findChild<QAction*>(u"MenuItem_Go_First_Detial1"_s), &QAction::triggered, this,
            [=, this] { first(ZQUERY_XIAO_SHOU_BIAO_DETIAL1, DBGrid_XIAO_SHOU_BIAO_DETIAL1); });
    connect(a->findChild<QAction*>(u"MenuItem_Go_Last_Detial1"_s), &QAction::triggered, this,
            [=, this] { last(ZQUERY_XIAO_SHOU_BIAO_DETIAL1, DBGrid_XIAO_SHOU_BIAO_DETIAL1); });

    // Export: the receipts from their first field, the lines without their id.
    const std::tuple<QMenu*, const char*, TableQuery*, int> exports[] = {
        {g, "MenuItem_Export_Group_Data", ZQuery_XIAO_SHOU_BIAO_GROUP, 0},
        {d, "MenuItem_Export_Detial_Data", ZQUERY_XIAO_SHOU_BIAO_DETIAL, 1},
        {a, "MenuItem_Export_Detial_Data1", ZQUERY_XIAO_SHOU_BIAO_DETIAL1, 1}};
    for (const auto& [menu, entry, list, firstField] : exports) {
        // The query pointer and the field number are captured by value, as the array they come
        // from is gone when this method returns.
        connect(menu->findChild<QAction*>(QString::fromLatin1(entry)), &QAction::triggered, this,
                [this, list, firstField] { exportList(*list, firstField); });
    }

    // Pairs each grid with its menu. All three menus must have been built by now, because the
    // lambda below keeps the pointers.
    const std::pair<QTableView*, QMenu*> grids[] = {{DBGrid_XIAO_SHOU_BIAO_GROUP, g},
                                                    {DBGrid_XIAO_SHOU_BIAO_DETIAL, d},
                                                    {DBGrid_XIAO_SHOU_BIAO_DETIAL1, a}};
    for (const auto& [grid, menu] : grids) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area such as a table view, Qt gives this position in the coordinates of the
        // viewport and not of the grid. Mapping from the grid itself would place the menu too high
        // by the height of the header.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    }
}

// The pick lists of the four filters: the entry meaning all, then the shop names and tills of
// the reference lists and every employee code. Refilling keeps what the boxes show.
void Tform_end_of_day::fillFilterLists() {
    QStringList codes;
    QStringList shops;
    QStringList tills;
    // The lists are read one after the other, and a failure stops at that point. The boxes are
    // filled all the same with what was read until then, at the least with the entry meaning all.
    try {
        Database& db = m_context.db();
        shops = ReferenceLists::Read_List(db, u"GONG_SI_MING_CHENG"_s);
        tills = ReferenceLists::Read_List(db, u"SHOU_YIN_TAI"_s);
        for (const QVariant& code : db.column(u"SELECT DAI_MA FROM YUAN_GONG_BIAO"_s)) {
            // Blank employee codes are left out. The others go into the list untrimmed, just as
            // they are stored.
            if (!code.toString().trimmed().isEmpty())
                codes << code.toString();
        }
    } catch (const DbError& e) {
        showError(u"读取查询条件列表失败："_s, e.message());
    }
    // The entry meaning all stands first in each list because showEvent selects index 0 as the
    // unfiltered state. Cashiers and salesmen are offered the same employee codes.
    const std::pair<QComboBox*, QStringList> lists[] = {
        {ComboBox_Company_Name, QStringList{u"所有店铺"_s} + shops},
        {ComboBox_Cashier_ID, QStringList{u"所有收银台"_s} + tills},
        {ComboBox_Cashier, QStringList{u"所有收银员"_s} + codes},
        {ComboBox_Salesman, QStringList{u"所有销售员"_s} + codes}};
    for (const auto& [box, entries] : lists) {
        // Clearing the box would lose its text, so the text is saved first and put back at the
        // end. It may be something typed that is not in the list. The blocker lasts until the end
        // of the loop body and keeps the box from signalling these passing changes.
        const QString text = box->currentText();
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(entries);
        box->setEditText(text);
    }
}

// The values are matched to the members of Filters by position. The first four are all texts, so
// swapping two of them would still compile and would search the wrong column. The entry meaning
// all is passed on as the text it is.
DailySearch::Filters Tform_end_of_day::filters() const {
    return {ComboBox_Company_Name->currentText(),
            ComboBox_Cashier_ID->currentText(),
            ComboBox_Cashier->currentText(),
            ComboBox_Salesman->currentText(),
            DateEdit_Min->date(),
            DateEdit_Max->date()};
}

// Looks a control up by name in a fixed order: labels, total boxes, combo boxes, date boxes. A
// caption loses its shortcut ampersand, so "店铺名称(&N)：" is returned as "店铺名称(N)：". Hidden and
// masked boxes return their real text, and an unknown name gives an empty one.
QString Tform_end_of_day::shown(const QString& name) const {
    if (const QLabel* label = m_labels.value(name))
        return label->text().remove(u'&');
    if (const QLineEdit* edit = m_edits.value(name))
        return edit->text();
    if (const auto* box = findChild<QComboBox*>(name))
        return box->currentText();
    if (const auto* date = findChild<QDateEdit*>(name))
        return date->text();
    return QString();
}

void Tform_end_of_day::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

// The first show runs the first search (today, nothing filtered); every show refills the
// filter lists, as the window's activation does, without searching again.
void Tform_end_of_day::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs before the first selection below, which needs the entry meaning all at index 0 of each
    // box.
    fillFilterLists();
    if (m_shown)
        return;
    // From here on, a later show only refills the lists and keeps the dates, the filters and the
    // results as they were left.
    m_shown = true;
    // The preset, the two dates and the four boxes have to be set before the search, because
    // BitBtn_SearchClick reads its conditions from these controls.
    DatePresetInputs::Fill(ComboBox_Date, DateRangePresets::Today);
    DatePresetInputs::Apply(DateRangePresets::Today, DateEdit_Min, DateEdit_Max);
    for (QComboBox* box : {ComboBox_Company_Name, ComboBox_Cashier_ID, ComboBox_Cashier, ComboBox_Salesman})
        box->setCurrentIndex(0);
    BitBtn_SearchClick();
    m_context.Load_Station_Settings();
    PageControl1->setCurrentWidget(TabSheet1);
    ComboBox_Company_Name->setFocus();
}

// Column widths are computed as shares of the window's width at the time of the call, so they have
// to be computed again here. A width dragged by hand is replaced by its share at the next resize,
// except for columns with share 0. Before a list is open only its labels and visible fields are
// set.
void Tform_end_of_day::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGroupColumns();
    layoutDetailColumns(DBGrid_XIAO_SHOU_BIAO_DETIAL, *ZQUERY_XIAO_SHOU_BIAO_DETIAL);
    layoutDetailColumns(DBGrid_XIAO_SHOU_BIAO_DETIAL1, *ZQUERY_XIAO_SHOU_BIAO_DETIAL1);
}

// F1 and Enter search, Esc closes; Enter in a filter box also moves on to the next input.
bool Tform_end_of_day::FormKeyDown(QWidget* focus, int key) {
    // The result tells the event filter whether the key was used up: after true the focused
    // control does not get it.
    const bool filter = focus == ComboBox_Company_Name || focus == ComboBox_Cashier_ID ||
                        focus == ComboBox_Cashier || focus == ComboBox_Salesman;
    switch (key) {
        case Qt::Key_F1:
            // click() runs the search through the button's signal and does nothing while the
            // button is disabled.
            BitBtn_Search->click();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter searches wherever the focus is in this window, so a control such as a grid
            // does not get the key for itself.
            if (BitBtn_Search->isVisible() && BitBtn_Search->isEnabled())
                BitBtn_Search->click();
            // Moves on after the search has run, and only from one of the four filter boxes;
            // elsewhere the focus stays where it is.
            if (filter)
                InputHelpers::Move_Focus_By_Key(this, key, true);
            return true;
        default:
            // Other keys are looked at only in the four filter boxes. Whatever Move_Focus_By_Key
            // does not take goes on to the control as usual.
            return filter && InputHelpers::Move_Focus_By_Key(this, key, true);
    }
}

// The window sees keys before its controls; the help line of the control under the mouse goes
// into the status bar.
bool Tform_end_of_day::eventFilter(QObject* watched, QEvent* event) {
    // Releases are handed over along with presses, and m_keyPreview's answer decides whether the
    // event stops here. The lambda is asked for the decision on a key together with the widget it
    // concerns.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filter(
            watched, event,
            [this](QKeyEvent* key, QWidget* w) {
                // Keys are left alone while a modal dialog is open, so Esc there does not close
                // this window, and also when they belong to a widget outside it, as the filter
                // hears the whole application.
                if (QApplication::activeModalWidget() || (w != this && !isAncestorOf(w)))
                    return false;
                // A combo's own list pop-up keeps its keys.
                if (w->window() != window())
                    return false;
                return FormKeyDown(w, key->key());
            },
            this);
    }
    // Objects that are not widgets, and widgets outside this window, are let through untouched.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // Only controls with a "help" property change the status bar. Entering replaces the text panel
    // alone and leaves the count standing; leaving puts the default hint into both panels, so a
    // receipt or line status shown before does not come back until the current row changes or a
    // list is read again.
    if (event->type() == QEvent::Enter && w->property("help").isValid()) {
        const QString help = w->property("help").toString();
        if (!help.isEmpty())
            m_statusText->setText(help);
    } else if (event->type() == QEvent::Leave && w->property("help").isValid()) {
        restoreHint();
    }
    // Mouse events are only observed: returning false lets the control handle them as well.
    return false;
}
