/*
 * Builds the entry page for purchase and return documents and ties its inputs to the commands. The
 * widgets are made row by row, then the type-ahead list, the menu and the key handling are
 * attached to them. Buttons, menu entries, double clicks and keys end in the same command methods,
 * so a change to one command reaches all its routes. Feedback runs the other way:
 * MemDataset_Orders signals a change, linesChanged renews the total boxes, and a new total is
 * passed on to sendToDisplay.
 */
#include "merchandise/purchase/OrderEntryPage.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FormControls.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/Openers.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/entry/ItemEntryBox.h"
#include "merchandise/purchase/PurchaseLines.h"
#include "merchandise/purchase/Tform_orders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace FormControls;

namespace {

// Shares of the grid's width per column (序号 to 进货金额).
constexpr double Entry_Widths[] = {0.05, 0.14, 0.175, 0.08, 0.08, 0.13, 0.06, 0.06, 0.06, 0.06, 0.06};

}  // namespace

// The order of the steps matters. MemDataset_Orders must exist before the grid that shows it,
// Edit_Enter before m_entry, the grid before buildMenu, and m_entry before bindKeys connects to
// its signals. The changed signal is connected after buildBottom, because linesChanged writes to
// the total boxes made there.
OrderEntryPage::OrderEntryPage(Tform_orders& form) : f(form), m_catalog(form.context().db()) {
    setObjectName(QStringLiteral("TabSheet_Add"));
    MemDataset_Orders = Named(new PurchaseLines(this), "MemDataset_Orders");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(buildHeader());
    layout->addWidget(buildEntryRow());
    DBGrid_Orders = GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid_Orders"), MemDataset_Orders);
    // The shares in Entry_Widths add up to 0.955, so a little of the width stays free. A stretched
    // last section would take that rest and no longer keep its own share.
    DBGrid_Orders->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(DBGrid_Orders, 1);
    layout->addWidget(buildBottom());
    // The type-ahead list floats over the grid.
    ListBox_Barcodes = Named(new QListWidget(this), "ListBox_Barcodes");
    // Both widgets handed over exist by now. The list belongs to no layout and was created after
    // the grid, so it is stacked above it and can be placed freely.
    m_entry = new ItemEntryBox(f.context(), Edit_Enter, ListBox_Barcodes, ItemEntrySettings{});
    buildMenu();
    bindKeys();

    f.setHint(DBGrid_Orders, QStringLiteral("此处显示进货/退货商品列表。点击鼠标右键可弹出快捷菜单。"));
    connect(MemDataset_Orders, &PurchaseLines::changed, this, &OrderEntryPage::linesChanged);
    DocumentPages::Follow_Lines(MemDataset_Orders, DBGrid_Orders, this, [this] { lineStatus(); });
    // Only a changed text arrives here, so an edit that leaves the total as it was sends nothing,
    // and neither does an emptied box. The total is sent second, after the fixed text.
    connect(Edit_Total, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty())
            return;
        f.sendToDisplay(QStringLiteral("fff"), -1);
        f.sendToDisplay(text, 2);
    });
}

// Creates the inputs first and then lays them out from one table of input and caption, so a
// further input needs a row there to appear on the page.
QWidget* OrderEntryPage::buildHeader() {
    auto* panel = new QWidget(this);
    ComboBox_Mode = Named(new QComboBox(panel), "ComboBox_Mode");
    ComboBox_Mode->addItems({QStringLiteral("进货单"), QStringLiteral("退货单")});
    Edit_Order_Id = Named(new QLineEdit(panel), "Edit_Order_Id");
    // The user cannot type here; showNextNumber fills in the number.
    Edit_Order_Id->setReadOnly(true);
    ComboBox_Supplier = Named(new QComboBox(panel), "ComboBox_Supplier");
    ComboBox_Supplier->setMinimumContentsLength(12);
    DateEdit1 = Named(new QDateEdit(QDate::currentDate(), panel), "DateEdit1");
    DatePresetInputs::Setup_Date_Edit(DateEdit1);
    ComboBox_Person = Named(new QComboBox(panel), "ComboBox_Person");
    ComboBox_Person->setEditable(true);
    // lineEdit() is null until the box has been made editable, so this has to follow setEditable.
    // Being editable is also what lets setEditText put in a name that is not in the list.
    ComboBox_Person->lineEdit()->setMaxLength(255);
    const std::pair<QWidget*, QString> inputs[] = {{ComboBox_Mode, QStringLiteral("单据类型(&T)：")},
                                                   {Edit_Order_Id, QStringLiteral("单号：")},
                                                   {ComboBox_Supplier, QStringLiteral("供应商(&S)：")},
                                                   {DateEdit1, QStringLiteral("日期(&D)：")},
                                                   {ComboBox_Person, QStringLiteral("经手人(A)：")}};
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    for (const auto& [input, caption] : inputs) {
        auto* label = new QLabel(caption, panel);
        // The buddy gives the ampersand its effect: Alt+S on the supplier caption moves the focus
        // to ComboBox_Supplier.
        label->setBuddy(input);
        l->addWidget(label);
        // Supplier and handler share the width the others leave, 3 to 1. Of 400 spare pixels about
        // 300 go to the supplier and 100 to the handler.
        l->addWidget(input, input == ComboBox_Supplier ? 3 : input == ComboBox_Person ? 1 : 0);
    }
    f.setHint(ComboBox_Mode, QStringLiteral("点击选择定单类型。快速切入键：Alt+T。"));
    f.setHint(Edit_Order_Id, QStringLiteral("此处显示当前的进货/退货单号。"));
    f.setHint(ComboBox_Supplier, QStringLiteral("在此选择进货商品供应商。快速切入键：Alt+S。"));
    f.setHint(DateEdit1, QStringLiteral("在此选择进货日期。快速切入键：Alt+D。"));
    f.setHint(ComboBox_Person, QStringLiteral("在此选择进货商品经手人。快速切入键：Alt+A。"));

    // Connected after addItems on purpose. Filling an empty combo box selects index 0 and would
    // already call ComboBox_ModeChange, which uses CheckBox_Update_Jin_Jia, and buildBottom
    // creates that box later.
    connect(ComboBox_Mode, &QComboBox::currentIndexChanged, this, &OrderEntryPage::ComboBox_ModeChange);
    // The callbacks below can run after this method has returned, so they capture copies of these
    // pointers and no references to locals.
    AppContext* ctx = &f.context();
    QComboBox* supplier = ComboBox_Supplier;
    LookupCombos::Install(
        supplier,
        [this, ctx, supplier] {
            QStringList names;
            // Suppliers with the same name are offered once and stand for the smallest ID: two
            // rows with IDs 4 and 9 give one entry with 4.
            for (const QVariantList& r : ctx->db().rows(
                     QStringLiteral(
                         "SELECT MING_CHENG, MIN(ID) FROM GONG_YING_SHANG_BIAO GROUP BY MING_CHENG"),
                     {}, 2)) {
                const QString name = r.at(0).toString();
                // A blank name would be an entry the user cannot recognise, so it is neither
                // remembered nor listed.
                if (name.trimmed().isEmpty())
                    continue;
                // Kept so that BitBtn_SaveClick can get from the chosen name back to the row with
                // rowOf.
                m_suppliers.remember(name, r.at(1).toLongLong());
                names << name;
            }
            // A supplier read back with a document stays choosable while it is shown.
            const QString shown = supplier->currentText();
            if (!shown.isEmpty() && !names.contains(shown))
                names << shown;
            return names;
        },
        [ctx] { Openers(*ctx).Open_Suppliers_Add(); });
    return panel;
}

// Builds the box for barcodes and names with its buttons. The Enter, picker and line commands
// typed into the box are not set up here but in bindKeys and eventFilter.
QWidget* OrderEntryPage::buildEntryRow() {
    auto* panel = new QWidget(this);
    Edit_Enter = Named(new QLineEdit(panel), "Edit_Enter");
    auto* label = new QLabel(QStringLiteral("输入条码或品名(F1)："), panel);
    label->setBuddy(Edit_Enter);
    BitBtn_Read_Barcode = Button(panel, "BitBtn_Read_Barcode", QStringLiteral("读取条码(Enter)"));
    BitBtn_Read_Order_Id = Button(panel, "BitBtn_Read_Order_Id", QStringLiteral("读取单号(F2)"));
    // Hidden, yet the command stays reachable: inputKey hands Entry_Key the method itself and does
    // not go through this button.
    BitBtn_Read_Order_Id->hide();
    BitBtn_Select_Items = Button(panel, "BitBtn_Select_Items", QStringLiteral("选择商品(&X) >>"));
    BitBtn_Add_Item = Button(panel, "BitBtn_Add_Item", QStringLiteral("添加商品(&A)"));
    // Without the item catalogue built in there is no item page to add to.
    BitBtn_Add_Item->setEnabled(f.context().windows().has(QStringLiteral("form_items")));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(label);
    l->addWidget(Edit_Enter, 1);
    for (QPushButton* b : {BitBtn_Read_Barcode, BitBtn_Read_Order_Id, BitBtn_Select_Items, BitBtn_Add_Item})
        l->addWidget(b);
    f.setHint(
        Edit_Enter,
        QStringLiteral("在此输入商品条码或品名。按空格可选择商品。按空格键或用鼠标双击浏览选择所有商品。"
                       "快速切入键：Alt+C。"));
    f.setHint(BitBtn_Read_Barcode,
              QStringLiteral("点击此按钮，读取输入的商品条码，加载商品信息。快捷键：Enter。"));
    f.setHint(BitBtn_Read_Order_Id, QStringLiteral("点击此按钮，读取输入的进货单号。快捷键：F2。"));
    f.setHint(BitBtn_Add_Item, QStringLiteral("点击此按钮，添加商品资料。"));
    f.setHint(BitBtn_Select_Items, QStringLiteral("点击此按钮，浏览选择所有商品。快捷键：空格键。"));
    connect(BitBtn_Read_Barcode, &QPushButton::clicked, this, &OrderEntryPage::BitBtn_Read_BarcodeClick);
    connect(BitBtn_Read_Order_Id, &QPushButton::clicked, this, &OrderEntryPage::BitBtn_Read_Order_IdClick);
    // With no search text and false, the picker opens without running a search.
    connect(BitBtn_Select_Items, &QPushButton::clicked, this, [this] { openItemPicker({}, false); });
    connect(BitBtn_Add_Item, &QPushButton::clicked, this, [this] { Openers(f.context()).Open_Items_Add(); });
    return panel;
}

// Builds the update boxes, the totals and the save buttons. BitBtn_SaveClick reads the four boxes
// into the header, and linesChanged writes the two totals.
QWidget* OrderEntryPage::buildBottom() {
    auto* panel = new QWidget(this);
    CheckBox_Update_Jin_Jia =
        Named(new QCheckBox(QStringLiteral("更新商品进价(&J)"), panel), "CheckBox_Update_Jin_Jia");
    CheckBox_Update_Ling_Shou_Jia =
        Named(new QCheckBox(QStringLiteral("更新商品零售价(&L)"), panel), "CheckBox_Update_Ling_Shou_Jia");
    CheckBox_Update_Hui_Yuan_Jia =
        Named(new QCheckBox(QStringLiteral("更新商品会员价(&H)"), panel), "CheckBox_Update_Hui_Yuan_Jia");
    CheckBox_Update_Ku_Cun =
        Named(new QCheckBox(QStringLiteral("更新库存数量(&K)"), panel), "CheckBox_Update_Ku_Cun");
    // Stock is updated unless the user unticks this. The three price boxes start unticked, so
    // their header flags stay false until someone ticks them.
    CheckBox_Update_Ku_Cun->setChecked(true);
    Edit_Quantity = Total_Box(panel, "Edit_Quantity", 120);
    Edit_Total = Total_Box(panel, "Edit_Total", 120);
    const DocumentPages::Save_Buttons save = DocumentPages::Make_Save_Buttons(panel);
    BitBtn_Save = save.save;
    BitBtn_Save_Print = save.savePrint;
    BitBtn_Cancel = save.cancel;
    Label22 = Named(
        new QLabel(QStringLiteral("* 在列表中点击鼠标右键弹出菜单或双击可修改数量、进价、零售价等"), panel),
        "Label22");
    // Ignored lets the label become narrower than its text; otherwise this long sentence would set
    // a minimum width for the whole page.
    Label22->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* b : {CheckBox_Update_Jin_Jia, CheckBox_Update_Ling_Shou_Jia, CheckBox_Update_Hui_Yuan_Jia,
                         CheckBox_Update_Ku_Cun})
        boxes->addWidget(b);
    boxes->addStretch();
    boxes->addWidget(new QLabel(QStringLiteral("总进货数量："), panel));
    boxes->addWidget(Edit_Quantity);
    boxes->addWidget(new QLabel(QStringLiteral("总进货金额："), panel));
    boxes->addWidget(Edit_Total);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label22, 1);
    for (QPushButton* b : {BitBtn_Save, BitBtn_Save_Print, BitBtn_Cancel})
        buttons->addWidget(b);
    grid->addLayout(boxes, 0, 0);
    grid->addLayout(buttons, 1, 0);

    // Shared ending of the four hints below; each of them puts its own beginning in front.
    const QString tail = QStringLiteral("到商品基本信息；反之，则不更新商品进价。快速切入键：Alt+E。");
    f.setHint(CheckBox_Update_Jin_Jia, QStringLiteral("点击选中此复选框，同步更新当前商品进价") + tail);
    f.setHint(CheckBox_Update_Ling_Shou_Jia,
              QStringLiteral("点击选中此复选框，同步更新当前商品零售价") + tail);
    f.setHint(CheckBox_Update_Hui_Yuan_Jia,
              QStringLiteral("点击选中此复选框，同步更新当前商品会员价") + tail);
    f.setHint(CheckBox_Update_Ku_Cun, QStringLiteral("点击选中此复选框，同步更新当前商品库存数量") + tail);
    f.setHint(Edit_Quantity, QStringLiteral("此处显示进货/退货商品总数量。"));
    f.setHint(Edit_Total, QStringLiteral("此处显示进货/退货商品总金额。"));
    f.setHint(BitBtn_Save, QStringLiteral("点击此按钮，保存当前进货单。"));
    f.setHint(BitBtn_Save_Print, QStringLiteral("点击此按钮，保存并打印当前进货单。"));
    f.setHint(BitBtn_Cancel, QStringLiteral("点击此按钮，取消保存当前进货单，并返回进货单列表。"));
    // Both buttons run the same checks and the same posting. The flag only decides whether the
    // stored document is printed afterwards.
    connect(BitBtn_Save, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(false); });
    connect(BitBtn_Save_Print, &QPushButton::clicked, this, [this] { BitBtn_SaveClick(true); });
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &OrderEntryPage::BitBtn_CancelClick);
    return panel;
}

// Adds to PopupMenu_DBGrid_Orders, which must therefore exist before the first call.
void OrderEntryPage::menuItem(const char* name, const QString& caption,
                              const std::function<void()>& command) {
    Menu_Item(PopupMenu_DBGrid_Orders, name, caption, this, command);
}

// The menu offers the same methods that eventFilter calls for the typed characters. The two price
// entries for retail and member price have no character in the grid's key branch.
void OrderEntryPage::buildMenu() {
    PopupMenu_DBGrid_Orders = Named(new QMenu(this), "PopupMenu_DBGrid_Orders");
    menuItem("MenuItem_Edit_Quantity", QStringLiteral("修改数量 *"),
             [this] { editLine(EditFocus::Quantity); });
    menuItem("MenuItem_Edit_Price", QStringLiteral("修改进价 ~"), [this] { editLine(EditFocus::Price); });
    menuItem("MenuItem_Edit_Amount", QStringLiteral("修改金额 $"), [this] { editLine(EditFocus::Amount); });
    menuItem("MenuItem_Edit_LING_SHOU_JIA", QStringLiteral("修改零售价"), [this] { editPrice(true); });
    menuItem("MenuItem_Edit_HUI_YUAN_JIA", QStringLiteral("修改会员价"), [this] { editPrice(false); });
    menuItem("MenuItem_Quantity_Add", QStringLiteral("数量 +"), [this] { stepQuantity(1); });
    menuItem("MenuItem_Quantity_Reduce", QStringLiteral("数量 -"), [this] { stepQuantity(-1); });
    menuItem("MenuItem_Delete_Item", QStringLiteral("删除选择 Del"), [this] { deleteLine(); });
    // The grid then emits a signal with a position inside its viewport, which is mapped to the
    // screen before the menu opens there.
    DBGrid_Orders->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_Orders, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // An empty table has no menu.
        if (!MemDataset_Orders->isEmpty())
            PopupMenu_DBGrid_Orders->popup(DBGrid_Orders->viewport()->mapToGlobal(at));
    });
    connect(DBGrid_Orders, &QTableView::doubleClicked, this, [this] { editLine(EditFocus::Quantity); });
}

void OrderEntryPage::bindKeys() {
    // These five widgets send their events through eventFilter, which tells them apart by watched.
    // An input added here gets the shared keys of inputKey but not the typed line commands, which
    // are tied to Edit_Enter.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_Enter, ComboBox_Supplier, DateEdit1,
                                                      ComboBox_Person, DBGrid_Orders})
        w->installEventFilter(this);
    connect(m_entry, &ItemEntryBox::entryChosen, this, [this](const QString& reference) {
        // The text is set first because the reading that follows works on the entry box. A choice
        // from the list thus takes the same path as a typed code.
        Edit_Enter->setText(reference);
        BitBtn_Read_BarcodeClick();
    });
    connect(m_entry, &ItemEntryBox::doubleClicked, this, [this] { openItemPicker({}, false); });
}

// Grid keys are settled in their own branch. For the other inputs inputKey comes first, and only
// what it leaves over is tried as a line command. Returning true swallows the key, so the widget
// does not see it; false lets the widget handle it as usual.
bool OrderEntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // This branch returns in all cases, so keys pressed in the grid do not reach inputKey.
    if (watched == DBGrid_Orders) {
        // The grid's keys: the typed command characters, the keypad's signs and Delete.
        const QString t = key->text();
        // The signs are compared as typed text, so plus and star work from the main keys and the
        // keypad alike. Minus is the exception: on the keypad it lowers the quantity, on the main
        // keys it is let through, and there the underscore does the job.
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (t == u"~")
            editLine(EditFocus::Price);
        else if (t == u"$")
            editLine(EditFocus::Amount);
        else if (t == u"*")
            editLine(EditFocus::Quantity);
        else if (t == u"_" || (keypad && t == u"-"))
            stepQuantity(-1);
        else if (t == u"+")
            stepQuantity(1);
        else if (key->key() == Qt::Key_Delete)
            deleteLine();
        else
            return false;
        return true;
    }
    // The cast holds because bindKeys installs the filter on widgets only.
    if (inputKey(key, static_cast<QWidget*>(watched)))
        return true;
    // Characters typed into the empty entry box are line commands.
    return watched == Edit_Enter &&
           DocumentPages::Typed_Command(
               Edit_Enter, key,
               {[this] { openItemPicker({}, false); }, [this] { editLine(EditFocus::Quantity); },
                [this] { editLine(EditFocus::Price); }, [this] { editLine(EditFocus::Amount); },
                [this] { stepQuantity(-1); }, [this] { stepQuantity(1); }});
}

// Entry_Key is given the actions, the key and whether it came from the entry box. A result without
// a value means the key was not its concern and counts as not handled. The menu opens at the mouse
// pointer, since a key press brings no position, and stays closed while there are no lines.
bool OrderEntryPage::inputKey(QKeyEvent* event, QWidget* source) {
    return DocumentPages::Entry_Key({m_entry, BitBtn_Read_Barcode, [this] { BitBtn_Read_Order_IdClick(); },
                                     DBGrid_Orders, [this] { deleteLine(); },
                                     [this] {
                                         if (!MemDataset_Orders->isEmpty())
                                             PopupMenu_DBGrid_Orders->popup(QCursor::pos());
                                     }},
                                    event->key(), source == Edit_Enter)
        .value_or(false);
}

// The column widths are shares of the grid's width and have to be worked out again for the new
// size. The type-ahead list is in no layout and would not follow the change, so it is hidden.
void OrderEntryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout_Order_Entry_Grid_Columns();
    hideItemList();
}

// The type-ahead list's item index loads in the background (again after half an hour).
void OrderEntryPage::showEvent(QShowEvent* event) {
    // Asked for each time the page is shown, so the decision whether to load again lies with
    // m_entry.
    QWidget::showEvent(event);
    m_entry->startLoading();
}

// Called on resizing and from TabSheet_AddShow. With a grid 1000 pixels wide, the first share of
// 0.05 stands for 50 pixels and the third, 0.175, for 175.
void OrderEntryPage::Layout_Order_Entry_Grid_Columns() {
    GridHelpers::Set_Column_Shares(DBGrid_Orders, Entry_Widths);
}

void OrderEntryPage::hideItemList() {
    m_entry->hideList();
}
