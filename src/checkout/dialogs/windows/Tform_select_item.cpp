#include "checkout/dialogs/windows/Tform_select_item.h"

#include "checkout/dialogs/logic/PagedRows.h"
#include "checkout/dialogs/logic/PickedSaleLine.h"
#include "checkout/dialogs/logic/PickerQueries.h"
#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/InputHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// The columns shown, in this order, with their widths as fractions of the grid's width.
const std::pair<PagedRows::Column, double> Item_Columns[] = {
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
constexpr int Blue_Column = 7;

// The item list with its colours: the member price in blue, and with the red box checked the
// items out of stock (stock 0 or below) in red.
class ItemList : public PagedRows {
public:
    ItemList(const Database& db, const QCheckBox* redBox, QObject* parent)
        : PagedRows(db, QStringLiteral("SHANG_PIN_BIAO"), columnsOf(), parent), m_redBox(redBox) {}

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole)
            return PagedRows::data(index, role);
        if (m_redBox && m_redBox->isChecked() &&
            !(toMoney(value(index.row(), QStringLiteral("KU_CUN_SHU_LIANG"))) > Money()))
            return QColor(Qt::red);
        if (index.column() == Blue_Column)
            return QColor(Qt::blue);
        return {};
    }

private:
    static QVector<Column> columnsOf() {
        QVector<Column> c;
        for (const auto& [column, width] : Item_Columns)
            c << column;
        return c;
    }
    const QCheckBox* m_redBox;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString panelIni() {
    return QStringLiteral("Privates\\panelshow.ini");
}

}  // namespace

Tform_select_item::Tform_select_item(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_select_item"),
                     QStringLiteral("选择商品(用上下↑↓方向键选择要销售的商品，按回车键确认)")) {
    buildLayout();
    sizeLikePicker(895, 534);
    guarded(QStringLiteral("读取商品列表失败。"), [this] { openList(PickerQueries::Enabled().where, {}); });
    if (m_sale)
        setTarget(m_sale->sale());
}

Tform_select_item::~Tform_select_item() = default;

void Tform_select_item::buildLayout() {
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    Label1 = new QLabel(QStringLiteral("输入要查询的文字(F1)："), Panel_Top);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit_Search_Text = new QLineEdit(Panel_Top);
    Edit_Search_Text->setObjectName(QStringLiteral("Edit_Search_Text"));
    Edit_Search_Text->setMaxLength(255);
    Edit_Search_Text->setMinimumWidth(160);
    Edit_Search_Text->setMaximumWidth(384);
    Label1->setBuddy(Edit_Search_Text);
    BitBtn_Search = button(Panel_Top, "BitBtn_Search", QStringLiteral("查找(Enter)"));
    BitBtn_Show_All = button(Panel_Top, "BitBtn_Show_All", QStringLiteral("显示所有(F12)"));
    Button1 = button(Panel_Top, "Button1", QStringLiteral("选择"));
    Button1->hide();
    BitBtn_Close = button(Panel_Top, "BitBtn_Close", QStringLiteral("关闭(Esc)"));
    auto* top = new QHBoxLayout(Panel_Top);
    top->addWidget(Label1);
    top->addWidget(Edit_Search_Text, 1);
    top->addWidget(BitBtn_Search);
    top->addWidget(BitBtn_Show_All);
    top->addWidget(Button1);
    top->addStretch();
    top->addWidget(BitBtn_Close);

    Panel_Bottom = new QWidget(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    CheckBox_Multi_Select = new QCheckBox(QStringLiteral("同时选择多个(Ctrl+鼠标点击)"), Panel_Bottom);
    CheckBox_Multi_Select->setObjectName(QStringLiteral("CheckBox_Multi_Select"));
    CheckBox_Multi_Select->setChecked(true);
    CheckBox_Low_Red_Color = new QCheckBox(QStringLiteral("红色显示库存低于0的商品"), Panel_Bottom);
    CheckBox_Low_Red_Color->setObjectName(QStringLiteral("CheckBox_Low_Red_Color"));
    m_items = new ItemList(m_context.db(), CheckBox_Low_Red_Color, this);
    m_items->setRowNumberField(QStringLiteral("ID"));
    DBGrid_SHANG_PIN_BIAO = new QTableView(this);
    DBGrid_SHANG_PIN_BIAO->setObjectName(QStringLiteral("DBGrid_SHANG_PIN_BIAO"));
    DBGrid_SHANG_PIN_BIAO->setModel(m_items);
    DBGrid_SHANG_PIN_BIAO->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_SHANG_PIN_BIAO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_SHANG_PIN_BIAO->verticalHeader()->hide();
    DBGrid_SHANG_PIN_BIAO->verticalHeader()->setDefaultSectionSize(
        DBGrid_SHANG_PIN_BIAO->fontMetrics().height() + 6);
    DBGrid_SHANG_PIN_BIAO->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel_Left = new QWidget(this);
    Panel_Left->setObjectName(QStringLiteral("Panel_Left"));
    ListBox_Category = new QListWidget(Panel_Left);
    ListBox_Category->setObjectName(QStringLiteral("ListBox_Category"));
    ListBox_Brand = new QListWidget(Panel_Left);
    ListBox_Brand->setObjectName(QStringLiteral("ListBox_Brand"));
    ListBox_Brand->hide();
    auto* left = new QVBoxLayout(Panel_Left);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(ListBox_Category);
    left->addWidget(ListBox_Brand);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter2"));
    splitter->addWidget(DBGrid_SHANG_PIN_BIAO);
    splitter->addWidget(Panel_Left);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({700, 179});

    BitBtn_OK = button(Panel_Bottom, "BitBtn_OK", QStringLiteral("选择当前(Enter)"));
    BitBtn_Select_All = button(Panel_Bottom, "BitBtn_Select_All", QStringLiteral("选择所有(End)"));
    auto* bottom = new QHBoxLayout(Panel_Bottom);
    bottom->addWidget(CheckBox_Multi_Select);
    bottom->addWidget(CheckBox_Low_Red_Color);
    bottom->addStretch();
    bottom->addWidget(BitBtn_OK);
    bottom->addWidget(BitBtn_Select_All);

    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;
    StatusBar1_Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    PopupMenu_DBGrid_SHANG_PIN_BIAO = new QMenu(this);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->setObjectName(QStringLiteral("PopupMenu_DBGrid_SHANG_PIN_BIAO"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenu_DBGrid_SHANG_PIN_BIAO->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(item("MenuItem_Select_Item", QStringLiteral("选择当前商品")), &QAction::triggered, BitBtn_OK,
            &QPushButton::click);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->addSeparator();
    connect(item("MenuItem_Selece_All_Items", QStringLiteral("选择所有商品")), &QAction::triggered, this,
            &Tform_select_item::MenuItem_Selece_All_ItemsClick);
    PopupMenu_DBGrid_SHANG_PIN_BIAO->addSeparator();
    connect(item("MenuItem_Hide_Category", QStringLiteral("隐藏/显示分类")), &QAction::triggered, this,
            &Tform_select_item::MenuItem_Hide_CategoryClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(Panel_Top);
    layout->addWidget(splitter, 1);
    layout->addWidget(Panel_Bottom);
    layout->addWidget(status.bar);
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_Search, &QPushButton::clicked, this, &Tform_select_item::BitBtn_SearchClick);
    connect(BitBtn_Show_All, &QPushButton::clicked, this, &Tform_select_item::BitBtn_Show_AllClick);
    connect(Button1, &QPushButton::clicked, this, &Tform_select_item::Button1Click);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_select_item::BitBtn_OKClick);
    connect(BitBtn_Select_All, &QPushButton::clicked, this,
            &Tform_select_item::MenuItem_Selece_All_ItemsClick);
    connect(DBGrid_SHANG_PIN_BIAO, &QTableView::doubleClicked, BitBtn_OK, &QPushButton::click);
    connect(DBGrid_SHANG_PIN_BIAO, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu_DBGrid_SHANG_PIN_BIAO->popup(DBGrid_SHANG_PIN_BIAO->viewport()->mapToGlobal(at));
    });
    connect(ListBox_Category, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Category, QStringLiteral("LEI_BIE")); });
    connect(ListBox_Brand, &QListWidget::itemClicked, this,
            [this] { filterBy(ListBox_Brand, QStringLiteral("PIN_PAI")); });
    connect(CheckBox_Multi_Select, &QCheckBox::toggled, this, &Tform_select_item::setMultiSelect);
    connect(CheckBox_Low_Red_Color, &QCheckBox::toggled, DBGrid_SHANG_PIN_BIAO->viewport(),
            qOverload<>(&QWidget::update));
    connect(DBGrid_SHANG_PIN_BIAO->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tform_select_item::showStatus);
    connect(m_items, &QAbstractItemModel::modelReset, this, &Tform_select_item::showStatus);
    connect(m_items, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!DBGrid_SHANG_PIN_BIAO->currentIndex().isValid() && m_items->rowCount() > 0)
            DBGrid_SHANG_PIN_BIAO->setCurrentIndex(m_items->index(0, 0));
    });
    setMultiSelect(true);
}

void Tform_select_item::setTarget(SaleDocument& sale) {
    takeSale(sale);
    m_target = std::make_unique<SaleLinePickTarget>(*m_sale, m_context.db(), m_context.prompts());
}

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

void Tform_select_item::openList(const QString& where, const QVariantList& values) {
    m_items->open(where, values);
    if (m_items->rowCount() > 0)
        DBGrid_SHANG_PIN_BIAO->setCurrentIndex(m_items->index(0, 0));
    Set_Grid_Columns();
}

void Tform_select_item::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    FormShow();
}

void Tform_select_item::FormShow() {
    StatusBar1_Panel0->setText(ProductTexts::Hint_Caption);
    StatusBar1_Panel1->setText(ProductTexts::Default_Hint_Text());
    const IniFile ini(m_context.paths().path(panelIni()));
    Panel_Left->setVisible(ini.readBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), true));
    const std::pair<QListWidget*, std::pair<const char*, const char16_t*>> lists[] = {
        {ListBox_Category, {"LEI_BIE", u"所有分类"}}, {ListBox_Brand, {"PIN_PAI", u"所有品牌"}}};
    for (const auto& [list, source] : lists) {
        list->clear();
        list->addItem(QString::fromUtf16(source.second));
        guarded(QStringLiteral("读取分类列表失败。"), [&] {
            list->addItems(ReferenceLists::Read_List(m_context.db(), QString::fromLatin1(source.first)));
        });
        list->setCurrentRow(0);
    }
    Set_Grid_Columns();
    showStatus();
    DBGrid_SHANG_PIN_BIAO->setFocus();
}

void Tform_select_item::resizeEvent(QResizeEvent* event) {
    SaleDialogBase::resizeEvent(event);
    Set_Grid_Columns();
}

void Tform_select_item::Set_Grid_Columns() {
    QVector<double> fractions;
    for (const auto& [column, fraction] : Item_Columns)
        fractions << fraction;
    spreadColumns(DBGrid_SHANG_PIN_BIAO, *m_items, fractions);
}

bool Tform_select_item::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_Search_Text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex at = DBGrid_SHANG_PIN_BIAO->currentIndex();
        const int rows = m_items->rowCount();
        if (key == Qt::Key_Up && rows > 0) {
            DBGrid_SHANG_PIN_BIAO->setCurrentIndex(m_items->index(qMax(0, at.row() - 1), 0));
        } else if (key == Qt::Key_Down && rows > 0) {
            if (at.row() + 1 >= rows && m_items->canFetchMore({}))
                m_items->fetchMore({});
            const int next = at.row() + 1 < m_items->rowCount() ? at.row() + 1 : 0;
            DBGrid_SHANG_PIN_BIAO->setCurrentIndex(m_items->index(next, 0));
        }
    }
    return SaleDialogBase::eventFilter(watched, event);
}

bool Tform_select_item::previewKey(QKeyEvent* event) {
    return FormKeyDown(event->key());
}

bool Tform_select_item::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_End:
            BitBtn_Select_All->click();
            return true;
        case Qt::Key_Insert:
            BitBtn_OK->click();
            return true;
        case Qt::Key_F1:
            Edit_Search_Text->setFocus();
            return true;
        case Qt::Key_F12:
            BitBtn_Show_All->click();
            return true;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BitBtn_Search->click();
            return true;
        case Qt::Key_Escape:
            BitBtn_Close->click();
            return true;
        default:
            return false;
    }
}

void Tform_select_item::BitBtn_SearchClick() {
    const QString text = Edit_Search_Text->text().trimmed();
    if (text.isEmpty()) {
        BitBtn_OK->click();
        return;
    }
    PickerQueries::Condition condition;
    if (m_target && m_target->searchesBarcodeOnly()) {
        condition = PickerQueries::Barcode_Equal(text);
    } else {
        QStringList texts, numbers;
        for (const PagedRows::Column& c : m_items->columns().mid(1))
            (c.money ? numbers : texts) << c.field;
        condition = PickerQueries::Containing(texts, numbers, text);
    }
    guarded(QStringLiteral("查找商品失败。"), [&] { openList(condition.where, condition.values); });
    Edit_Search_Text->clear();
    if (m_items->rowCount() == 0) {
        m_context.prompts().message(QStringLiteral("找不到此商品。"));
        Edit_Search_Text->clear();
        if (Edit_Search_Text->isVisible() && Edit_Search_Text->isEnabled())
            Edit_Search_Text->setFocus();
    }
}

void Tform_select_item::BitBtn_Show_AllClick() {
    guarded(QStringLiteral("读取商品列表失败。"), [this] { openList(PickerQueries::Enabled().where, {}); });
}

int Tform_select_item::selectedCount() const {
    return int(DBGrid_SHANG_PIN_BIAO->selectionModel()->selectedRows().size());
}

void Tform_select_item::BitBtn_OKClick() {
    const QModelIndexList selected = DBGrid_SHANG_PIN_BIAO->selectionModel()->selectedRows();
    if (selected.size() <= 1) {
        Button1->click();
        return;
    }
    for (const QModelIndex& row : selected) {
        DBGrid_SHANG_PIN_BIAO->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        Button1->click();
        if (m_done)
            return;
    }
    accept();
}

void Tform_select_item::MenuItem_Selece_All_ItemsClick() {
    if (!m_items->isOpen() || m_items->rowCount() == 0)
        return;
    guarded(QStringLiteral("读取商品列表失败。"), [this] { m_items->loadAll(); });
    DBGrid_SHANG_PIN_BIAO->selectAll();
    BitBtn_OK->click();
}

void Tform_select_item::Button1Click() {
    if (!m_items->isOpen())
        BitBtn_Show_AllClick();
    if (m_items->rowCount() == 0 || !m_target)
        return;
    const QModelIndex current = DBGrid_SHANG_PIN_BIAO->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    guarded(QStringLiteral("添加商品失败。"), [&] { m_target->addPickedItem(m_items->row(row)); });
    if (m_target->closesAfterEach() || selectedCount() <= 1)
        accept();
}

void Tform_select_item::done(int result) {
    if (!m_done && m_target)
        m_target->finishPicking();
    m_done = true;
    SaleDialogBase::done(result);
}

void Tform_select_item::filterBy(QListWidget* list, const QString& column) {
    const int entry = list->currentRow();
    if (entry < 0)
        return;
    if (entry == 0) {
        BitBtn_Show_All->click();
        return;
    }
    const PickerQueries::Condition c = PickerQueries::Enabled_Equal(column, list->currentItem()->text());
    guarded(QStringLiteral("读取商品列表失败。"), [&] { openList(c.where, c.values); });
}

void Tform_select_item::MenuItem_Hide_CategoryClick() {
    Panel_Left->setVisible(Panel_Left->isHidden());
    IniFile(m_context.paths().path(panelIni()))
        .writeBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), !Panel_Left->isHidden());
    Set_Grid_Columns();
}

void Tform_select_item::setMultiSelect(bool on) {
    DBGrid_SHANG_PIN_BIAO->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
}

void Tform_select_item::showStatus() {
    if (!m_items->isOpen() || m_items->rowCount() == 0) {
        StatusBar1_Panel0->setText(ProductTexts::Hint_Caption);
        StatusBar1_Panel1->setText(ProductTexts::Default_Hint_Text());
        return;
    }
    const QModelIndex current = DBGrid_SHANG_PIN_BIAO->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const auto text = [&](const char* field) {
        return m_items->value(row, QString::fromLatin1(field)).toString();
    };
    const auto money = [&](const char* field) {
        return toMoney(m_items->value(row, QString::fromLatin1(field))).toString(2);
    };
    StatusBar1_Panel0->setText(QStringLiteral("共计：") + QString::number(m_items->total()) +
                               QStringLiteral(" 项  "));
    StatusBar1_Panel1->setText(
        QStringLiteral("  序号：") + QString::number(row + 1) + QStringLiteral("    条码：") +
        text("TIAO_MA") + QStringLiteral("    品名：") + text("PIN_MING") + QStringLiteral("    单位：") +
        text("DAN_WEI") + QStringLiteral("    规格：") + text("GUI_GE") + QStringLiteral("    零售价：") +
        money("LING_SHOU_JIA") + QStringLiteral("    会员价：") + money("HUI_YUAN_JIA") +
        QStringLiteral("    库存：") + money("KU_CUN_SHU_LIANG"));
}
