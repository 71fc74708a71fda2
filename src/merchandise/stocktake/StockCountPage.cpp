/*
 * Builds the entry page of the stock count and connects its controls to the commands. The
 * constructor creates the list first, then the rows, grid, entry box, menu and keys, because later
 * steps use pointers that earlier ones stored. Afterwards input arrives by buttons, the grid's
 * menu, a double-click or the key filter on Edit_Enter, and several of these routes end in the
 * same command. Changes to the list come back through its `changed` signal, while resizing
 * rearranges the header and the grid's columns.
 */
#include "merchandise/stocktake/StockCountPage.h"

#include "core/app/AppContext.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FormControls.h"
#include "core/windows/GridHelpers.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/stocktake/StockCountList.h"
#include "merchandise/stocktake/Tform_stock_taking.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace FormControls;

namespace {

// Shares of the grid's width per column (序号 to 备注).
constexpr double Column_Widths[] = {0.05, 0.05, 0.10, 0.15, 0.08, 0.08, 0.10, 0.07, 0.07, 0.07, 0.15};

// The type-ahead list of the count shows each item's book stock.
ItemEntrySettings countSettings() {
    ItemEntrySettings s;
    s.valueColumn = QStringLiteral("KU_CUN_SHU_LIANG");
    return s;
}

}  // namespace

// The form is kept by reference and its context is used at once for the database, so the context
// must be ready before the page is made, and the form must outlive it.
StockCountPage::StockCountPage(Tform_stock_taking& form) : f(form), m_catalog(form.context().db()) {
    setObjectName(QStringLiteral("TabSheet_Add"));
    // Made before everything else because the grid takes it as its model. The page is its parent
    // and deletes it.
    MemDataset_Stocks = Named(new StockCountList(this), "MemDataset_Stocks");
    auto* note = Named(
        new QLabel(QStringLiteral("提示：请在关门停止销售时进行盘点; 否则会导致库存不准，如果商品数量太多，"
                                  "可以每次盘点一个类别，分次盘点 。"),
                   this),
        "Label_Note");
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(note);
    layout->addWidget(buildEntryRow());
    layout->addWidget(buildHeader());
    DBGrid_Stocks = GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid_Stocks"), MemDataset_Stocks);
    // The stretch gives the grid all the spare height; the rows around it keep their own.
    layout->addWidget(DBGrid_Stocks, 1);
    layout->addWidget(buildBottom());
    // The type-ahead list floats over the grid.
    ListBox_Barcodes = Named(new QListWidget(this), "ListBox_Barcodes");
    // Needs Edit_Enter from buildEntryRow. ListBox_Barcodes belongs to no layout, and being
    // created after the grid it lies above it in the stacking order.
    m_entry = new ItemEntryBox(f.context(), Edit_Enter, ListBox_Barcodes, countSettings());
    // Needs DBGrid_Stocks, to which the menu is attached.
    buildMenu();
    // Needs both Edit_Enter and m_entry, so it comes after the entry box is made.
    bindKeys();

    // Connected only now that buildBottom has made the total boxes, since linesChanged writes into
    // them without a check.
    connect(MemDataset_Stocks, &StockCountList::changed, this, &StockCountPage::linesChanged);
    DocumentPages::Follow_Lines(MemDataset_Stocks, DBGrid_Stocks, this, [this] { lineStatus(); });
}

QWidget* StockCountPage::buildEntryRow() {
    auto* panel = new QWidget(this);
    Edit_Enter = Named(new QLineEdit(panel), "Edit_Enter");
    BitBtn_Read_Barcode = Button(panel, "BitBtn_Read_Barcode", QStringLiteral("读取条码(Enter)"));
    BitBtn_Locate_Barcode = Button(panel, "BitBtn_Locate_Barcode", QStringLiteral("定位商品(&L)"));
    BitBtn_Select_Items = Button(panel, "BitBtn_Select_Items", QStringLiteral("选择商品(&X) >>"));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Caption(panel, "Label1", QStringLiteral("输入条码或品名(F1)："), Edit_Enter));
    // The box takes the spare width, and the buttons keep their natural size.
    l->addWidget(Edit_Enter, 1);
    for (QPushButton* b : {BitBtn_Read_Barcode, BitBtn_Locate_Barcode, BitBtn_Select_Items})
        l->addWidget(b);
    f.setHint(
        Edit_Enter,
        QStringLiteral("在此输入商品条码或品名。按空格可选择商品。按空格键或用鼠标双击浏览选择所有商品。"
                       "快速切入键：Alt+C。"));
    f.setHint(BitBtn_Read_Barcode, QStringLiteral("点此按钮查找加载商品。 快捷键：Enter。"));
    f.setHint(BitBtn_Locate_Barcode, QStringLiteral("点此按钮查找定位商品。 快捷键：Alt+L。"));
    f.setHint(BitBtn_Select_Items, QStringLiteral("点此按钮选择商品。 快捷键：Alt+X。"));
    connect(BitBtn_Read_Barcode, &QPushButton::clicked, this, &StockCountPage::BitBtn_Read_BarcodeClick);
    connect(BitBtn_Locate_Barcode, &QPushButton::clicked, this, &StockCountPage::BitBtn_Locate_BarcodeClick);
    // Opens the picker without a search text and without starting a search, unlike the route from
    // a typed text in BitBtn_Read_BarcodeClick.
    connect(BitBtn_Select_Items, &QPushButton::clicked, this, [this] { openItemPicker({}, false); });
    return panel;
}

QWidget* StockCountPage::buildHeader() {
    auto* panel = new QWidget(this);
    Edit_Order_Id = Named(new QLineEdit(panel), "Edit_Order_Id");
    // The number is only displayed; the user cannot type one.
    Edit_Order_Id->setReadOnly(true);
    Edit_Order_Id->setMaximumWidth(90);
    DateEdit1 = Named(new QDateEdit(QDate::currentDate(), panel), "DateEdit1");
    DatePresetInputs::Setup_Date_Edit(DateEdit1);
    ComboBox_Person = Named(new QComboBox(panel), "ComboBox_Person");
    ComboBox_Person->setEditable(true);
    // A name that is not in the list can be typed and used, but pressing Enter does not add it to
    // the choices.
    ComboBox_Person->setInsertPolicy(QComboBox::NoInsert);
    // The combo box has a line edit only once it is editable, so setEditable must come before
    // this; otherwise the pointer would be null.
    ComboBox_Person->lineEdit()->setMaxLength(250);
    ComboBox_Person->setMinimumContentsLength(8);
    BitBtn_Export_Data = Button(panel, "BitBtn_Export_Data", QStringLiteral("导出数据(&E)"));
    BitBtn_Import_Data = Button(panel, "BitBtn_Import_Data", QStringLiteral("导入数据(&I)"));
    BitBtn_Empty_Data = Button(panel, "BitBtn_Empty_Data", QStringLiteral("清空数据(&C)"));

    // Inputs and buttons get a layout each, so that resizeEvent can place the two groups side by
    // side or one above the other just by turning the outer layout.
    auto* inputs = new QHBoxLayout;
    Add_Captioned(inputs, panel,
                  {{"Label3", u"盘点单号：", Edit_Order_Id},
                   {"Label5", u"盘点日期(&D)：", DateEdit1},
                   {"Label6", u"操作员(A)：", ComboBox_Person, 1}});
    auto* buttons = new QHBoxLayout;
    // Keeps the buttons at the right edge when their row is wider than they need.
    buttons->addStretch();
    for (QPushButton* b : {BitBtn_Export_Data, BitBtn_Import_Data, BitBtn_Empty_Data})
        buttons->addWidget(b);
    // The buttons beside the inputs, or under them on a narrow screen (resizeEvent).
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight, panel);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->addLayout(inputs, 1);
    m_headerLayout->addLayout(buttons);

    f.setHint(Edit_Order_Id, QStringLiteral("此处显示下一盘点单号。"));
    f.setHint(DateEdit1, QStringLiteral("此处选择盘点日期。"));
    f.setHint(ComboBox_Person, QStringLiteral("此处选择盘点操作员。"));
    f.setHint(BitBtn_Export_Data, QStringLiteral("点击此按钮导出盘点记录。快捷键：Alt+E。"));
    f.setHint(BitBtn_Import_Data, QStringLiteral("点击此按钮导入盘点记录。快捷键：Alt+I。"));
    // These three buttons call the same handlers as their entries in the grid's menu, so a change
    // to a handler affects both.
    connect(BitBtn_Export_Data, &QPushButton::clicked, this, &StockCountPage::MenuItem_Export_DataClick);
    connect(BitBtn_Import_Data, &QPushButton::clicked, this, &StockCountPage::MenuItem_Import_DataClick);
    connect(BitBtn_Empty_Data, &QPushButton::clicked, this, &StockCountPage::MenuItem_Empty_DataClick);
    return panel;
}

QWidget* StockCountPage::buildBottom() {
    auto* panel = new QWidget(this);
    Edit_PAN_DIAN_SHU_LIANG = Total_Box(panel, "Edit_PAN_DIAN_SHU_LIANG", 110);
    Edit_KU_CUN_SHU_LIANG = Total_Box(panel, "Edit_KU_CUN_SHU_LIANG", 110);
    Edit_PAN_CUN_CHA_E = Total_Box(panel, "Edit_PAN_CUN_CHA_E", 110);
    CheckBox_Update_Ku_Cun =
        Named(new QCheckBox(QStringLiteral("同步更新盘点库存为实际库存"), panel), "CheckBox_Update_Ku_Cun");
    // Ticked from the start, so the user has to act to leave this option out.
    CheckBox_Update_Ku_Cun->setChecked(true);
    // The helper creates the three buttons on this panel; their pointers are copied into members
    // for the connections below.
    const DocumentPages::Save_Buttons save = DocumentPages::Make_Save_Buttons(panel);
    BitBtn_Save = save.save;
    BitBtn_Save_Print = save.savePrint;
    BitBtn_Cancel = save.cancel;
    auto* note =
        Named(new QLabel(QStringLiteral("* 在列表中点击鼠标右键弹出菜单或双击可修改盘点数量"), panel),
              "Label_Grid_Note");
    // Ignoring the width hint stops this long text from setting a minimum width for the page. On a
    // narrow window the note is cut short and the buttons keep their room.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    Add_Captioned(totals, panel,
                  {{"Label_PAN_DIAN_SHU_LIANG", u"总盘点数量：", Edit_PAN_DIAN_SHU_LIANG},
                   {"Label_KU_CUN_SHU_LIANG", u"总库存数量：", Edit_KU_CUN_SHU_LIANG},
                   {"Label_PAN_CUN_CHA_E", u"总盘存差额：", Edit_PAN_CUN_CHA_E}});
    auto* buttons = new QHBoxLayout;
    // With its own width ignored, the note lives on the stretch: it gets whatever the check box
    // and the buttons leave over.
    buttons->addWidget(note, 1);
    buttons->addWidget(CheckBox_Update_Ku_Cun);
    for (QPushButton* b : {BitBtn_Save, BitBtn_Save_Print, BitBtn_Cancel})
        buttons->addWidget(b);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(totals);
    l->addLayout(buttons);

    f.setHint(Edit_KU_CUN_SHU_LIANG, QStringLiteral("此处显示库存商品总数量。"));
    f.setHint(Edit_PAN_DIAN_SHU_LIANG, QStringLiteral("此处显示盘点商品总数量。"));
    f.setHint(Edit_PAN_CUN_CHA_E, QStringLiteral("此处显示盘点数量与库存数量之间的差。"));
    f.setHint(CheckBox_Update_Ku_Cun,
              QStringLiteral("选中此复选框同步更新盘点数量到商品管理中去。 快捷键：Alt+C。"));
    f.setHint(BitBtn_Save, QStringLiteral("点此按钮保存盘点单。 快捷键：End。"));
    f.setHint(BitBtn_Save_Print, QStringLiteral("点此按钮保存盘点单并打印。快捷键：Insert。"));
    f.setHint(BitBtn_Cancel, QStringLiteral("点此按钮取消本次盘点。快捷键：ESC。"));
    // The lambdas choose between saving alone and saving with printing. They also keep the
    // signal's own checked flag from arriving as that argument.
    connect(BitBtn_Save, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(false); });
    connect(BitBtn_Save_Print, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(true); });
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &StockCountPage::BitBtn_CancelClick);
    return panel;
}

// Appends to PopupMenu_DBGrid_Stocks, so the menu must exist already, and the order of the calls
// is the order of the entries.
void StockCountPage::menuItem(const char* name, const QString& caption,
                              const std::function<void()>& command) {
    Menu_Item(PopupMenu_DBGrid_Stocks, name, caption, this, command);
}

void StockCountPage::buildMenu() {
    PopupMenu_DBGrid_Stocks = Named(new QMenu(this), "PopupMenu_DBGrid_Stocks");
    // Both quantity entries share stepQuantity with the characters typed into the empty entry box,
    // so a step behaves the same from either place.
    menuItem("MenuItem_Quantity_Add", QStringLiteral("数量 +"), [this] { stepQuantity(1); });
    menuItem("MenuItem_Quantity_Reduce", QStringLiteral("数量 -"), [this] { stepQuantity(-1); });
    menuItem("MenuItem_Edit_Quantity", QStringLiteral("修改数量 *"),
             [this] { MenuItem_Edit_QuantityClick(); });
    menuItem("MenuItem_Add_Note", QStringLiteral("添加备注"), [this] { MenuItem_Add_NoteClick(); });
    PopupMenu_DBGrid_Stocks->addSeparator();
    menuItem("MenuItem_Export_Data", QStringLiteral("导出数据"), [this] { MenuItem_Export_DataClick(); });
    menuItem("MenuItem_Import_Data", QStringLiteral("导入数据"), [this] { MenuItem_Import_DataClick(); });
    PopupMenu_DBGrid_Stocks->addSeparator();
    menuItem("MenuItem_Empty_Data", QStringLiteral("清空数据"), [this] { MenuItem_Empty_DataClick(); });
    PopupMenu_DBGrid_Stocks->addSeparator();
    menuItem("MenuItem_Delete_Item", QStringLiteral("删除选择"), [this] { MenuItem_Delete_ItemClick(); });
    // With this policy the grid emits customContextMenuRequested instead of handling the right
    // click itself; without it the connection below would stay silent.
    DBGrid_Stocks->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_Stocks, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scrolling view the position is relative to the viewport. Mapping it through the
        // grid itself would shift the menu by the size of the headers.
        PopupMenu_DBGrid_Stocks->popup(DBGrid_Stocks->viewport()->mapToGlobal(at));
    });
    // The clicked index is not used: the command edits the list's current line, so this depends on
    // the current line having followed the click.
    connect(DBGrid_Stocks, &QTableView::doubleClicked, this, [this] { MenuItem_Edit_QuantityClick(); });
}

void StockCountPage::bindKeys() {
    // The filter sees key presses before the line edit does, which lets entryKey turn them into
    // commands instead of text.
    Edit_Enter->installEventFilter(this);
    // A chosen entry is put into the box and read like typed text, so counting, messages and
    // clearing have a single path.
    connect(m_entry, &ItemEntryBox::entryChosen, this, [this](const QString& reference) {
        Edit_Enter->setText(reference);
        BitBtn_Read_BarcodeClick();
    });
    connect(m_entry, &ItemEntryBox::doubleClicked, this, [this] { openItemPicker({}, false); });
}

bool StockCountPage::eventFilter(QObject* watched, QEvent* event) {
    // False passes the event on unchanged. Everything but key presses in the entry box leaves
    // here.
    if (watched != Edit_Enter || event->type() != QEvent::KeyPress)
        return false;
    // The type test above is what makes this cast valid.
    return entryKey(static_cast<QKeyEvent*>(event));
}

// Tries the keys shared by the document pages first and the typed line commands second. The two
// empty places in the second set stand for commands this page does not supply.
bool StockCountPage::entryKey(QKeyEvent* event) {
    // An empty optional means the key was not dealt with and may still be a typed command. Any
    // value ends the search, even false, which lets the line edit have the key. Locating goes
    // through the button's click, so a disabled button blocks the key as well.
    if (const std::optional<bool> taken = DocumentPages::Entry_Key(
            {m_entry, BitBtn_Read_Barcode, [this] { BitBtn_Locate_Barcode->click(); }, DBGrid_Stocks,
             [this] { MenuItem_Delete_ItemClick(); },
             [this] { PopupMenu_DBGrid_Stocks->popup(QCursor::pos()); }},
            event->key(), true))
        return *taken;
    // Characters typed into the empty box are line commands.
    return DocumentPages::Typed_Command(Edit_Enter, event,
                                        {[this] { openItemPicker({}, false); },
                                         [this] { MenuItem_Edit_QuantityClick(); },
                                         {},
                                         {},
                                         [this] { stepQuantity(-1); },
                                         [this] { stepQuantity(1); }});
}

void StockCountPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a width of 999 the buttons go under the inputs; from 1000 on they stand beside them.
    m_headerLayout->setDirection(width() < 1000 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Column widths are shares of the grid's width, so they have to be worked out again for each
    // new size.
    Layout_Stock_Grid_Columns();
    // The floating list is in no layout and would not move along with the entry box, so it is
    // closed.
    hideItemList();
}

// The type-ahead list's item index loads in the background.
void StockCountPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs at every showing of the page, not just the first, so startLoading has to cope with
    // repeated calls.
    m_entry->startLoading();
}

void StockCountPage::Layout_Stock_Grid_Columns() {
    // Column_Widths holds one share for each of the eleven columns, in the order of
    // StockCountList::Column, adding up to 0.97. A column added there needs a share here too.
    GridHelpers::Set_Column_Shares(DBGrid_Stocks, Column_Widths);
}

void StockCountPage::hideItemList() {
    // Gives the commands and resizeEvent one way to close the list, with the entry box left in
    // charge of it.
    m_entry->hideList();
}
