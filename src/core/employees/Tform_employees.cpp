#include "core/employees/Tform_employees.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/employees/EmployeeEditorPage.h"
#include "core/employees/EmployeeList.h"
#include "core/employees/EmployeeStore.h"
#include "core/lists/ListCommands.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_search.h"
#include "core/logic/ProductTexts.h"
#include "core/report/Report.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Tform_employees::Tform_employees(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("form_employees"));
    ZQuery_YUAN_GONG_BIAO = new TableQuery(context.db(), QStringLiteral("YUAN_GONG_BIAO"), this);
    ZQuery_YUAN_GONG_BIAO->setObjectName(QStringLiteral("ZQuery_YUAN_GONG_BIAO"));
    EmployeeList::Setup_List_Query(*ZQuery_YUAN_GONG_BIAO, context.db());

    buildToolBar();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildListPage();
    TabSheet_Add = new EmployeeEditorPage;
    InputHelpers::Limit_Input_Lengths(TabSheet_Add,
                                      context.db().Column_Lengths(QStringLiteral("YUAN_GONG_BIAO")));
    PageControl1->addTab(TabSheet_List, QStringLiteral("员工列表"));
    PageControl1->addTab(TabSheet_Add, QStringLiteral("添加员工"));
    InputHelpers::Hide_Tab_Sheets(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet_Add)
            TabSheet_AddShow();
        else
            showListPage();
    });

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCount = status.panel0;
    m_statusText = status.panel1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel_Top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);

    connect(TabSheet_Add->BitBtn_Save, &QPushButton::clicked, this,
            [this] { BitBtn_SaveClick(TabSheet_Add->BitBtn_Save); });
    connect(TabSheet_Add->BitBtn_Save_New, &QPushButton::clicked, this,
            [this] { BitBtn_SaveClick(TabSheet_Add->BitBtn_Save_New); });
    connect(TabSheet_Add->BitBtn_Copy_One, &QPushButton::clicked, this,
            [this] { BitBtn_SaveClick(TabSheet_Add->BitBtn_Copy_One); });
    connect(TabSheet_Add->BitBtn_Cancel, &QPushButton::clicked, this, &Tform_employees::BitBtn_CancelClick);
    connect(TabSheet_Add->Button_Load_Photo, &QPushButton::clicked, this, &Tform_employees::loadPhoto);
    connect(TabSheet_Add->ComboBox_XING_BIE, &QComboBox::activated, this, [this](int index) {
        if (index == TabSheet_Add->ComboBox_XING_BIE->count() - 1) {
            TabSheet_Add->ComboBox_XING_BIE->setCurrentText(QString());
            Openers(m_context).Open_Properties_Window(QStringLiteral("XING_BIE"));
        }
    });
    connect(TabSheet_Add->ComboBox_ZHI_WU, &QComboBox::activated, this, [this](int index) {
        if (index == TabSheet_Add->ComboBox_ZHI_WU->count() - 1) {
            TabSheet_Add->ComboBox_ZHI_WU->setCurrentText(QString());
            Openers(m_context).Open_Properties_Window(QStringLiteral("ZHI_WU"));
        }
    });

    connect(ZQuery_YUAN_GONG_BIAO, &TableQuery::opened, this, &Tform_employees::listOpened);
    connect(ZQuery_YUAN_GONG_BIAO, &TableQuery::editRefused, this,
            [this](const QString& message) { m_context.prompts().message(message); });
    connect(ZQuery_YUAN_GONG_BIAO, &TableQuery::currentRowChanged, this, [this](int row) {
        if (row >= 0 && DBGrid_YUAN_GONG_BIAO->currentIndex().row() != row)
            DBGrid_YUAN_GONG_BIAO->selectRow(row);
        updateStatus();
    });
    connect(ZQuery_YUAN_GONG_BIAO, &QAbstractItemModel::modelReset, this, &Tform_employees::updateStatus);
    connect(ZQuery_YUAN_GONG_BIAO, &QAbstractItemModel::rowsRemoved, this, &Tform_employees::updateStatus);
    connect(DBGrid_YUAN_GONG_BIAO->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ZQuery_YUAN_GONG_BIAO->setCurrentRow(current.row()); });

    ZQuery_YUAN_GONG_BIAO->open();
    qApp->installEventFilter(this);
    showListPage();
}

Tform_employees::~Tform_employees() {
    qApp->removeEventFilter(this);
}

QToolButton* Tform_employees::toolButton(const char* name, const QString& caption, const QString& help) {
    auto* b = new QToolButton(Panel_Top);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumHeight(30);
    b->setProperty("help", help);
    Panel_Top->layout()->addWidget(b);
    m_buttons.insert(b->objectName(), b);
    return b;
}

void Tform_employees::buildToolBar() {
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    auto* layout = new QHBoxLayout(Panel_Top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    connect(toolButton("SpeedButton_List", QStringLiteral("列表(&L)"),
                       QStringLiteral("点击此按钮，显示员工资料列表。快捷键：Alt+L。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_ListClick);
    connect(toolButton("SpeedButton_Add", QStringLiteral("添加(&A)"),
                       QStringLiteral("点击此按钮，添加新员工资料。快捷键：Alt+A。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_AddClick);
    connect(toolButton("SpeedButton_Edit", QStringLiteral("编辑(&E)"),
                       QStringLiteral("点击此按钮，编辑当前选择员工资料。快捷键：Alt+E。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_EditClick);
    connect(toolButton("SpeedButton_Delete", QStringLiteral("删除(&D)"),
                       QStringLiteral("点击此按钮，删除当前选择员工资料。快捷键：Alt+D。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_DeleteClick);
    connect(toolButton("SpeedButton_Locate", QStringLiteral("查找(&F)"),
                       QStringLiteral("点击此按钮，根据员工编号在当前列表中查找定位员工。快捷键：Alt+C。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_LocateClick);
    connect(toolButton("SpeedButton_Search", QStringLiteral("查询(&S)"),
                       QStringLiteral("点击此按钮，在所有员工资料中搜索查询员工资料。快捷键：Alt+S。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_SearchClick);
    connect(toolButton("SpeedButton_Sort", QStringLiteral("排序(&O)"),
                       QStringLiteral("点击此按钮，对当前员工资料列表进行排序。快捷键：Alt+O。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_SortClick);
    connect(toolButton("SpeedButton_Export", QStringLiteral("导出(&T)"),
                       QStringLiteral("点击此按钮，导出当前员工资料列表。快捷键：Alt+T。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_ExportClick);
    connect(toolButton("SpeedButton_Print", QStringLiteral("打印报表(&R)"),
                       QStringLiteral("点击此按钮，打印当前员工资料列表。快捷键：Alt+R。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_PrintClick);
    connect(toolButton("SpeedButton_All", QStringLiteral("显示全部(&X)"),
                       QStringLiteral("点击此按钮，显示全部员工资料。快捷键：Alt+X。")),
            &QToolButton::clicked, this, &Tform_employees::SpeedButton_AllClick);
    layout->addStretch();
    PopupMenu_Sort = new QMenu(this);
    PopupMenu_Sort->setObjectName(QStringLiteral("PopupMenu_Sort"));
}

void Tform_employees::buildListPage() {
    TabSheet_List = new QWidget;
    TabSheet_List->setObjectName(QStringLiteral("TabSheet_List"));
    DBGrid_YUAN_GONG_BIAO = new QTableView(TabSheet_List);
    DBGrid_YUAN_GONG_BIAO->setObjectName(QStringLiteral("DBGrid_YUAN_GONG_BIAO"));
    DBGrid_YUAN_GONG_BIAO->setModel(ZQuery_YUAN_GONG_BIAO);
    DBGrid_YUAN_GONG_BIAO->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_YUAN_GONG_BIAO->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_YUAN_GONG_BIAO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_YUAN_GONG_BIAO->verticalHeader()->hide();
    DBGrid_YUAN_GONG_BIAO->verticalHeader()->setDefaultSectionSize(24);
    DBGrid_YUAN_GONG_BIAO->setAlternatingRowColors(true);
    DBGrid_YUAN_GONG_BIAO->horizontalHeader()->setHighlightSections(false);
    DBGrid_YUAN_GONG_BIAO->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid_YUAN_GONG_BIAO, &QTableView::doubleClicked, this, [this] {
        if (!MenuItem_Edit_Mode->isChecked())
            m_buttons.value(QStringLiteral("SpeedButton_Edit"))->click();
    });
    BitBtn_Close = new QPushButton(QStringLiteral("关闭(Esc)"), TabSheet_List);
    BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
    BitBtn_Close->setAutoDefault(false);
    BitBtn_Close->setProperty("help", QStringLiteral("点击此按钮，关闭当前窗口。快捷键：Esc。"));
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_Close);
    auto* layout = new QVBoxLayout(TabSheet_List);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid_YUAN_GONG_BIAO, 1);
    layout->addLayout(buttons);
    buildGridMenu();
}

void Tform_employees::buildGridMenu() {
    PopupMenu_DBGrid = new QMenu(this);
    PopupMenu_DBGrid->setObjectName(QStringLiteral("PopupMenu_DBGrid"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const char* button) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (button) {
            const QString target = QString::fromLatin1(button);
            connect(a, &QAction::triggered, this, [this, target] { m_buttons.value(target)->click(); });
        }
        return a;
    };
    item(PopupMenu_DBGrid, "MenuItem_Add", QStringLiteral("添加"), "SpeedButton_Add");
    item(PopupMenu_DBGrid, "MenuItem_Edit", QStringLiteral("编辑"), "SpeedButton_Edit");
    item(PopupMenu_DBGrid, "MenuItem_Delete", QStringLiteral("删除"), "SpeedButton_Delete");
    PopupMenu_DBGrid->addSeparator();
    item(PopupMenu_DBGrid, "MenuItem_Locate", QStringLiteral("查找"), "SpeedButton_Locate");
    item(PopupMenu_DBGrid, "MenuItem_Search", QStringLiteral("查询"), "SpeedButton_Search");
    MenuItem_Sort = PopupMenu_DBGrid->addMenu(QStringLiteral("排序"));
    MenuItem_Sort->setObjectName(QStringLiteral("MenuItem_Sort"));
    item(PopupMenu_DBGrid, "MenuItem_Show_All", QStringLiteral("显示全部"), "SpeedButton_All");
    QMenu* goTo = PopupMenu_DBGrid->addMenu(QStringLiteral("转到"));
    goTo->setObjectName(QStringLiteral("MenuItem_Go_To"));
    connect(item(goTo, "MenuItem_Go_To_First", QStringLiteral("最前一条"), nullptr), &QAction::triggered,
            this, [this] {
                if (ZQuery_YUAN_GONG_BIAO->isOpen() && !ZQuery_YUAN_GONG_BIAO->isEmpty())
                    ZQuery_YUAN_GONG_BIAO->setCurrentRow(0);
            });
    connect(item(goTo, "MenuItem_Go_To_Last", QStringLiteral("最后一条"), nullptr), &QAction::triggered, this,
            [this] {
                if (ZQuery_YUAN_GONG_BIAO->isOpen() && !ZQuery_YUAN_GONG_BIAO->isEmpty())
                    ZQuery_YUAN_GONG_BIAO->setCurrentRow(ZQuery_YUAN_GONG_BIAO->rowCount() - 1);
            });
    PopupMenu_DBGrid->addSeparator();
    connect(item(PopupMenu_DBGrid, "MenuItem_Employee_Records", QStringLiteral("销售记录"), nullptr),
            &QAction::triggered, this, &Tform_employees::MenuItem_Employee_RecordsClick);
    MenuItem_Edit_Mode = item(PopupMenu_DBGrid, "MenuItem_Edit_Mode", QStringLiteral("编辑模式"), nullptr);
    MenuItem_Edit_Mode->setCheckable(true);
    connect(MenuItem_Edit_Mode, &QAction::triggered, this, &Tform_employees::MenuItem_Edit_ModeClick);
    DBGrid_YUAN_GONG_BIAO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_YUAN_GONG_BIAO, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu_DBGrid->popup(DBGrid_YUAN_GONG_BIAO->viewport()->mapToGlobal(pos));
    });
}

void Tform_employees::Layout_Employee_Grid() {
    TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    if (!q.isOpen() || q.fieldCount() == 0)
        return;
    const int width = DBGrid_YUAN_GONG_BIAO->viewport()->width();
    for (int i = 0; i < q.fieldCount(); ++i)
        DBGrid_YUAN_GONG_BIAO->setColumnHidden(i, !q.field(i).visible);
    // The grid shows the twelve columns in the list's own order, whatever the table's order.
    QHeaderView* header = DBGrid_YUAN_GONG_BIAO->horizontalHeader();
    int position = 0;
    for (const EmployeeList::Column& c : EmployeeList::Columns()) {
        const int column = q.fieldIndex(c.field);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), position++);
        // Never narrower than the title, so a small screen still shows every caption whole.
        DBGrid_YUAN_GONG_BIAO->setColumnWidth(
            column, qMax(qRound(width * c.widthShare), header->sectionSizeHint(column)));
    }
}

void Tform_employees::listOpened() {
    Layout_Employee_Grid();
    refillSortMenus();
    const int row = ZQuery_YUAN_GONG_BIAO->currentRow();
    if (row >= 0)
        DBGrid_YUAN_GONG_BIAO->selectRow(row);
    updateStatus();
}

void Tform_employees::refillSortMenus() {
    PopupMenu_Sort->clear();
    MenuItem_Sort->clear();
    const TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const FieldDef f = q.field(i);
        if (!f.visible)
            continue;
        for (auto [menu, prefix] :
             {std::pair{PopupMenu_Sort, "MenuItem_Sort__"}, {MenuItem_Sort, "MenuItem_Sort1__"}}) {
            QAction* a = menu->addAction(f.displayLabel());
            a->setObjectName(QString::fromLatin1(prefix) + f.name);
            connect(a, &QAction::triggered, this, [this, a] { sortBy(a->objectName()); });
        }
    }
}

void Tform_employees::sortBy(const QString& entryName) {
    if (!ZQuery_YUAN_GONG_BIAO->isOpen() || ZQuery_YUAN_GONG_BIAO->isEmpty())
        return;
    const qsizetype split = entryName.indexOf(QStringLiteral("__"));
    if (split >= 0)
        ZQuery_YUAN_GONG_BIAO->setSortField(entryName.mid(split + 2), true);
}

void Tform_employees::updateStatus() {
    const TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    if (!q.isOpen())
        return;
    if (q.isEmpty() || q.currentRow() < 0) {
        restoreHint();
        return;
    }
    m_statusCount->setText(EmployeeList::Count_Text(q));
    m_statusText->setText(EmployeeList::Row_Text(q));
}

void Tform_employees::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

void Tform_employees::showListPage() {
    InputHelpers::Hide_Tab_Sheets(this);
    if (PageControl1->currentWidget() != TabSheet_List)
        PageControl1->setCurrentWidget(TabSheet_List);
    setWindowTitle(QStringLiteral("员工列表"));
    Layout_Employee_Grid();
}

void Tform_employees::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshReferenceLists();
    Layout_Employee_Grid();
}

void Tform_employees::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout_Employee_Grid();
}

// The window sees keys before its controls; it also writes the help line of the control
// under the mouse into the status bar.
bool Tform_employees::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    if (event->type() == QEvent::Enter && w->property("help").isValid())
        m_statusText->setText(w->property("help").toString());
    else if (event->type() == QEvent::Leave && w->property("help").isValid())
        restoreHint();
    return false;
}

bool Tform_employees::FormKeyDown(int key) {
    auto click = [](QAbstractButton* b) {
        if (!b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    };
    if (PageControl1->currentWidget() == TabSheet_List)
        return key == Qt::Key_Escape && click(BitBtn_Close);
    return editorKey(key);
}

void Tform_employees::SpeedButton_ListClick() {
    TabSheet_Add->clearInputs();
    showListPage();
}

void Tform_employees::SpeedButton_DeleteClick() {
    TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    if (!q.isOpen() || q.isEmpty())
        return;
    if (q.currentValue(QStringLiteral("ID")).toLongLong() ==
        EmployeeStore::Lowest_Employee_Id(m_context.db())) {
        m_context.prompts().message(EmployeeStore::Admin_Not_Deletable);
        return;
    }
    ListCommands::Delete_With_Confirm(m_context.prompts(), q);
}

void Tform_employees::SpeedButton_LocateClick() {
    if (!ZQuery_YUAN_GONG_BIAO->isOpen())
        return;
    const auto text = m_context.prompts().input(QStringLiteral("查找"),
                                                QStringLiteral("请输入查找的员工编号、姓名或电话："));
    if (!text)
        return;
    if (text->trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("输入不能为空。"));
        return;
    }
    EmployeeList::Locate(*ZQuery_YUAN_GONG_BIAO, *text);
}

void Tform_employees::SpeedButton_SearchClick() {
    Tform_search::Open_Search(*ZQuery_YUAN_GONG_BIAO, 1, m_context.prompts(), this);
}

void Tform_employees::SpeedButton_SortClick() {
    PopupMenu_Sort->popup(QCursor::pos() + QPoint(-30, 12));
}

void Tform_employees::SpeedButton_ExportClick() {
    ListCommands::Export_CSV(m_context.prompts(), *ZQuery_YUAN_GONG_BIAO, 1);
}

bool Tform_employees::prepareReport(Report& report) {
    if (!report.load(m_context.paths(), QStringLiteral("employee.lrf"), m_context.prompts()))
        return false;
    const std::pair<const char*, QString> memos[] = {
        {"Memo_DAI_MA", QStringLiteral("员工编号")},
        {"Memo_XING_MING", QStringLiteral("姓名")},
        {"Memo_XING_BIE", QStringLiteral("性别")},
        {"Memo_ZHI_WU", QStringLiteral("职务")},
        {"Memo_DIAN_HUA", QStringLiteral("电话")},
        {"Memo_YOU_XIANG", QStringLiteral("邮箱")},
        {"Memo_DI_ZHI", QStringLiteral("地址")},
        {"MemoTitle", QStringLiteral("员工资料表")},
        {"MemoDateTime", QStringLiteral("时间: [Date] [Time]")},
        {"MemoPage", QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")},
    };
    for (const auto& [name, text] : memos)
        report.setMemo(QString::fromLatin1(name), text);
    report.setDataset(static_cast<const Dataset*>(ZQuery_YUAN_GONG_BIAO));
    return true;
}

void Tform_employees::SpeedButton_PrintClick() {
    Report report;
    if (prepareReport(report))
        report.preview(this);
}

void Tform_employees::SpeedButton_AllClick() {
    TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    QVariant id;
    if (q.isOpen() && !q.isEmpty())
        id = q.currentValue(QStringLiteral("ID"));
    q.clearFilter();
    q.close();
    q.setSql(q.defaultSql());
    q.open();
    if (id.isValid())
        q.locate(QStringLiteral("ID"), id);
}

void Tform_employees::MenuItem_Edit_ModeClick() {
    const TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    if (!q.isOpen() || q.isEmpty()) {
        MenuItem_Edit_Mode->setChecked(!MenuItem_Edit_Mode->isChecked());
        return;
    }
    setEditMode(MenuItem_Edit_Mode->isChecked());
}

void Tform_employees::setEditMode(bool on) {
    MenuItem_Edit_Mode->setChecked(on);
    ZQuery_YUAN_GONG_BIAO->setEditable(on);
    DBGrid_YUAN_GONG_BIAO->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                                   : QAbstractItemView::SelectRows);
    DBGrid_YUAN_GONG_BIAO->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                                    QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::AnyKeyPressed
                                              : QAbstractItemView::NoEditTriggers);
}

void Tform_employees::MenuItem_Employee_RecordsClick() {
    const TableQuery& q = *ZQuery_YUAN_GONG_BIAO;
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    Openers(m_context).Open_Employee_Records(QString(), q.currentValue(QStringLiteral("DAI_MA")).toString());
}
