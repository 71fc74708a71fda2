/*
 * Shows the items in a paged grid beside a category list and hands the picked rows to a
 * PickTarget. Searching, filtering and opening the list belong to ListPicker; the code here adds
 * colours, a status line, multiple selection and the hand-over. OK, select-all and the menu
 * entries lead to Button1Click, which passes the current row to m_target. For several rows
 * BitBtn_OKClick makes each one current and clicks Button1 again. Without a target a pick does
 * nothing, and done() tells the target once that picking is over.
 */
#include "checkout/dialogs/windows/Tform_select_item.h"

#include "checkout/dialogs/logic/PickedSaleLine.h"
#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/InputHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// The columns shown, in this order, with their shares of the grid's width.
const QVector<std::pair<PagedRows::Column, double>> Item_Columns = {
    {{QStringLiteral("ID"), QStringLiteral("序号"), false, Qt::AlignCenter}, 0.05},
    {{QStringLiteral("TIAO_MA"), QStringLiteral("条码")}, 0.14},
    {{QStringLiteral("PIN_MING"), QStringLiteral("品名")}, 0.24},
    {{QStringLiteral("LEI_BIE"), QStringLiteral("类别")}, 0.07},
    {{QStringLiteral("DAN_WEI"), QStringLiteral("单位")}, 0.07},
    {{QStringLiteral("GUI_GE"), QStringLiteral("规格")}, 0.08},
    {{QStringLiteral("LING_SHOU_JIA"), QStringLiteral("零售价"), true, Right}, 0.07},
    {{QStringLiteral("HUI_YUAN_JIA"), QStringLiteral("会员价"), true, Right}, 0.07},
    {{QStringLiteral("XIAO_SHOU_SHU_LIANG"), QStringLiteral("销售数量"), true, Right}, 0.07},
    {{QStringLiteral("KU_CUN_SHU_LIANG"), QStringLiteral("库存数量"), true, Right}, 0.07},
};
// Position in Item_Columns counted from 0: ID is 0, LING_SHOU_JIA 6 and HUI_YUAN_JIA 7. It has to
// follow when columns are added or moved in front of the member price.
constexpr int Blue_Column = 7;

// The item list with its colours: the member price in blue, and with the red box checked the
// items out of stock (stock 0 or below) in red.
class ItemList : public PagedRows {
public:
    explicit ItemList(const Database& db) : PagedRows(db, QStringLiteral("SHANG_PIN_BIAO"), columnsOf()) {}
    void setRedBox(const QCheckBox* box) { m_redBox = box; }

    // Only the text colour is decided here; the other roles go to PagedRows. An empty QVariant
    // leaves the cell in the view's normal colour.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole)
            return PagedRows::data(index, role);
        // Red is tested before blue, so a row out of stock is red in its member price cell too.
        // The stock is read by field name and does not depend on the column order.
        if (m_redBox && m_redBox->isChecked() &&
            !(toMoney(value(index.row(), QStringLiteral("KU_CUN_SHU_LIANG"))) > Money()))
            return QColor(Qt::red);
        if (index.column() == Blue_Column)
            return QColor(Qt::blue);
        return {};
    }

private:
    // Drops the width shares, as PagedRows takes the columns alone while the Setup takes both. It
    // is static because it runs while the base class is still being constructed.
    static QVector<Column> columnsOf() {
        QVector<Column> c;
        for (const auto& [column, share] : Item_Columns)
            c << column;
        return c;
    }
    const QCheckBox* m_redBox = nullptr;
};

ListPicker::Setup itemSetup() {
    return {QStringLiteral("form_select_item"),
            QStringLiteral("选择商品(用上下↑↓方向键选择要销售的商品，按回车键确认)"),
            QStringLiteral("SHANG_PIN_BIAO"),
            QStringLiteral("DBGrid_SHANG_PIN_BIAO"),
            Item_Columns,
            QStringLiteral("Privates\\panelshow.ini"),
            QStringLiteral("找不到此商品。")};
}

}  // namespace

// The widgets come first, because opening the list can report to listChanged(), which writes to
// the status labels. If the base already holds a sale, it becomes the target at once; otherwise
// m_target stays null until setTarget() or setPickTarget().
Tform_select_item::Tform_select_item(AppContext& context)
    : ListPicker(context, itemSetup(), new ItemList(context.db())) {
    buildLayout();
    sizeLikePicker(895, 534);
    BitBtn_Show_AllClick();
    if (m_sale)
        setTarget(m_sale->sale());
}

Tform_select_item::~Tform_select_item() = default;

void Tform_select_item::buildLayout() {
    // Button1 is never shown but does the picking for one row. click() works on a hidden button,
    // so other handlers use it as their common way in.
    Button1 = button("Button1", QStringLiteral("选择"));
    Button1->hide();
    ListBox_Category = new QListWidget(this);
    ListBox_Category->setObjectName(QStringLiteral("ListBox_Category"));
    ListBox_Brand = new QListWidget(this);
    ListBox_Brand->setObjectName(QStringLiteral("ListBox_Brand"));
    // The brand list stays hidden at first, yet it is filled in showEvent() and connected like the
    // category list.
    ListBox_Brand->hide();

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    CheckBox_Multi_Select = new QCheckBox(QStringLiteral("同时选择多个(Ctrl+鼠标点击)"), bottom);
    CheckBox_Multi_Select->setObjectName(QStringLiteral("CheckBox_Multi_Select"));
    CheckBox_Multi_Select->setChecked(true);
    CheckBox_Low_Red_Color = new QCheckBox(QStringLiteral("红色显示库存低于0的商品"), bottom);
    CheckBox_Low_Red_Color->setObjectName(QStringLiteral("CheckBox_Low_Red_Color"));
    // The cast holds because the constructor gave ListPicker an ItemList. The model keeps the
    // pointer and asks the box each time a colour is needed.
    static_cast<ItemList&>(items()).setRedBox(CheckBox_Low_Red_Color);
    BitBtn_OK->setText(QStringLiteral("选择当前(Enter)"));
    BitBtn_Select_All = button("BitBtn_Select_All", QStringLiteral("选择所有(End)"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(CheckBox_Multi_Select);
    bottomRow->addWidget(CheckBox_Low_Red_Color);
    bottomRow->addStretch();
    bottomRow->addWidget(BitBtn_OK);
    bottomRow->addWidget(BitBtn_Select_All);
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;
    // With the Ignored policy the label's text does not count towards the width, so a long item
    // description cannot force the window wider.
    StatusBar1_Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    PopupMenu_DBGrid_SHANG_PIN_BIAO = new QMenu(this);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->setObjectName(QStringLiteral("PopupMenu_DBGrid_SHANG_PIN_BIAO"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenu_DBGrid_SHANG_PIN_BIAO->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // Going through the button's click() means the menu entry does nothing while the button is
    // disabled.
    connect(item("MenuItem_Select_Item", QStringLiteral("选择当前商品")), &QAction::triggered, BitBtn_OK,
            &QPushButton::click);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->addSeparator();
    connect(item("MenuItem_Selece_All_Items", QStringLiteral("选择所有商品")), &QAction::triggered, this,
            &Tform_select_item::MenuItem_Selece_All_ItemsClick);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->addSeparator();
    connect(item("MenuItem_Hide_Category", QStringLiteral("隐藏/显示分类")), &QAction::triggered, this,
            &ListPicker::togglePanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(searchRow({Button1}));
    layout->addWidget(listArea({ListBox_Category, ListBox_Brand}), 1);
    layout->addWidget(bottom);
    layout->addWidget(status.bar);
    InputHelpers::Install_Input_Colors(this);

    connect(Button1, &QPushButton::clicked, this, &Tform_select_item::Button1Click);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_select_item::BitBtn_OKClick);
    connect(BitBtn_Select_All, &QPushButton::clicked, this,
            &Tform_select_item::MenuItem_Selece_All_ItemsClick);
    // A scroll area reports this position in viewport coordinates. Mapping it from the grid itself
    // would shift the menu by the header's size.
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu_DBGrid_SHANG_PIN_BIAO->popup(grid->viewport()->mapToGlobal(at));
    });
    connect(ListBox_Category, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Category, QStringLiteral("LEI_BIE")); });
    connect(ListBox_Brand, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Brand, QStringLiteral("PIN_PAI")); });
    connect(CheckBox_Multi_Select, &QCheckBox::toggled, this, &Tform_select_item::setMultiSelect);
    // The box changes no data, only the answers of ItemList::data(), so a repaint is enough.
    // qOverload<> picks the update() without arguments.
    connect(CheckBox_Low_Red_Color, &QCheckBox::toggled, grid->viewport(), qOverload<>(&QWidget::update));
    // The box was checked before its signal was connected, so the grid's mode has to be set once
    // by hand.
    setMultiSelect(true);
}

// takeSale() has to come first, since the new target is built on m_sale. Assigning m_target
// destroys the target held before.
void Tform_select_item::setTarget(SaleDocument& sale) {
    takeSale(sale);
    m_target = std::make_unique<SaleLinePickTarget>(*m_sale, m_context.db(), m_context.prompts());
}

// The target comes as a function, so it is built only once a picker exists, and not when one is
// already open or cannot be created.
void Tform_select_item::Pick_For(AppContext& context,
                                 const std::function<std::unique_ptr<PickTarget>()>& target,
                                 const QString& search, bool runSearch) {
    WindowRegistry& registry = context.windows();
    if (registry.find(QStringLiteral("form_select_item")))
        return;
    // The QPointer turns null if the window is destroyed while exec() runs, and the close at the
    // end is then skipped.
    QPointer<QWidget> w = registry.create(QStringLiteral("form_select_item"), context);
    auto* picker = qobject_cast<Tform_select_item*>(w.data());
    if (!picker) {
        delete w;
        return;
    }
    // The target goes in before the search, because searchCondition() asks it how to search.
    picker->setPickTarget(target());
    if (runSearch)
        picker->search(search);
    picker->exec();
    if (w)
        w->close();
}

// For a target that takes one item, unchecking the box fires toggled and so puts the grid into
// single selection. Disabling it keeps the user from switching back.
void Tform_select_item::setPickTarget(std::unique_ptr<PickTarget> target) {
    m_target = std::move(target);
    if (m_target && !m_target->takesSeveral()) {
        CheckBox_Multi_Select->setChecked(false);
        CheckBox_Multi_Select->setEnabled(false);
    }
}

void Tform_select_item::search(const QString& text) {
    Edit_Search_Text->setText(text);
    BitBtn_SearchClick();
}

// A target that searches by barcode only replaces the base class's condition; with no target the
// base class decides.
PickerQueries::Condition Tform_select_item::searchCondition(const QString& text) const {
    if (m_target && m_target->searchesBarcodeOnly())
        return PickerQueries::Barcode_Equal(text);
    return ListPicker::searchCondition(text);
}

void Tform_select_item::showEvent(QShowEvent* event) {
    ListPicker::showEvent(event);
    StatusBar1_Panel0->setText(ProductTexts::Hint_Caption);
    StatusBar1_Panel1->setText(ProductTexts::Default_Hint_Text());
    const std::pair<QListWidget*, std::pair<const char*, const char16_t*>> lists[] = {
        {ListBox_Category, {"LEI_BIE", u"所有分类"}}, {ListBox_Brand, {"PIN_PAI", u"所有品牌"}}};
    // Both lists are rebuilt at each showing. The entry for all values goes in before the database
    // is read, so it is there even when the read yields nothing.
    for (const auto& [box, source] : lists) {
        box->clear();
        box->addItem(QString::fromUtf16(source.second));
        guarded(QStringLiteral("读取分类列表失败。"), [&] {
            box->addItems(ReferenceLists::Read_List(m_context.db(), QString::fromLatin1(source.first)));
        });
        // Setting the row in code does not emit itemClicked, so no filter runs here.
        box->setCurrentRow(0);
    }
    // Replaces the hint text set above with the current item's details if the list has rows.
    listChanged();
    grid->setFocus();
}

bool Tform_select_item::previewKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_End) {
        BitBtn_Select_All->click();
        return true;
    }
    return ListPicker::previewKey(event);
}

int Tform_select_item::selectedCount() const {
    return int(grid->selectionModel()->selectedRows().size());
}

// With no row or one row selected, Button1 does the whole job, closing included. With three
// selected, Button1 is clicked three times and the window is accepted after the loop.
void Tform_select_item::BitBtn_OKClick() {
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    if (selected.size() <= 1) {
        Button1->click();
        return;
    }
    for (const QModelIndex& row : selected) {
        // NoUpdate moves the current row and leaves the selection alone. Button1Click therefore
        // still counts several selected rows and does not close the window after the first.
        grid->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        Button1->click();
        // A target that closes after each item has ended the dialog inside the click; the
        // remaining rows are then dropped and accept() is not called again.
        if (m_done)
            return;
    }
    accept();
}

void Tform_select_item::MenuItem_Selece_All_ItemsClick() {
    if (!items().isOpen() || items().rowCount() == 0)
        return;
    // The grid can select only rows already in the model, so the remaining pages are loaded first.
    guarded(QStringLiteral("读取列表失败。"), [this] { items().loadAll(); });
    grid->selectAll();
    BitBtn_OK->click();
}

void Tform_select_item::Button1Click() {
    if (!items().isOpen())
        BitBtn_Show_AllClick();
    if (items().rowCount() == 0 || !m_target)
        return;
    guarded(QStringLiteral("添加商品失败。"), [&] { m_target->addPickedItem(items().row(currentRow())); });
    // With three rows selected and a target that stays open, selectedCount() is 3 and closing is
    // left to BitBtn_OKClick. With one row the window closes here.
    if (m_target->closesAfterEach() || selectedCount() <= 1)
        accept();
}

// accept() and reject() both end here, so the target hears of a cancelled pick too. m_done keeps a
// second call from finishing it twice and stops the loop in BitBtn_OKClick.
void Tform_select_item::done(int result) {
    if (!m_done && m_target)
        m_target->finishPicking();
    m_done = true;
    ListPicker::done(result);
}

void Tform_select_item::setMultiSelect(bool on) {
    grid->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void Tform_select_item::listChanged() {
    // The list may change before buildLayout() has made the labels.
    if (!StatusBar1_Panel0)
        return;
    if (!items().isOpen() || items().rowCount() == 0) {
        StatusBar1_Panel0->setText(ProductTexts::Hint_Caption);
        StatusBar1_Panel1->setText(ProductTexts::Default_Hint_Text());
        return;
    }
    const int row = currentRow();
    const auto text = [&](const char* field) {
        return items().value(row, QString::fromLatin1(field)).toString();
    };
    // Stock is formatted by this helper as well as the two prices, so it is also asked for with
    // two decimals.
    const auto money = [&](const char* field) {
        return toMoney(items().value(row, QString::fromLatin1(field))).toString(2);
    };
    StatusBar1_Panel0->setText(QStringLiteral("共计：") + QString::number(items().total()) +
                               QStringLiteral(" 项  "));
    // Rows count from 0, so the first one is shown as number 1.
    StatusBar1_Panel1->setText(
        QStringLiteral("  序号：") + QString::number(row + 1) + QStringLiteral("    条码：") +
        text("TIAO_MA") + QStringLiteral("    品名：") + text("PIN_MING") + QStringLiteral("    单位：") +
        text("DAN_WEI") + QStringLiteral("    规格：") + text("GUI_GE") + QStringLiteral("    零售价：") +
        money("LING_SHOU_JIA") + QStringLiteral("    会员价：") + money("HUI_YUAN_JIA") +
        QStringLiteral("    库存：") + money("KU_CUN_SHU_LIANG"));
}
