/*
 * Builds the label window and routes its input: a list page with the grid and an edit page with
 * the inputs, both in one tab widget over one in-memory model. The context menu and the Delete key
 * click the tool buttons instead of running commands themselves, so each of these commands has one
 * path. An event filter on the whole application offers keys first to the page's shortcut buttons
 * and then to the focused input, and lets the other events drive the help line. The constructor
 * needs its order: the model before the grid, the pages before the menus and connections that use
 * their widgets.
 */
#include "merchandise/labels/Tform_barcodes.h"

#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/base/Formats.h"
#include "core/base/NumberHelpers.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/FlowStrip.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/labels/LabelListModel.h"
#include "merchandise/labels/LabelSheetPrinting.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Returns the widget it was given, so creating, naming and assigning fit in one expression.
template <class T>
T* Named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = Named(new QPushButton(caption, parent), name);
    // Inside a QDialog a push button is auto-default and could take Enter, which the inputs use to
    // move the focus.
    b->setAutoDefault(false);
    // An empty hint leaves the property unset, as for BitBtn_Select_Item.
    if (!hint.isEmpty())
        b->setProperty("help", hint);
    return b;
}

}  // namespace

Tform_barcodes::Tform_barcodes(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_catalog(context.db()) {
    setObjectName(u"form_barcodes"_s);
    setWindowTitle(u"条码打印"_s);
    // Made before the pages, since buildListPage hands it to the grid.
    MemDataset_TIAO_MA = Named(new LabelListModel(this), "MemDataset_TIAO_MA");

    buildToolBar();
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    buildListPage();
    buildEditPage();
    PageControl1->addTab(TabSheet_List, u"条码列表"_s);
    PageControl1->addTab(TabSheet_Add, u"添加条码"_s);
    InputHelpers::Hide_Tab_Sheets(this);
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;
    // Writes to both status panels, so it has to follow their assignment.
    restoreHint();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel_Top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(status.bar);
    buildMenus();
    connectCommands();
    InputHelpers::Install_Input_Colors(this);
    // On the application, not on this window, so that events of the child controls pass through
    // eventFilter too.
    qApp->installEventFilter(this);
    // The first tab added is already current, so showPage takes its second branch and runs the
    // page's setup directly.
    showPage(TabSheet_List);
}

Tform_barcodes::~Tform_barcodes() {
    // Ends the filtering while the members that eventFilter uses still exist.
    qApp->removeEventFilter(this);
}

void Tform_barcodes::buildToolBar() {
    Panel_Top = Named(new QWidget(this), "Panel_Top");
    auto* strip = new FlowStrip(Panel_Top);
    strip->setSpacing(2);
    // The "&" in a caption makes the shortcut its hint names: "(&A)" answers to Alt+A. A changed
    // letter needs the hint changed with it.
    const auto tool = [this, strip](const char* name, const QString& caption, const QString& hint) {
        auto* b = Named(new QToolButton(Panel_Top), name);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setMinimumHeight(30);
        b->setProperty("help", hint);
        strip->addWidget(b);
        return b;
    };
    SpeedButton_Add =
        tool("SpeedButton_Add", u"*添加(&A)"_s, u"点击此按钮，添加新条码记录。快捷键：Alt+A。"_s);
    SpeedButton_Edit =
        tool("SpeedButton_Edit", u"编辑(&E)"_s, u"点击此按钮，编辑当前条码记录。快捷键：Alt+E。"_s);
    SpeedButton_Delete =
        tool("SpeedButton_Delete", u"删除(&D)"_s, u"点击此按钮，删除当前选择的条码记录。快捷键：Alt+D。"_s);
    SpeedButton_Open =
        tool("SpeedButton_Open", u"打开(&O)"_s, u"点击此按钮，打开条码列表文件。快捷键：Alt+O。"_s);
    SpeedButton_Save =
        tool("SpeedButton_Save", u"保存(&T)"_s, u"点击此按钮，保存条码列表文件。快捷键：Alt+T。"_s);
    SpeedButton_Print =
        tool("SpeedButton_Print", u"打印条码(&P)"_s, u"点击此按钮，打印当前条码记录列表。快捷键：Alt+P。"_s);
    SpeedButton_List =
        tool("SpeedButton_List", u"列表(&L)"_s, u"点击此按钮，显示条码列表。快捷键：Alt+L。"_s);
    SpeedButton_Search =
        tool("SpeedButton_Search", u"查询(&S)"_s, u"点击此按钮，搜索查询当前条码记录列表。快捷键：Alt+S。"_s);
    SpeedButton_Empty =
        tool("SpeedButton_Empty", u"清空(&M)"_s, u"点击此按钮，清空删除当前条码记录列表。快捷键：Alt+M。"_s);
}

void Tform_barcodes::buildListPage() {
    // Created without a parent; addTab in the constructor gives it to PageControl1, which then
    // owns it.
    TabSheet_List = Named(new QWidget, "TabSheet_List");
    DBGrid_TIAO_MA = GridHelpers::Make_List_Grid(TabSheet_List, u"DBGrid_TIAO_MA"_s, MemDataset_TIAO_MA);
    Panel1 = Named(new QWidget(TabSheet_List), "Panel1");
    BitBtn_Close =
        Button(Panel1, "BitBtn_Close", u"关闭(Esc)"_s, u"点击此按钮，关闭当前窗口。快捷键：Esc。"_s);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 2, 0, 2);
    buttons->addStretch();
    buttons->addWidget(BitBtn_Close);
    auto* layout = new QVBoxLayout(TabSheet_List);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid_TIAO_MA, 1);
    layout->addWidget(Panel1);
}

// The inputs sit on Panel_Center, centred on the page; the type-ahead list opens over the page
// under the barcode input.
void Tform_barcodes::buildEditPage() {
    TabSheet_Add = Named(new QWidget, "TabSheet_Add");
    Panel_Center = Named(new QWidget(TabSheet_Add), "Panel_Center");
    const auto input = [this](const char* name, const QString& hint) {
        auto* e = Named(new QLineEdit(Panel_Center), name);
        e->setProperty("help", hint);
        e->setMinimumWidth(260);
        return e;
    };
    Edit_Tiao_Ma = input("Edit_Tiao_Ma", u"在此输入商品条码。按Tab转到下一个输入框。"_s);
    // Up to 20 characters fit here, more than the 9 or 13 that a sheet's barcode prints whole.
    Edit_Tiao_Ma->setMaxLength(20);
    Edit_Pin_Ming =
        input("Edit_Pin_Ming", u"在此输入商品名称。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);
    Edit_Pin_Ming->setMaxLength(40);
    Edit_Ling_Shou_Jia = input("Edit_Ling_Shou_Jia",
                               u"在此输入商品零售价。按Tab转到下一个输入框，按Shift+Tab转到上一个输入框。"_s);
    Edit_Ling_Shou_Jia->setMaxLength(15);
    InputHelpers::Install_Numeric_Key_Filter(Edit_Ling_Shou_Jia);
    Edit_Da_Yin_Shu_Liang =
        input("Edit_Da_Yin_Shu_Liang", u"在此输入要打印的商品条码数量。按Shift+Tab转到上一个输入框。"_s);
    // Digits only; a pasted text that is no whole number does not get in either, nor a scan.
    InputHelpers::Install_Digits_Only(Edit_Da_Yin_Shu_Liang, 6);
    Label7 = Named(new QLabel(u"打印数量："_s, Panel_Center), "Label7");
    BitBtn_Select_Item = Button(Panel_Center, "BitBtn_Select_Item", u"选择(&X)..."_s, QString());
    RadioButton_Tian_Jia = Named(new QRadioButton(u"添加"_s, Panel_Center), "RadioButton_Tian_Jia");
    RadioButton_Bian_Ji = Named(new QRadioButton(u"编辑"_s, Panel_Center), "RadioButton_Bian_Ji");
    // The hidden pair only stores the page's mode: TabSheet_AddShow reads it for the title.
    // Sharing a parent makes the two exclusive, so checking one clears the other.
    RadioButton_Tian_Jia->setChecked(true);
    RadioButton_Tian_Jia->hide();
    RadioButton_Bian_Ji->hide();

    auto* grid = new QGridLayout(Panel_Center);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(10);
    const auto label = [this](const QString& text) { return new QLabel(text, Panel_Center); };
    grid->addWidget(label(u"*  条码："_s), 0, 0, Qt::AlignRight);
    grid->addWidget(Edit_Tiao_Ma, 0, 1);
    grid->addWidget(BitBtn_Select_Item, 0, 2);
    grid->addWidget(label(u"品名："_s), 1, 0, Qt::AlignRight);
    grid->addWidget(Edit_Pin_Ming, 1, 1);
    grid->addWidget(label(u"零售价："_s), 2, 0, Qt::AlignRight);
    grid->addWidget(Edit_Ling_Shou_Jia, 2, 1);
    grid->addWidget(Label7, 3, 0, Qt::AlignRight);
    grid->addWidget(Edit_Da_Yin_Shu_Liang, 3, 1);

    Panel3 = Named(new QWidget(TabSheet_Add), "Panel3");
    BitBtn_Save = Button(Panel3, "BitBtn_Save", u"保存(End)"_s,
                         u"点击此按钮，保存当前条码信息，并返回条码记录列表。快捷键：End。"_s);
    BitBtn_Save_New = Button(Panel3, "BitBtn_Save_New", u"保存新增(Insert)"_s,
                             u"点击此按钮，保存当前条码信息，并添加下一个条码信息。快捷键：Insert。"_s);
    BitBtn_Close1 = Button(Panel3, "BitBtn_Close1", u"取消(Esc)"_s,
                           u"点击此按钮，取消保存当前条码信息，返回条码记录列表。快捷键：Esc。"_s);
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(0, 2, 0, 2);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn_Save, BitBtn_Save_New, BitBtn_Close1})
        buttons->addWidget(b);

    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(Panel_Center);
    centre->addStretch();
    auto* page = new QVBoxLayout(TabSheet_Add);
    page->setContentsMargins(0, 0, 0, 0);
    // The stretches of 1 above and 2 below set the panel higher than the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    page->addStretch(1);
    page->addLayout(centre);
    page->addStretch(2);
    page->addWidget(Panel3);
    // Put in no layout, so it can float over the inputs; made after Panel_Center, it is stacked
    // above it.
    ListBox_Barcodes = Named(new QListWidget(TabSheet_Add), "ListBox_Barcodes");

    // Tab runs through the inputs and then the page's buttons. The picker button comes last,
    // although it stands beside the barcode, so Tab from the barcode leads straight to the name.
    QWidget::setTabOrder(Edit_Tiao_Ma, Edit_Pin_Ming);
    QWidget::setTabOrder(Edit_Pin_Ming, Edit_Ling_Shou_Jia);
    QWidget::setTabOrder(Edit_Ling_Shou_Jia, Edit_Da_Yin_Shu_Liang);
    QWidget::setTabOrder(Edit_Da_Yin_Shu_Liang, BitBtn_Save);
    QWidget::setTabOrder(BitBtn_Save, BitBtn_Save_New);
    QWidget::setTabOrder(BitBtn_Save_New, BitBtn_Close1);
    QWidget::setTabOrder(BitBtn_Close1, BitBtn_Select_Item);

    // The retail price closes each entry; the list opens for any typed text, as the till's
    // scanner never holds a key 35 ms.
    ItemEntrySettings settings;
    settings.valueColumn = u"LING_SHOU_JIA"_s;
    settings.followsSmartHints = false;
    settings.emptiesCommandCharacters = false;
    settings.keyFileTooltip = false;
    settings.keepsPendingScans = false;
    // Needs the barcode input and the list box to exist. resizeEvent and TabSheet_AddShow use
    // m_entry without a null check, so it must be set before the window is shown.
    m_entry = new ItemEntryBox(m_context, Edit_Tiao_Ma, ListBox_Barcodes, settings);
}

void Tform_barcodes::buildMenus() {
    PopupMenu_Print_Barcodes = Make_Label_Sheet_Menu(
        this, u"PopupMenu_Print_Barcodes"_s, [](const LabelSheet& s) { return s.menuItem; },
        [this](const LabelSheet& s) { printSheet(s); });

    PopupMenu_DBGrid = Named(new QMenu(this), "PopupMenu_DBGrid");
    const std::array<std::pair<const char*, QToolButton*>, 3> repeats{
        {{"MenuItem_Add", SpeedButton_Add},
         {"MenuItem_Edit", SpeedButton_Edit},
         {"MenuItem_Delete", SpeedButton_Delete}}};
    // Matched to `repeats` by index, so both must keep the same order and length.
    const QStringList captions{u"添加"_s, u"编辑"_s, u"删除"_s};
    for (int i = 0; i < int(repeats.size()); ++i) {
        QAction* a = PopupMenu_DBGrid->addAction(captions.at(i));
        a->setObjectName(QString::fromLatin1(repeats.at(i).first));
        // Clicking the button keeps menu and toolbar alike: a disabled button ignores click(), so
        // its menu entry then does nothing either.
        connect(a, &QAction::triggered, repeats.at(i).second, &QToolButton::click);
    }
    QMenu* sort = Named(PopupMenu_DBGrid->addMenu(u"排序"_s), "MenuItem_Sort");
    for (const auto& [field, caption] : {std::pair{"TIAO_MA", u"条码"}, std::pair{"PIN_MING", u"品名"}}) {
        QAction* a = sort->addAction(QString::fromUtf16(caption));
        // The object name carries the field to sortBy, for example "MenuItem_Sort__TIAO_MA"; a
        // change of the prefix has to be made there as well.
        a->setObjectName(u"MenuItem_Sort__"_s + QLatin1String(field));
        connect(a, &QAction::triggered, this, [this, a] { sortBy(a->objectName()); });
    }
    PopupMenu_DBGrid->addSeparator();
    MenuItem_Edit_Mode = PopupMenu_DBGrid->addAction(u"编辑模式"_s);
    MenuItem_Edit_Mode->setObjectName(u"MenuItem_Edit_Mode"_s);
    MenuItem_Edit_Mode->setCheckable(true);
    connect(MenuItem_Edit_Mode, &QAction::triggered, this, [this] { MenuItem_Edit_ModeClick(); });
    // In the edit mode a scan typed into a price cell is no price (a barcode cell takes it).
    KeyboardRules::keepScansOut(DBGrid_TIAO_MA, [this] {
        const QModelIndex at = DBGrid_TIAO_MA->currentIndex();
        // The column is recognised by the field name its header gives under Qt::UserRole, not by
        // its position. Without a current cell there is no column to ask about, hence the isValid
        // test before it.
        return MenuItem_Edit_Mode->isChecked() && at.isValid() &&
               MemDataset_TIAO_MA->headerData(at.column(), Qt::Horizontal, Qt::UserRole).toString() ==
                   u"LING_SHOU_JIA";
    });
    DBGrid_TIAO_MA->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_TIAO_MA, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scroll area reports the position in its viewport's coordinates, so the viewport does
        // the mapping; mapping from the grid would be off by the header and frame.
        PopupMenu_DBGrid->popup(DBGrid_TIAO_MA->viewport()->mapToGlobal(at));
    });
}

int Tform_barcodes::currentRow() const {
    // Without a current cell row() is already -1 and passes the test below; a row beyond the
    // model's end becomes -1 as well.
    const int row = DBGrid_TIAO_MA->currentIndex().row();
    return row < MemDataset_TIAO_MA->rowCount() ? row : -1;
}

// Also in edit mode, where the grid selects cells (and selectRow does nothing).
void Tform_barcodes::selectRow(int row) {
    // Keeps the current column, so in edit mode the selection stays in the same field; with no
    // current cell, column -1 becomes 0. A row out of range moves nothing, but the status is still
    // refreshed.
    if (row >= 0 && row < MemDataset_TIAO_MA->rowCount())
        DBGrid_TIAO_MA->setCurrentIndex(
            MemDataset_TIAO_MA->index(row, qMax(0, DBGrid_TIAO_MA->currentIndex().column())));
    updateStatus();
}

void Tform_barcodes::Set_Label_Grid_Columns() {
    // One share per grid column, in column order; together they make 0.96, not the full width.
    static constexpr std::array<double, 4> shares{0.1, 0.25, 0.4, 0.21};
    GridHelpers::Set_Column_Shares(DBGrid_TIAO_MA, shares);
}

void Tform_barcodes::showPage(QWidget* page) {
    InputHelpers::Hide_Tab_Sheets(this);
    // QTabWidget signals only a real change of page, so for the page already shown pageChanged is
    // called by hand to refresh the title and the rest of its setup.
    if (PageControl1->currentWidget() != page)
        PageControl1->setCurrentWidget(page);
    else
        pageChanged();
}

void Tform_barcodes::pageChanged() {
    if (PageControl1->currentWidget() == TabSheet_Add)
        TabSheet_AddShow();
    else
        TabSheet_ListShow();
}

void Tform_barcodes::TabSheet_ListShow() {
    setWindowTitle(u"条码列表"_s);
    Set_Label_Grid_Columns();
}

// The title depends on the radio buttons, so the mode must be chosen before the page is shown.
void Tform_barcodes::TabSheet_AddShow() {
    setWindowTitle(RadioButton_Bian_Ji->isChecked() ? u"编辑条码"_s : u"添加条码"_s);
    m_entry->hideList();
    m_entry->startLoading();
}

// Panel 0 counts the labels, panel 1 shows the current one; an empty list shows the hint.
void Tform_barcodes::updateStatus() {
    const LabelList& list = MemDataset_TIAO_MA->list();
    const int row = currentRow();
    // A filled list without a current row shows the hint too, as there is no label to describe.
    if (list.rows.isEmpty() || row < 0) {
        restoreHint();
        return;
    }
    const LabelRow& r = list.rows.at(row);
    StatusBar1_Panel0->setText(u"共计："_s + QString::number(list.rows.size()) + u" 项  "_s);
    // Rows count from 0 and positions from 1, so row 0 reads as 1. A label without a price leaves
    // that text empty, while a price of 0 is still formatted.
    StatusBar1_Panel1->setText(u"  序号："_s + QString::number(row + 1) + u"    条码："_s + r.barcode +
                               u"    品名："_s + r.name + u"    零售价："_s +
                               (r.price ? Safe_Format_Float(Formats::Money_Format, *r.price) : QString()));
}

// Writes both panels, so the label count gives way to the caption until updateStatus runs again.
void Tform_barcodes::restoreHint() {
    StatusBar1_Panel0->setText(ProductTexts::Hint_Caption);
    StatusBar1_Panel1->setText(ProductTexts::Default_Hint_Text());
}

void Tform_barcodes::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shares are fractions of the grid's width, so they are worked out again when the window
    // appears.
    Set_Label_Grid_Columns();
}

void Tform_barcodes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Set_Label_Grid_Columns();
    // The centred inputs move with the window, so an open type-ahead list would no longer stand
    // under the barcode input.
    m_entry->hideList();
}

// The window sees the keys before its controls (End, Insert and Esc); the inputs move the
// focus with Enter, Up and Down. The control under the mouse writes its help line.
bool Tform_barcodes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The shortcuts come first and also see key releases; a key they take never reaches
        // inputKey.
        if (m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); }))
            return true;
        auto* w = qobject_cast<QWidget*>(watched);
        // The application's filter also sees keys meant for other windows and for the parents a
        // key travels up to. Comparing with this window's focus widget leaves one receiver, so a
        // key press does not act twice.
        return event->type() == QEvent::KeyPress && w && w == focusWidget() &&
               inputKey(w, static_cast<QKeyEvent*>(event)->key());
    }
    HoverHints::Follow(
        watched, event, [this](const QString& hint) { StatusBar1_Panel1->setText(hint); },
        [this] { restoreHint(); }, this);
    // The help line only watches these events; they go on to their control.
    return false;
}

// Returns true only when a button was really clicked, so a key without a usable button is not
// reported as taken. The list page answers to Esc alone, the edit page to End, Insert and Esc.
bool Tform_barcodes::FormKeyDown(int key) {
    // A cell being edited keeps its own keys (Esc cancels the cell, not the window).
    if (QWidget* focus = focusWidget();
        focus && focus != DBGrid_TIAO_MA && DBGrid_TIAO_MA->isAncestorOf(focus))
        return false;
    const auto press = [](QPushButton* b) {
        // The shortcut obeys the button's state: hidden or disabled, it does not act, as a mouse
        // click would not.
        if (!b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    };
    if (PageControl1->currentWidget() == TabSheet_List)
        return key == Qt::Key_Escape && press(BitBtn_Close);
    switch (key) {
        case Qt::Key_End:
            return press(BitBtn_Save);
        case Qt::Key_Insert:
            return press(BitBtn_Save_New);
        case Qt::Key_Escape:
            return press(BitBtn_Close1);
        default:
            return false;
    }
}

bool Tform_barcodes::inputKey(QWidget* input, int key) {
    // Reached only with the focus on the grid itself. While a cell is edited its editor has the
    // focus, so Delete there removes text and not the label.
    if (input == DBGrid_TIAO_MA) {
        if (key != Qt::Key_Delete)
            return false;
        SpeedButton_Delete->click();
        return true;
    }
    // The type-ahead list has first claim on the key; only one it does not take can go on to move
    // the focus.
    if (input == Edit_Tiao_Ma && m_entry->listKey(key))
        return true;
    // The last input: Enter goes on to the save button, which still has to be pressed, Up goes
    // back, and Down is left to the control.
    if (input == Edit_Da_Yin_Shu_Liang) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn_Save->setFocus();
            return true;
        }
        return key == Qt::Key_Up && InputHelpers::Move_Focus_By_Key(this, key, false);
    }
    if (input == Edit_Tiao_Ma || input == Edit_Pin_Ming || input == Edit_Ling_Shou_Jia)
        return InputHelpers::Move_Focus_By_Key(this, key, true);
    return false;
}

void Tform_barcodes::clearInputs() {
    // Clearing the barcode would otherwise signal a text change and could open the type-ahead
    // list. The blocker lasts to the end of the method and covers this input alone.
    const QSignalBlocker quiet(Edit_Tiao_Ma);
    InputHelpers::Clear_Inputs(Panel_Center);
    m_entry->hideList();
}

// Texts written by the window (edit, picker, chosen entry) open no type-ahead list.
void Tform_barcodes::setBarcodeText(const QString& text) {
    // The signals come back when `quiet` leaves scope, so later typing is noticed again.
    const QSignalBlocker quiet(Edit_Tiao_Ma);
    Edit_Tiao_Ma->setText(text);
}
