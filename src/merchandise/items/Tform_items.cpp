/*
 * Sets up the item catalogue on top of RegisterWindow and handles the commands that are its own.
 * Spec() describes the table, columns, buttons and menus as data; the base class is constructed
 * from it, and the constructor then looks the buttons and menu entries up by name to connect them.
 * The commands work on the shared list(): some replace its query or filter it, others read its
 * current row to open a records window. The batch reset writes to the database first and only then
 * changes the rows in memory.
 */
#include "merchandise/items/Tform_items.h"

#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "core/windows/Openers.h"
#include "merchandise/items/ItemBatchReset.h"
#include "merchandise/items/ItemEditorPage.h"
#include "merchandise/items/ItemStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Two short names for the column table in Spec(); both keep the text centred vertically.
const Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// With the red box ticked, every cell of an item whose stock is 0 or below is written red.
class StockColours : public QStyledItemDelegate {
public:
    // Keeps a reference and a pointer only, so the list and the box must outlive the delegate.
    StockColours(const TableQuery& list, const QCheckBox* box, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list), m_box(box) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Looked up at each paint, because the list's query can be replaced. When the field is
        // absent or the row lies beyond those read, the cell keeps its normal colours.
        const int stock = m_list.fieldIndex(QStringLiteral("KU_CUN_SHU_LIANG"));
        if (!m_box->isChecked() || stock < 0 || index.row() >= m_list.rowCount())
            return;
        // Written as "not above zero", so 0 and -2 turn red while 0.5 does not.
        if (!(toMoney(m_list.value(index.row(), stock)) > Money())) {
            option->palette.setColor(QPalette::Text, Qt::red);
            // Selected rows are drawn with HighlightedText; without this the red would vanish on
            // the current row.
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    const TableQuery& m_list;
    const QCheckBox* m_box;
};

}  // namespace

const QString Tform_items::No_Low_Stock_Text =
    QStringLiteral("未找到任何库存小于等于 库存下限 的商品记录，要返回所有商品列表吗？");

// Static because the result is passed to the base constructor, before any member of this class
// exists. The object names given here are the ones that connectCommands and buildBatchMenu look up
// later, so a name changed here must be changed there as well.
RegisterSpec Tform_items::Spec() {
    RegisterSpec s;
    s.formName = QStringLiteral("form_items");
    s.table = QStringLiteral("SHANG_PIN_BIAO");
    s.keyColumn = QStringLiteral("TIAO_MA");
    s.keyInput = QStringLiteral("Edit_Tiao_Ma");
    s.listCaption = QStringLiteral("商品列表");
    s.addCaption = QStringLiteral("添加商品");
    s.editCaption = QStringLiteral("编辑商品");
    const QString amount = QStringLiteral("00000.00");
    // Each entry starts with the database field and its heading; the numeric columns are
    // right-aligned and share one sample text, so their digits line up.
    s.columns = {
        {QStringLiteral("ID"), QStringLiteral("序号"), 0.04, Qt::AlignCenter, QStringLiteral("00000")},
        {QStringLiteral("LEI_BIE"), QStringLiteral("类别"), 0.05},
        {QStringLiteral("TIAO_MA"), QStringLiteral("条码"), 0.085, Left, QStringLiteral("6901234567890")},
        {QStringLiteral("PIN_MING"), QStringLiteral("品名"), 0.12, Left, QStringLiteral("可口可乐 500ml")},
        {QStringLiteral("DAN_WEI"), QStringLiteral("单位"), 0.035},
        {QStringLiteral("GUI_GE"), QStringLiteral("规格"), 0.04, Left, QStringLiteral("500ml")},
        {QStringLiteral("GONG_YING_SHANG"), QStringLiteral("供应商"), 0.06},
        {QStringLiteral("JIN_JIA"), QStringLiteral("进价"), 0.04, Right, amount},
        {QStringLiteral("LING_SHOU_JIA"), QStringLiteral("零售价"), 0.04, Right, amount},
        {QStringLiteral("PI_FA_JIA"), QStringLiteral("批发价"), 0.04, Right, amount},
        {QStringLiteral("HUI_YUAN_JIA"), QStringLiteral("会员价"), 0.04, Right, amount},
        {QStringLiteral("XIAO_SHOU_SHU_LIANG"), QStringLiteral("已售数量"), 0.04, Right, amount},
        {QStringLiteral("KU_CUN_SHU_LIANG"), QStringLiteral("库存数量"), 0.04, Right, amount},
        {QStringLiteral("KU_CUN_XIA_XIAN"), QStringLiteral("库存下限"), 0.04, Right, amount},
        {QStringLiteral("TI_CHENG"), QStringLiteral("销售提成"), 0.04, Right, amount},
        {QStringLiteral("JI_FEN"), QStringLiteral("积分比"), 0.04, Right, amount},
        {QStringLiteral("SHI_JIAN"), QStringLiteral("创建时间"), 0.1, Left,
         QStringLiteral("2024-03-01 08:00:00")},
    };
    s.listLeavesOut = {QStringLiteral("TU_PIAN")};
    // The list is not read in one go. Code that needs every listed row, such as batchReset, has to
    // call completeRead first.
    s.firstPortion = 200;
    s.portion = 1000;
    using F = RegisterStatusField;
    // LI_RUN_LV appears here but not among the grid columns above; the constructor gives it its
    // display label.
    s.statusFields = {
        {QStringLiteral("条码："), QStringLiteral("TIAO_MA")},
        {QStringLiteral("品名："), QStringLiteral("PIN_MING")},
        {QStringLiteral("进价："), QStringLiteral("JIN_JIA"), F::Amount},
        {QStringLiteral("利润率："), QStringLiteral("LI_RUN_LV"), F::Amount},
        {QStringLiteral("零售价："), QStringLiteral("LING_SHOU_JIA"), F::Amount},
        {QStringLiteral("库存数量："), QStringLiteral("KU_CUN_SHU_LIANG"), F::Amount},
        {QStringLiteral("库存下限："), QStringLiteral("KU_CUN_XIA_XIAN"), F::Amount},
        {QStringLiteral("提成金额："), QStringLiteral("TI_CHENG"), F::Amount},
        {QStringLiteral("消费积分："), QStringLiteral("JI_FEN"), F::Amount},
        {QStringLiteral("销售数量："), QStringLiteral("XIAO_SHOU_SHU_LIANG"), F::Amount},
    };
    s.locatePrompt = QStringLiteral("请输入查找的条码或品名：");
    s.locateColumns = {QStringLiteral("TIAO_MA"), QStringLiteral("PIN_MING")};
    s.locateByCode = true;
    s.exportFirstField = 1;
    // Entries with a third text bring their own caption. Print_Barcode, Import and Stock_Taking
    // are hidden again by connectCommands when their window is not available.
    s.toolButtons = {
        {QStringLiteral("SpeedButton_List"), QStringLiteral("点击此按钮，显示商品资料列表。快捷键：Alt+L。")},
        {QStringLiteral("SpeedButton_Add"), QStringLiteral("点击此按钮，添加新商品资料。快捷键：Alt+A。")},
        {QStringLiteral("SpeedButton_Edit"),
         QStringLiteral("点击此按钮，编辑当前选择的商品。快捷键：Alt+E。")},
        {QStringLiteral("SpeedButton_Delete"),
         QStringLiteral("点击此按钮，删除当前选择的商品。快捷键：Alt+D。")},
        {QStringLiteral("SpeedButton_Print_Barcode"),
         QStringLiteral("点击此按钮，打印当前选择商品条码。快捷键：Alt+B。"), QStringLiteral("条码打印(&B)")},
        {QStringLiteral("SpeedButton_Low_Inventorys"),
         QStringLiteral("点击此按钮，统计查询库存低于指定数字的商品。快捷键：Alt+W。"),
         QStringLiteral("低库存(&W)")},
        {QStringLiteral("SpeedButton_Locate"),
         QStringLiteral("点击此按钮，在当前列表中查找条码或品名完全相同的商品。快捷键：Alt+F。")},
        {QStringLiteral("SpeedButton_Search"),
         QStringLiteral("点击此按钮，在所有商品资料中搜索查询商品。快捷键：Alt+S。")},
        {QStringLiteral("SpeedButton_Sort"),
         QStringLiteral("点击此按钮，对当前商品资料列表进行排序。快捷键：Alt+O。")},
        {QStringLiteral("SpeedButton_Print"),
         QStringLiteral("点击此按钮，打印当前商品资料列表。快捷键：Alt+R。")},
        {QStringLiteral("SpeedButton_Export"),
         QStringLiteral("点击此按钮，导出当前商品资料列表。快捷键：Alt+T。")},
        {QStringLiteral("SpeedButton_Import"),
         QStringLiteral("点击此按钮，批量导入商品资料。快捷键：Alt+I。"), QStringLiteral("批量导入(&I)")},
        {QStringLiteral("SpeedButton_Stock_Taking"),
         QStringLiteral("点击此按钮，盘点商品库存。快捷键：Alt+P。"), QStringLiteral("库存盘点(&P)")},
        {QStringLiteral("SpeedButton_All"), QStringLiteral("点击此按钮，显示全部商品资料。快捷键：Alt+X。")},
    };
    // MenuItem_Modifys is only the parent entry: buildBatchMenu hangs a submenu with the actual
    // reset commands on it.
    s.gridMenu = {{QStringLiteral("MenuItem_Add")},
                  {QStringLiteral("MenuItem_Edit")},
                  {QStringLiteral("MenuItem_Delete")},
                  {QStringLiteral("MenuItem_Locate")},
                  {QStringLiteral("MenuItem_Search")},
                  {QStringLiteral("MenuItem_Sort")},
                  {QStringLiteral("MenuItem_Go_To")},
                  {QStringLiteral("MenuItem_Print_Barcode"), QString(), QStringLiteral("打印条码")},
                  {QStringLiteral("MenuItem_Modifys"), QString(), QStringLiteral("批量置零")},
                  {QStringLiteral("-")},
                  {QStringLiteral("MenuItem_Item_Records"), QString(), QStringLiteral("销售记录")},
                  {QStringLiteral("MenuItem_Supplier_Records"), QString(), QStringLiteral("进货记录")},
                  {QStringLiteral("-")},
                  {QStringLiteral("MenuItem_Edit_Mode")},
                  {QStringLiteral("-")},
                  {QStringLiteral("MenuItem_Categorys_filter"), QString(), QStringLiteral("分类浏览")},
                  {QStringLiteral("-")},
                  {QStringLiteral("MenuItem_Show_All")}};
    s.report.file = QStringLiteral("product.lrf");
    s.report.memos = {{QStringLiteral("Memo_LEI_BIE"), QStringLiteral("类别")},
                      {QStringLiteral("Memo_TIAO_MA"), QStringLiteral("条码")},
                      {QStringLiteral("Memo_PIN_MING"), QStringLiteral("商品名称")},
                      {QStringLiteral("Memo_JIN_JIA"), QStringLiteral("成本价")},
                      {QStringLiteral("Memo_LING_SHOU_JIA"), QStringLiteral("零售价")},
                      {QStringLiteral("Memo_XIAO_SHOU_SHU_LIANG"), QStringLiteral("销售数量")},
                      {QStringLiteral("Memo_KU_CUN_SHU_LIANG"), QStringLiteral("库存数量")},
                      {QStringLiteral("MemoTitle"), QStringLiteral("商品资料表")},
                      {QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]")},
                      {QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页  共 [TOTALPAGES] 页")}};
    s.report.amountMemos = {QStringLiteral("Memo_JIN_JIA_VALUE"), QStringLiteral("Memo_LING_SHOU_JIA_VALUE"),
                            QStringLiteral("Memo_KU_CUN_SHU_LIANG_VALUE"),
                            QStringLiteral("Memo_XIAO_SHOU_SHU_LIANG_VALUE")};
    s.cancelButton = QStringLiteral("BitBtn_Close1");
    s.keys = {{QStringLiteral("TabSheet_Add"), Qt::Key_F12, QStringLiteral("BitBtn_Repeat")},
              {QStringLiteral("TabSheet_List"), Qt::Key_Delete, QStringLiteral("SpeedButton_Delete")}};
    return s;
}

Tform_items::Tform_items(AppContext& context, QWidget* parent)
    : RegisterWindow(context, Spec(), new ItemEditorPage(context), parent) {
    // The base was given a new ItemEditorPage just above, so the unchecked cast holds as long as
    // the constructor passes that type.
    TabSheet_Add = static_cast<ItemEditorPage*>(editorPage());
    // Cell edits and imports need a barcode and a name; items may share a barcode.
    TableQuery* items = &list();
    // An empty result accepts the row; any other text is the reason for refusing it. The barcode
    // is tested first, so a row lacking both reports the barcode. Texts of blanks only count as
    // empty, and a field that the list does not have (negative index) is not tested. The lambda
    // keeps a pointer to the window's own list.
    items->setRowCheck([items](const QVector<QVariant>& row) {
        const int barcode = items->fieldIndex(QStringLiteral("TIAO_MA"));
        const int name = items->fieldIndex(QStringLiteral("PIN_MING"));
        if (barcode >= 0 && row.value(barcode).toString().trimmed().isEmpty())
            return ItemStore::Empty_Barcode;
        if (name >= 0 && row.value(name).toString().trimmed().isEmpty())
            return ItemStore::Empty_Name;
        return QString();
    });
    items->setDisplayLabel(QStringLiteral("LI_RUN_LV"), QStringLiteral("利润率"));
    // This has to run before the delegate is made below, because it creates
    // CheckBox_Low_Red_Color, whose pointer the delegate stores.
    buildListBottom();
    buildBatchMenu();
    buildLabelMenus();
    connectCommands();
    // The view does not take ownership of a delegate; the grid passed as parent is what deletes
    // it.
    grid()->setItemDelegate(new StockColours(list(), CheckBox_Low_Red_Color, grid()));
}

// Under the grid: the red box and, never shown, the category and supplier filter lists, read
// each time they are shown.
void Tform_items::buildListBottom() {
    QWidget* bottom = listBottom();
    CheckBox_Low_Red_Color = new QCheckBox(QStringLiteral("红色显示库存低于0的商品"), bottom);
    CheckBox_Low_Red_Color->setObjectName(QStringLiteral("CheckBox_Low_Red_Color"));
    CheckBox_Low_Red_Color->setChecked(true);
    // The delegate reads the box only while painting, so a toggle must repaint the cells.
    // qOverload<>() picks the update() without arguments from its overloads.
    connect(CheckBox_Low_Red_Color, &QCheckBox::toggled, grid()->viewport(), qOverload<>(&QWidget::update));
    // Returns the combo box and hands the label back through the pointer. Both are children of the
    // bottom bar, which therefore deletes them.
    const auto hiddenList = [bottom](const char* name, const QString& caption, QLabel** label) {
        *label = new QLabel(caption, bottom);
        (*label)->hide();
        auto* combo = new QComboBox(bottom);
        combo->setObjectName(QString::fromLatin1(name));
        combo->hide();
        return combo;
    };
    ComboBox_Categorys_List =
        hiddenList("ComboBox_Categorys_List", QStringLiteral("商品类别："), &Label_Categorys_List);
    ComboBox_Suppliers_List =
        hiddenList("ComboBox_Suppliers_List", QStringLiteral("供应商："), &Label_Suppliers_List);
    // Unchecked cast: it relies on the base window giving its bottom bar a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(bottom->layout());
    row->insertWidget(0, CheckBox_Low_Red_Color);
    // Reading the distinct values scans every item, so they are read only when the lists are
    // shown (eventFilter), which this window never does.
    connect(ComboBox_Categorys_List, &QComboBox::activated, this,
            [this] { filterListSelected(ComboBox_Categorys_List, QStringLiteral("LEI_BIE")); });
    // activated comes only from a choice by the user, so the clear and setCurrentIndex calls in
    // fillFilterLists never start a filter.
    connect(ComboBox_Suppliers_List, &QComboBox::activated, this,
            [this] { filterListSelected(ComboBox_Suppliers_List, QStringLiteral("GONG_YING_SHANG")); });
}

void Tform_items::buildBatchMenu() {
    QAction* entry = menuItem(QStringLiteral("MenuItem_Modifys"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuItem_Modifys_Menu"));
    // The slot keeps a reference to the command, not a copy, so the entries that Commands()
    // returns must live as long as this menu.
    for (const ItemBatchReset::Command& c : ItemBatchReset::Commands()) {
        QAction* a = menu->addAction(c.caption);
        a->setObjectName(c.menuItem);
        // A command that is not shown still gets its action and connection; only its visibility
        // differs.
        a->setVisible(c.shown);
        connect(a, &QAction::triggered, this, [this, &c] { batchReset(c); });
    }
    entry->setMenu(menu);
}

// The window's own commands; the launchers show only when their window is built in.
void Tform_items::connectCommands() {
    // This object lives only during the set-up and serves the availability checks. The slots run
    // much later, so they build an Openers of their own from the context.
    Openers openers(context());
    // Hides the button when the named window is not available, but connects it either way. It
    // captures openers by reference, which is valid because launcher is called only inside this
    // method.
    const auto launcher = [this, &openers](const char* name, const char* window, auto slot) {
        QToolButton* b = toolButton(QString::fromLatin1(name));
        b->setVisible(openers.available(QString::fromLatin1(window)));
        connect(b, &QToolButton::clicked, this, slot);
    };
    AppContext* ctx = &context();
    launcher("SpeedButton_Print_Barcode", "form_barcodes", [ctx] { Openers(*ctx).Open_Barcodes_Window(); });
    launcher("SpeedButton_Import", "form_import_item", [this] { SpeedButton_ImportClick(); });
    launcher("SpeedButton_Stock_Taking", "form_stock_taking",
             [ctx] { Openers(*ctx).Open_Stock_Taking_Window(); });
    // Needs no other window, as it only changes this list's query, so it is connected without an
    // availability check.
    connect(toolButton(QStringLiteral("SpeedButton_Low_Inventorys")), &QToolButton::clicked, this,
            &Tform_items::SpeedButton_Low_InventorysClick);
    // Menu entries are QActions, not tool buttons, so launcher cannot serve them and their
    // visibility is set here.
    menuItem(QStringLiteral("MenuItem_Item_Records"))
        ->setVisible(openers.available(QStringLiteral("form_item_records")));
    menuItem(QStringLiteral("MenuItem_Supplier_Records"))
        ->setVisible(openers.available(QStringLiteral("form_supplier_records")));
    connect(menuItem(QStringLiteral("MenuItem_Item_Records")), &QAction::triggered, this,
            &Tform_items::MenuItem_Item_RecordsClick);
    connect(menuItem(QStringLiteral("MenuItem_Supplier_Records")), &QAction::triggered, this,
            &Tform_items::MenuItem_Supplier_RecordsClick);
    // The text names the kind of filter, here the one by category.
    connect(menuItem(QStringLiteral("MenuItem_Categorys_filter")), &QAction::triggered, this,
            [ctx] { Openers(*ctx).Open_Filter_Window(QStringLiteral("leibie")); });

    ItemEditorPage* p = TabSheet_Add;
    connect(p->BitBtn_Repeat, &QPushButton::clicked, this, &Tform_items::BitBtn_RepeatClick);
    // textChanged also fires when code sets the barcode, so any change of the text, typed or not,
    // takes the repeat button away.
    connect(p->Edit_Tiao_Ma, &QLineEdit::textChanged, this, [p] { p->BitBtn_Repeat->hide(); });
    // The two names differ only in the final 1: the first button adds a picture, the one ending in
    // 1 removes it.
    connect(p->SpeedButton_Tian_Jia_Tu_Pian, &QPushButton::clicked, this, &Tform_items::addPicture);
    connect(p->SpeedButton_Tian_Jia_Tu_Pian1, &QPushButton::clicked, this, &Tform_items::deletePicture);
}

// Pressed on another page, the button just returns to the list, with its filter untouched. Pressed
// while the list is already in front, it also loads all items again. The page is tested before
// showListPage, since afterwards it would always be the list.
void Tform_items::SpeedButton_ListClick() {
    if (pages()->currentWidget() == listPage())
        SpeedButton_AllClick();
    showListPage();
}

void Tform_items::fillFilterLists() {
    // Pairs each combo box with its database column and the caption of its first entry, so that
    // one loop fills both.
    const std::pair<QComboBox*, std::pair<const char*, const char16_t*>> lists[] = {
        {ComboBox_Categorys_List, {"LEI_BIE", u"所有类别"}},
        {ComboBox_Suppliers_List, {"GONG_YING_SHANG", u"所有供应商"}}};
    for (const auto& [combo, source] : lists) {
        QStringList entries{QString::fromUtf16(source.second)};
        // ORDER BY 1 sorts by the only selected column, so the values come out in the database's
        // order.
        for (const QVariant& v :
             context().db().column(QStringLiteral("SELECT DISTINCT ") + QLatin1StringView(source.first) +
                                   QStringLiteral(" FROM SHANG_PIN_BIAO ORDER BY 1"))) {
            // Null, empty and blank values are dropped here, so that they do not appear as several
            // entries that look the same.
            if (!v.toString().trimmed().isEmpty())
                entries << v.toString();
        }
        // One empty entry closes the list. With two categories in the table the box holds four
        // entries: all, the two values, and the empty one.
        entries << QString();
        // Must be read before clear(), which discards the current choice.
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(entries);
        // Restores the former choice. A blank text goes to entry 0, and so does a value that no
        // longer exists, because findText then returns -1 and qMax(0, -1) is 0.
        combo->setCurrentIndex(text.trimmed().isEmpty() ? 0 : qMax(0, combo->findText(text)));
    }
}

void Tform_items::filterListSelected(QComboBox* filterList, const QString& column) {
    // Entry 0 stands for all values, so it ends after showAll. Any later entry is applied to the
    // full list, which keeps a category filter and a supplier filter from adding up.
    const int index = filterList->currentIndex();
    showAll();
    if (index > 0)
        setExactFilter(column, filterList->currentText());
}

void Tform_items::SpeedButton_Low_InventorysClick() {
    TableQuery& q = list();
    // The open result belongs to the old query, so it is closed before the text is replaced. The
    // list stays on the new query until another command changes it.
    q.close();
    // The limit itself counts as low: stock 5 with limit 5 is listed, 6 is not. An item whose
    // stock or limit is NULL is not listed, because the comparison is then not true.
    q.setSql(QStringLiteral("select * from SHANG_PIN_BIAO Where KU_CUN_SHU_LIANG<=KU_CUN_XIA_XIAN"));
    q.open();
    // The question comes up only when nothing was found. Answering no leaves the empty list on
    // screen.
    if (q.count() == 0 && context().prompts().question(No_Low_Stock_Text, QStringLiteral("提示")))
        SpeedButton_AllClick();
}

// The import window over the main window's client area, created once.
void Tform_items::SpeedButton_ImportClick() {
    // The registry is asked by name first, so a second press brings the existing window forward
    // and does not make another.
    WindowRegistry& registry = context().windows();
    QWidget* w = registry.find(QStringLiteral("form_import_item"));
    if (!w) {
        // A null result means that the window could not be created, and the command ends without a
        // message.
        w = registry.create(QStringLiteral("form_import_item"), context());
        if (!w)
            return;
        // Embedding is done once, right after creation; a window that exists already is only
        // raised. Without a host both steps are left out.
        if (registry.host())
            registry.host()->embed(w);
    } else if (registry.host()) {
        registry.host()->bringToFront(w);
    }
    // Needed in both cases, as a window found in the registry may be hidden.
    w->show();
}

void Tform_items::MenuItem_Item_RecordsClick() {
    const TableQuery& q = list();
    // The current row is read below, so a closed or empty list, or one without a current row, ends
    // the command.
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    const auto text = [&q](const char* column) {
        return q.currentValue(QString::fromLatin1(column)).toString();
    };
    // The item is identified by barcode, specification and unit together, as items may share a
    // barcode. Surrounding blanks are removed from all three.
    Openers(context()).Open_Item_Records(text("TIAO_MA").trimmed(), text("GUI_GE").trimmed(),
                                         text("DAN_WEI").trimmed());
}

void Tform_items::MenuItem_Supplier_RecordsClick() {
    const TableQuery& q = list();
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return;
    const auto text = [&q](const char* column) {
        return q.currentValue(QString::fromLatin1(column)).toString();
    };
    // Builds one line from id, barcode and name. Item 12 with barcode 6901234567890 and name Cola
    // gives "12 < 6901234567890 Cola >".
    Openers(context()).Open_Supplier_Records(
        text("ID") + QStringLiteral(" < ") + text("TIAO_MA") + u' ' + text("PIN_MING") + QStringLiteral(" >"),
        QString());
}

// Behind the admin password and three questions, the column is set to 0 for exactly the items
// listed, in one transaction.
void Tform_items::batchReset(const ItemBatchReset::Command& command) {
    TableQuery& q = list();
    // Checked before the password, so that nobody is asked to confirm a command with nothing to
    // act on.
    if (!q.isOpen() || q.isEmpty())
        return;
    if (!context().rights().Confirm_Admin_Password())
        return;
    // The same question is asked up to three times, and the first no ends the command with nothing
    // changed.
    for (int i = 0; i < 3; ++i) {
        if (!context().prompts().question(command.question, QStringLiteral("确认")))
            return;
    }
    // Loads the rows not read so far; without it only the portions already scrolled into the list
    // would be reset. It runs after the questions, so a refused command costs no reading.
    q.completeRead();
    QList<qint64> ids;
    ids.reserve(q.rowCount());
    // Field 0 is taken as the item's id, so the list's query must keep ID as its first field.
    for (int r = 0; r < q.rowCount(); ++r)
        ids << q.value(r, 0).toLongLong();
    // On failure the method returns before assignListed, so the grid goes on showing the values
    // that are still stored.
    try {
        ItemBatchReset::Reset_Column(context().db(), command.column, ids);
    } catch (const DbError& e) {
        context().prompts().message(
            QStringLiteral("批量操作失败，没有修改任何商品。\n") + Engine_Error_Text(e),
            QStringLiteral("错误"));
        return;
    }
    // Sets the same column to 0 in the rows in memory, which saves reading the list again. The
    // query is not run anew, so the rows listed stay the same.
    q.assignListed(command.column, QVariant::fromValue(Money()));
    context().prompts().message(ItemBatchReset::Done_Text);
}
