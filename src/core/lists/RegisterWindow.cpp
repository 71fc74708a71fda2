/*
 * Builds a register window from a RegisterSpec and keeps its parts in step. The constructor makes
 * the query, tool bar, list page, editor page and status bar, connects them, then opens the query
 * and shows the list page. Tool buttons and plain menu entries pass their object name to
 * commandTriggered, while keys come in through an application-wide event filter and end as clicks
 * on buttons. The query's signals refresh columns, sort menus and status bar. A page change runs
 * the show method of the new page, and add or edit mode is read from a radio button on the editor
 * page.
 */
#include "core/lists/RegisterWindow.h"

#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/RegisterStore.h"
#include "core/lists/TableQuery.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/FlowStrip.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The frame's own tool-bar commands with their captions.
QString standardCaption(const QString& name) {
    // Built once, on the first call. The & marks the letter that works with Alt, so (&L) answers
    // to Alt+L.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("SpeedButton_List"), QStringLiteral("列表(&L)")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("添加(&A)")},
        {QStringLiteral("SpeedButton_Edit"), QStringLiteral("编辑(&E)")},
        {QStringLiteral("SpeedButton_Delete"), QStringLiteral("删除(&D)")},
        {QStringLiteral("SpeedButton_Print_Label"), QStringLiteral("打印标签(&I)")},
        {QStringLiteral("SpeedButton_Locate"), QStringLiteral("查找(&F)")},
        {QStringLiteral("SpeedButton_Search"), QStringLiteral("查询(&S)")},
        {QStringLiteral("SpeedButton_Sort"), QStringLiteral("排序(&O)")},
        {QStringLiteral("SpeedButton_Print"), QStringLiteral("打印报表(&R)")},
        {QStringLiteral("SpeedButton_Export"), QStringLiteral("导出(&T)")},
        {QStringLiteral("SpeedButton_All"), QStringLiteral("显示全部(&X)")},
        {QStringLiteral("MenuItem_Add"), QStringLiteral("添加")},
        {QStringLiteral("MenuItem_Edit"), QStringLiteral("编辑")},
        {QStringLiteral("MenuItem_Delete"), QStringLiteral("删除")},
        {QStringLiteral("MenuItem_Locate"), QStringLiteral("查找")},
        {QStringLiteral("MenuItem_Search"), QStringLiteral("查询")},
        {QStringLiteral("MenuItem_Sort"), QStringLiteral("排序")},
        {QStringLiteral("MenuItem_Go_To"), QStringLiteral("转到")},
        {QStringLiteral("MenuItem_Print_Label"), QStringLiteral("打印标签")},
        {QStringLiteral("MenuItem_Edit_Mode"), QStringLiteral("编辑模式")},
        {QStringLiteral("MenuItem_Show_All"), QStringLiteral("显示全部")},
    };
    // An unknown name gives an empty caption, so a command of a window's own needs its caption in
    // the RegisterSpec.
    return captions.value(name);
}

}  // namespace

// The order of the steps matters: m_list has to exist before buildListPage hands it to the grid,
// the status labels before a query signal reaches updateStatus, and the connections before open(),
// so that the first opened signal arrives. The body reads m_spec throughout because the parameter
// has been moved from.
RegisterWindow::RegisterWindow(AppContext& context, RegisterSpec spec, QWidget* editorPage, QWidget* parent)
    : QWidget(parent), m_context(context), m_spec(std::move(spec)) {
    setObjectName(m_spec.formName);
    m_list = new TableQuery(context.db(), m_spec.table, this);
    m_list->setObjectName(QStringLiteral("ZQuery_") + m_spec.table);
    RegisterRules::Setup_List_Query(*m_list, m_spec.columns);
    m_list->leaveOutColumns(m_spec.listLeavesOut);
    // A first portion of 0 leaves the query without portions.
    if (m_spec.firstPortion > 0)
        m_list->setPortions(m_spec.firstPortion, m_spec.portion, true);

    buildToolBar();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildListPage();
    if (editorPage) {
        TabSheet_Add = editorPage;
    } else {
        // m_editor is set only for the frame's own page. With a page the window brought it stays
        // nullptr, so code that reaches for its inputs has to test it first.
        m_editor = new RegisterEditorPage(m_spec);
        TabSheet_Add = m_editor;
    }
    InputHelpers::Limit_Input_Lengths(TabSheet_Add, context.db().Column_Lengths(m_spec.table));
    // Set on either kind of page, since FormKeyDown compares the shown page's object name with
    // m_spec.editorPage.
    TabSheet_Add->setObjectName(m_spec.editorPage);
    PageControl1->addTab(TabSheet_List, m_spec.listCaption);
    PageControl1->addTab(TabSheet_Add, m_spec.addCaption);
    InputHelpers::Hide_Tab_Sheets(this);
    // Adding the first tab already emits currentChanged. Connecting after both tabs are in keeps
    // the page handlers from running on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, &RegisterWindow::currentPageChanged);
    buildStatusBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel_Top);
    layout->addWidget(PageControl1, 1);
    // Found by its object name, as buildStatusBar keeps only the two labels.
    layout->addWidget(findChild<QWidget*>(QStringLiteral("StatusBar1")));
    connectEditorButtons();

    connect(m_list, &TableQuery::opened, this, &RegisterWindow::listOpened);
    connect(m_list, &TableQuery::editRefused, this,
            [this](const QString& message) { m_context.prompts().message(message); });
    connect(m_list, &TableQuery::readFailed, this,
            [this](const QString& message) { m_context.prompts().message(message, QStringLiteral("错误")); });
    m_list->setPostedColumns(m_spec.postedColumns);
    // Cell edits and imports keep the editor's rule on the key (a window may set its own).
    m_list->setRowCheck([list = m_list, db = &context.db(), spec = m_spec](const QVector<QVariant>& row) {
        // The text returned is the reason to refuse the row, and an empty one lets it pass. A list
        // without the key column has nothing to test, so its rows pass.
        const int key = list->fieldIndex(spec.keyColumn);
        if (key < 0)
            return QString();
        // Trimmed before both tests, so a key of blanks counts as empty. The row's first value
        // goes to Key_Exists as a number, 0 when it is missing or not numeric.
        const QString text = row.value(key).toString().trimmed();
        if (text.isEmpty())
            return spec.emptyKeyMessage;
        if (RegisterStore::Key_Exists(*db, spec.table, spec.keyColumn, text, row.value(0).toLongLong()))
            return spec.duplicateMessage;
        return QString();
    });
    // The grid keeps the rows on screen while a long list reads portions before them.
    ListGrid::Follow_Window(m_grid, *m_list);
    connect(m_list, &TableQuery::currentRowChanged, this, &RegisterWindow::updateStatus);
    connect(m_list, &QAbstractItemModel::modelReset, this, &RegisterWindow::updateStatus);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &RegisterWindow::updateStatus);
    connect(m_list, &QAbstractItemModel::dataChanged, this, &RegisterWindow::updateStatus);

    m_list->open();
    // Installed on the application because the window has to see keys addressed to its child
    // controls, which an event filter on the window itself would miss.
    qApp->installEventFilter(this);
    // The list page is current already, so this calls TabSheet_ListShow directly. During
    // construction the virtual call reaches this class's version, not the override of a derived
    // window.
    showListPage();
}

RegisterWindow::~RegisterWindow() {
    // Taken off before the members and child widgets go, so events sent during the teardown no
    // longer pass through this window.
    qApp->removeEventFilter(this);
}

void RegisterWindow::buildToolBar() {
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    // The buttons wrap onto a second row where the window is too narrow for them.
    auto* layout = new FlowStrip(Panel_Top);
    layout->setSpacing(2);
    for (const RegisterCommand& c : m_spec.toolButtons) {
        auto* b = new QToolButton(Panel_Top);
        b->setObjectName(c.name);
        b->setText(c.caption.isEmpty() ? standardCaption(c.name) : c.caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setMinimumHeight(30);
        if (!c.hint.isEmpty())
            b->setProperty("help", c.hint);
        layout->addWidget(b);
        // Kept for toolButton(). If a name comes twice, both buttons stand on the bar but the
        // lookup finds the later one.
        m_toolButtons.insert(c.name, b);
        const QString name = c.name;
        connect(b, &QToolButton::clicked, this, [this, name] { commandTriggered(name); });
    }
    // Created empty, and needed before the query opens: refillSortMenus clears and fills it
    // without testing for null.
    PopupMenu_Sort = new QMenu(this);
    PopupMenu_Sort->setObjectName(QStringLiteral("PopupMenu_Sort"));
}

void RegisterWindow::buildListPage() {
    TabSheet_List = new QWidget;
    TabSheet_List->setObjectName(m_spec.listPage);
    m_grid = GridHelpers::Make_List_Grid(TabSheet_List, QStringLiteral("DBGrid_") + m_spec.table, m_list);
    // In the edit mode a scan typed into a cell of prices, amounts, counts or points is no number.
    KeyboardRules::keepScansOut(m_grid, [this] {
        // True only for a numeric field while the grid is in edit mode: with the current cell in a
        // Currency column the answer is true, in a text column false. Columns from fieldCount() on
        // have no field to ask, so they are ruled out before field() is called.
        const QModelIndex at = m_grid->currentIndex();
        if (!gridEditing() || !at.isValid() || at.column() >= m_list->fieldCount())
            return false;
        const FieldKind kind = m_list->field(at.column()).kind;
        return kind == FieldKind::Integer || kind == FieldKind::Float || kind == FieldKind::Currency;
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // In edit mode a double click belongs to the cell and must not lead away to the editor
        // page.
        if (!gridEditing())
            commandTriggered(QStringLiteral("SpeedButton_Edit"));
    });
    Panel1 = new QWidget(TabSheet_List);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* close = new QPushButton(QStringLiteral("关闭(Esc)"), Panel1);
    close->setObjectName(QStringLiteral("BitBtn_Close"));
    close->setAutoDefault(false);
    close->setProperty("help", m_spec.closeHint);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    BitBtn_Close = close;
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 2, 0, 2);
    // The stretch holds the close button at the right edge of the panel.
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(TabSheet_List);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(Panel1);
    // Comes last because it connects to m_grid.
    buildGridMenu();
}

void RegisterWindow::buildGridMenu() {
    PopupMenu_DBGrid = new QMenu(this);
    PopupMenu_DBGrid->setObjectName(QStringLiteral("PopupMenu_DBGrid"));
    // A gridMenu with even one entry replaces the frame's menu as a whole; the two are not merged.
    const QVector<RegisterCommand> entries =
        m_spec.gridMenu.isEmpty() ? RegisterSpec::Frame_Grid_Menu() : m_spec.gridMenu;
    for (const RegisterCommand& c : entries) {
        const QString caption = c.caption.isEmpty() ? standardCaption(c.name) : c.caption;
        if (c.name == u"-") {
            PopupMenu_DBGrid->addSeparator();
        } else if (c.name == u"MenuItem_Sort") {
            // Stays empty until refillSortMenus fills it. In a menu without this entry the pointer
            // remains null, which refillSortMenus allows for.
            MenuItem_Sort = PopupMenu_DBGrid->addMenu(caption);
            MenuItem_Sort->setObjectName(c.name);
        } else if (c.name == u"MenuItem_Go_To") {
            // Like the sort entry, this is a submenu and is not put into m_menuItems, so
            // menuItem() returns nullptr for both names.
            QMenu* goToMenu = PopupMenu_DBGrid->addMenu(caption);
            goToMenu->setObjectName(c.name);
            QAction* first = goToMenu->addAction(QStringLiteral("最前一条"));
            first->setObjectName(QStringLiteral("MenuItem_Go_To_First"));
            connect(first, &QAction::triggered, this, [this] { goTo(false); });
            QAction* last = goToMenu->addAction(QStringLiteral("最后一条"));
            last->setObjectName(QStringLiteral("MenuItem_Go_To_Last"));
            connect(last, &QAction::triggered, this, [this] { goTo(true); });
        } else {
            QAction* a = PopupMenu_DBGrid->addAction(caption);
            a->setObjectName(c.name);
            m_menuItems.insert(c.name, a);
            if (c.name == u"MenuItem_Edit_Mode") {
                MenuItem_Edit_Mode = a;
                // Qt flips the check mark before it emits triggered, so the handler finds the new
                // state already set.
                a->setCheckable(true);
                connect(a, &QAction::triggered, this, &RegisterWindow::MenuItem_Edit_ModeClick);
            } else {
                const QString name = c.name;
                connect(a, &QAction::triggered, this, [this, name] { commandTriggered(name); });
            }
        }
    }
    // For a scroll area such as the grid, Qt reports the position in the viewport's coordinates.
    // Mapping it through the grid itself would shift the menu by the size of the headers.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu_DBGrid->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

void RegisterWindow::buildStatusBar() {
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCount = status.panel0;
    m_statusText = status.panel1;
}

// Finds the buttons by object name, so the same wiring serves the frame's editor page and one the
// window brought. A button the page lacks is skipped.
void RegisterWindow::connectEditorButtons() {
    for (const char* name : {"BitBtn_Save", "BitBtn_Save_New", "BitBtn_Copy_One"}) {
        // The pressed button is handed on, so that one handler can tell the three kinds of save
        // apart.
        if (auto* b = TabSheet_Add->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, b] { BitBtn_SaveClick(b); });
    }
    if (auto* cancel = TabSheet_Add->findChild<QAbstractButton*>(m_spec.cancelButton))
        connect(cancel, &QAbstractButton::clicked, this, [this] { BitBtn_CancelClick(); });
    // The add opener switches the mode of a shown editor page: its caption and buttons follow.
    if (auto* add = TabSheet_Add->findChild<QAbstractButton*>(QStringLiteral("RadioButton_Tian_Jia")))
        connect(add, &QAbstractButton::toggled, this, [this](bool on) {
            // While another page is shown nothing is done here: the later switch to the editor
            // page runs TabSheet_AddShow through currentPageChanged.
            if (on && PageControl1->currentWidget() == TabSheet_Add)
                TabSheet_AddShow();
        });
    if (m_editor && m_editor->SpeedButton_Tian_Jia_Tu_Pian)
        connect(m_editor->SpeedButton_Tian_Jia_Tu_Pian, &QPushButton::clicked, this,
                &RegisterWindow::addPicture);
}

// The page needs its object name before this call, because the caption is stored under it and
// pageShown looks it up by the same name.
void RegisterWindow::addPage(QWidget* page, const QString& caption) {
    m_pageCaptions.insert(page->objectName(), caption);
    PageControl1->addTab(page, caption);
    InputHelpers::Hide_Tab_Sheets(this);
}

// Runs after each opening of the query, not just the first, so columns, sort entries and selection
// follow the fields and row it now has.
void RegisterWindow::listOpened() {
    Set_Grid_Columns();
    refillSortMenus();
    // Negative when there is no current row; the selection is then left alone.
    const int row = m_list->currentRow();
    if (row >= 0)
        m_grid->selectRow(row);
    updateStatus();
}

// Called on opening, showing, resizing and return to the list page, so it has to bear being run
// repeatedly and before the query is open.
void RegisterWindow::Set_Grid_Columns() {
    const TableQuery& q = *m_list;
    if (!q.isOpen() || q.fieldCount() == 0)
        return;
    const int width = m_grid->viewport()->width();
    for (int i = 0; i < q.fieldCount(); ++i)
        m_grid->setColumnHidden(i, !q.field(i).visible);
    // The columns in the RegisterSpec's order, each its share of the width but never narrower than
    // its title or its sample value, so a small screen still shows captions and values whole.
    QHeaderView* header = m_grid->horizontalHeader();
    int position = 0;
    for (const RegisterColumn& c : m_spec.columns) {
        const int column = q.fieldIndex(c.field);
        if (column < 0)
            continue;
        // The visual index is read afresh because each move shifts the others. With fields A, B, C
        // and the order C, B in the RegisterSpec, C moves from 2 to 0 (C, A, B), then B from 2 to
        // 1 (C, B, A). Fields the RegisterSpec does not list end up behind, and a listed column
        // the query lacks uses up no position.
        header->moveSection(header->visualIndex(column), position++);
        const int sample = c.sample.isEmpty() ? 0 : m_grid->fontMetrics().horizontalAdvance(c.sample) + 12;
        // The largest of the three wins. With a viewport of 1000 and a share of 0.15 the share
        // gives 150; a title needing 90 and a sample of 160 plus 12 make the column 172 wide. The
        // widths can therefore add up to more than the viewport.
        m_grid->setColumnWidth(
            column, std::max({qRound(width * c.widthShare), header->sectionSizeHint(column), sample}));
    }
}

void RegisterWindow::refillSortMenus() {
    // Clearing also deletes the old actions, which belong to the menu, and their connections go
    // with them.
    PopupMenu_Sort->clear();
    if (MenuItem_Sort)
        MenuItem_Sort->clear();
    const TableQuery& q = *m_list;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const FieldDef f = q.field(i);
        if (!f.visible)
            continue;
        // Each visible field gets an entry in both menus, and the prefix keeps the object names
        // apart: a field Name becomes MenuItem_Sort__Name and MenuItem_Sort1__Name. sortBy
        // receives the whole name, prefix included.
        for (auto [menu, prefix] :
             {std::pair{PopupMenu_Sort, "MenuItem_Sort__"}, {MenuItem_Sort, "MenuItem_Sort1__"}}) {
            if (!menu)
                continue;
            QAction* a = menu->addAction(f.displayLabel());
            a->setObjectName(QString::fromLatin1(prefix) + f.name);
            connect(a, &QAction::triggered, this, [this, a] { sortBy(a->objectName()); });
        }
    }
}

void RegisterWindow::updateStatus() {
    const TableQuery& q = *m_list;
    if (!q.isOpen())
        return;
    // Without a current row there is nothing to describe, so both panels go back to the hint.
    if (q.isEmpty() || q.currentRow() < 0) {
        restoreHint();
        return;
    }
    // Without showCount the first panel keeps what it holds and gets the hint caption only when it
    // is blank.
    if (m_spec.showCount)
        m_statusCount->setText(RegisterRules::Count_Text(m_spec.countPrefix, q.count()));
    else if (m_statusCount->text().trimmed().isEmpty())
        m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(RegisterRules::Row_Text(q, m_spec.statusFields));
}

void RegisterWindow::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

void RegisterWindow::currentPageChanged() {
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet_Add)
        TabSheet_AddShow();
    else if (page == TabSheet_List)
        TabSheet_ListShow();
    else
        pageShown(page);
}

// Switching pages emits currentChanged, which brings TabSheet_ListShow. When the list page is
// current already no signal comes, so the method is called directly; either way it runs.
void RegisterWindow::showListPage() {
    InputHelpers::Hide_Tab_Sheets(this);
    if (PageControl1->currentWidget() != TabSheet_List) {
        PageControl1->setCurrentWidget(TabSheet_List);
        // Back from another page the grid has the focus, on its current row: the page stack
        // would give it to the control of the list that had it last, or when none had, to the
        // first in the tab order (the box under the grid).
        if (m_grid->isVisibleTo(this))
            m_grid->setFocus(Qt::OtherFocusReason);
    } else {
        TabSheet_ListShow();
    }
}

// Works as showListPage does. The direct call matters when the mode changed while the editor page
// was already shown.
void RegisterWindow::showEditorPage() {
    InputHelpers::Hide_Tab_Sheets(this);
    if (PageControl1->currentWidget() != TabSheet_Add)
        PageControl1->setCurrentWidget(TabSheet_Add);
    else
        TabSheet_AddShow();
}

void RegisterWindow::TabSheet_ListShow() {
    setWindowTitle(m_spec.listCaption);
    // The width may have changed while another page was in front.
    Set_Grid_Columns();
    // Coming back to the list ends in-grid editing; the editor page does the same when it is
    // shown.
    if (gridEditing())
        setEditMode(false);
}

void RegisterWindow::TabSheet_AddShow() {
    const bool adding = !editMode();
    // These two buttons go on to a further new row, so they are disabled in edit mode. A page
    // without them is left as it is.
    for (const char* name : {"BitBtn_Save_New", "BitBtn_Copy_One"}) {
        if (auto* b = TabSheet_Add->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            b->setEnabled(adding);
    }
    // A new row starts enabled, also when the add opener shows a page an edit filled.
    if (adding && m_editor && m_editor->CheckBox_Enabled)
        m_editor->CheckBox_Enabled->setChecked(true);
    if (gridEditing())
        setEditMode(false);
    setWindowTitle(adding ? m_spec.addCaption : m_spec.editCaption);
}

bool RegisterWindow::pageKey(QWidget*, int) {
    return false;
}

void RegisterWindow::pageShown(QWidget* page) {
    // A page with no stored caption leaves the window title unchanged.
    setWindowTitle(m_pageCaptions.value(page->objectName(), windowTitle()));
}

bool RegisterWindow::editMode() const {
    // A page without this radio button counts as being in add mode.
    const auto* edit = TabSheet_Add->findChild<QAbstractButton*>(QStringLiteral("RadioButton_Bian_Ji"));
    return edit && edit->isChecked();
}

void RegisterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Until the window is laid out the viewport does not have its final width, so the shares are
    // worked out again here.
    Set_Grid_Columns();
}

void RegisterWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Set_Grid_Columns();
}

// The window sees keys before its controls; it also writes the help line of the control
// under the mouse into the status bar.
bool RegisterWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events of the whole application, so watched may belong to another window;
    // this is passed along for that reason. Only for key events can the result stop the event, as
    // the other path returns false.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    HoverHints::Follow(
        watched, event, [this](const QString& hint) { m_statusText->setText(hint); },
        [this] { restoreHint(); }, this);
    return false;
}

// False when the button is missing, hidden or disabled, so that FormKeyDown can try the key
// elsewhere.
bool RegisterWindow::press(QAbstractButton* button) {
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool RegisterWindow::FormKeyDown(int key) {
    // A cell being edited in the grid keeps its own keys (Esc cancels the cell, not the window).
    if (QWidget* focus = focusWidget(); focus && focus != m_grid && m_grid->isAncestorOf(focus))
        return false;
    QWidget* page = PageControl1->currentWidget();
    // The button is looked up and clicked only when page and key both match. Insert in edit mode,
    // for instance, finds BitBtn_Save_New disabled by TabSheet_AddShow, so the result is false and
    // the key goes on to the RegisterSpec's keys and then to editorKey.
    auto pressOn = [this, page, key](const QString& pageName, int k, const QString& button) {
        return page->objectName() == pageName && key == k && press(findChild<QAbstractButton*>(button));
    };
    const QString& list = m_spec.listPage;
    const QString& editor = m_spec.editorPage;
    if (pressOn(list, Qt::Key_Escape, QStringLiteral("BitBtn_Close")) ||
        pressOn(editor, Qt::Key_End, QStringLiteral("BitBtn_Save")) ||
        pressOn(editor, Qt::Key_Insert, QStringLiteral("BitBtn_Save_New")) ||
        pressOn(editor, Qt::Key_Home, QStringLiteral("BitBtn_Copy_One")) ||
        pressOn(editor, Qt::Key_Escape, m_spec.cancelButton))
        return true;
    // Tried after the frame's own keys, in the order given; the first entry whose button can be
    // pressed ends the search.
    for (const RegisterKey& k : m_spec.keys) {
        if (pressOn(k.page, k.key, k.button))
            return true;
    }
    if (page == TabSheet_Add)
        return editorKey(key);
    // On the list page a key nobody took is reported as unused; pages added by the window get it
    // through pageKey.
    return page != TabSheet_List && pageKey(page, key);
}
