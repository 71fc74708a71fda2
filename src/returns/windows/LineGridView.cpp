/*
 * Shows the lines of a LineGrid in a table view and turns menu items, keys and buttons into
 * commands on them. Keys trigger the menu's actions or click the delete button, so a command takes
 * the same path however it is given. The current row is kept equal in the line table and the view,
 * each following the other. When the table reports posted lines, the totals and column widths are
 * worked out again before linesChanged tells the window. Editing opens a registered dialog, which
 * is prepared before it is run.
 */
#include "returns/windows/LineGridView.h"

#include "checkout/dialogs/logic/LineEditTarget.h"
#include "checkout/dialogs/windows/Tform_edit_sales_item.h"
#include "core/app/AppContext.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {

// The line commands that change the current line by themselves, by menu item.
struct MenuEntry {
    // Key of the item in m_items; the action's object name is this plus the grid's suffix.
    const char* name;
    const char16_t* caption;
};

// The menu in its order; a null name is a separator.
const MenuEntry Menu_Entries[] = {
    {"MenuItem_Edit_Quantity", u"修改数量 *"},
    {"MenuItem_Edit_Price", u"修改售价 ~"},
    {"MenuItem_Edit_Amount", u"修改总金额 $"},
    {"MenuItem_Edit_Discount_Rate", u"修改折扣率 /"},
    {"MenuItem_Edit_Discount", u"修改折扣金额 >"},
    {nullptr, nullptr},
    {"MenuItem_Quantity_Add", u"数量　+"},
    {"MenuItem_Quantity_Reduce", u"数量　-"},
    {nullptr, nullptr},
    {"MenuItem_No_Tax", u"商品免税"},
    {"MenuItem_Do_Tax", u"取消免税"},
    {"MenuItem_Set_Gift", u"设为赠品"},
    {"MenuItem_Cancel_Gift", u"取消赠品"},
    {nullptr, nullptr},
    {"MenuItem_No_Discount", u"取消打折"},
    {"MenuItem_Do_Discount", u"参与打折"},
    {"MenuItem_No_Point", u"取消积分"},
    {"MenuItem_Do_Point", u"参与积分"},
    {"MenuItem_Not_Commission", u"取消提成"},
    {"MenuItem_Do_Commission", u"参与提成"},
    {nullptr, nullptr},
    {"MenuItem_Return_Item", u"商品退货"},
    {"MenuItem_Sales_Item", u"商品销售"},
    {nullptr, nullptr},
    {"MenuItem_Select_Salesman", u"销售员"},
    {nullptr, nullptr},
    {"MenuItem_Delete_Item", u"删除商品"},
    {"MenuItem_Empty_Items", u"清空所有"},
    {nullptr, nullptr},
    {"MenuItem_Item_Information", u"商品详情"},
};

// The items that open the line editor, with the field it starts on. Each name must also stand in
// Menu_Entries, since buildMenu looks its action up by name.
const std::pair<const char*, EditFocus> Edit_Items[] = {
    {"MenuItem_Edit_Quantity", EditFocus::Quantity}, {"MenuItem_Edit_Price", EditFocus::Price},
    {"MenuItem_Edit_Amount", EditFocus::Amount},     {"MenuItem_Edit_Discount_Rate", EditFocus::DiscountRate},
    {"MenuItem_Edit_Discount", EditFocus::Discount}, {"MenuItem_Select_Salesman", EditFocus::Salesman},
};

}  // namespace

// Columns are tied to line fields by name through indexOf, so a renamed field has to be changed
// here too. layoutColumns does not use the fractions: it measures titles and texts, and gives
// PIN_MING the room left over.
SaleGridProfile Return_Grid_Columns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto f = [](const char* name) { return SaleLineFields::indexOf(QString::fromLatin1(name)); };
    SaleGridProfile p;
    p.columns = {
        {f("ID"), QStringLiteral("序号"), 0.1, Qt::AlignCenter},
        {f("TIAO_MA"), QStringLiteral("条码"), 0.2, left},
        {f("PIN_MING"), QStringLiteral("品名"), 0.2, left},
        {f("DAN_WEI"), QStringLiteral("单位"), 0.1, left},
        {f("GUI_GE"), QStringLiteral("规格"), 0.1, left},
        {f("SHU_LIANG"), QStringLiteral("数量"), 0.1, right},
        {f("YUAN_JIA"), QStringLiteral("零售价"), 0.1, right},
        {f("ZHE_KOU_LV"), QStringLiteral("折扣%"), 0.1, right},
        {f("SHOU_JIA"), QStringLiteral("售价"), 0.1, right},
        {f("SHI_SHOU_JIN_E"), QStringLiteral("金额"), 0.1, right},
        {f("KU_CUN_SHU_LIANG"), QStringLiteral("库存"), 0.1, right},
    };
    return p;
}

// Five of the return grid's columns in the same relative order, leaving out barcode, unit,
// specification, retail price, discount and stock.
SaleGridProfile Held_Order_Columns() {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto f = [](const char* name) { return SaleLineFields::indexOf(QString::fromLatin1(name)); };
    SaleGridProfile p;
    p.columns = {
        {f("ID"), QStringLiteral("序号"), 0.1, Qt::AlignCenter},
        {f("PIN_MING"), QStringLiteral("品名"), 0.1, Qt::AlignLeft | Qt::AlignVCenter},
        {f("SHU_LIANG"), QStringLiteral("数量"), 0.1, right},
        {f("SHOU_JIA"), QStringLiteral("售价"), 0.1, right},
        {f("SHI_SHOU_JIN_E"), QStringLiteral("金额"), 0.1, right},
    };
    return p;
}

// True means the window was created and prepared, not that the user confirmed anything in it.
// False means a window of that name was already open, could not be created, or was turned down by
// `prepare`.
bool Exec_Registered_Dialog(AppContext& context, const QString& name,
                            const std::function<bool(QWidget*)>& prepare) {
    WindowRegistry& registry = context.windows();
    if (registry.find(name))
        return false;
    // Guarded, because the window may delete itself while it is prepared or run; the pointer then
    // turns null.
    QPointer<QWidget> w = registry.create(name, context);
    if (!w)
        return false;
    if (prepare && !prepare(w)) {
        w->close();
        return false;
    }
    // A dialog that finished while being prepared has closed itself already.
    if (w && w->testAttribute(Qt::WA_DeleteOnClose)) {
        if (auto* dialog = qobject_cast<QDialog*>(w.data()))
            dialog->exec();
        // A dialog with WA_DeleteOnClose is deleted at the end of exec(), so this closes only a
        // window that still exists, such as one that is not a QDialog.
        if (w)
            w->close();
    }
    return true;
}

// The model must be set before the selection signals are connected, since setModel gives the view
// a new selection model. The grid is kept by reference and has to outlive this view, which the
// window owns.
LineGridView::LineGridView(QDialog& window, AppContext& context, LineGrid& grid, Controls controls)
    : QObject(&window), m_window(window), m_context(context), m_grid(grid), c(std::move(controls)) {
    m_model = new SaleLinesModel(grid.lines(), c.columns, this);
    QTableView* t = c.grid;
    t->setModel(m_model);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->horizontalHeader()->setHighlightSections(false);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    buildMenu();
    connect(t, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(t, &QAbstractItemView::doubleClicked, this, [this] { editLine(EditFocus::Quantity); });

    SaleLineTable& lines = grid.lines();
    // Without a current row the index is invalid and its row is -1, which is passed on as it is.
    connect(t->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&lines](const QModelIndex& current) { lines.setCurrent(current.row()); });
    const auto follow = [this, &lines] {
        // The comparison ends the circle of signals: a row chosen in the view sets the table's
        // current line, and that change finds the view already on it.
        if (lines.current() >= 0 && c.grid->currentIndex().row() != lines.current())
            c.grid->selectRow(lines.current());
    };
    connect(&lines, &SaleLineTable::currentChanged, this, follow);
    // A model reset drops the view's current row, so the table's line is selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    connect(&lines, &SaleLineTable::posted, this, [this] {
        // When the last line is gone the label is still updated, but nothing is sent to the
        // customer display.
        showTotals(!m_grid.lines().isEmpty());
        layoutColumns();
        emit linesChanged();
    });
    connect(c.deleteButton, &QPushButton::clicked, this, &LineGridView::deleteCurrent);
    connect(c.emptyButton, &QPushButton::clicked, this, &LineGridView::emptyAll);
    showTotals(false);
}

// The action gets the suffixed object name but is stored under the plain one, so lookups need no
// suffix. The menu owns it.
QAction* LineGridView::addItem(const char* name, const QString& caption) {
    auto* a = new QAction(caption, m_menu);
    a->setObjectName(QString::fromLatin1(name) + c.suffix);
    m_menu->addAction(a);
    m_items.insert(QString::fromLatin1(name), a);
    return a;
}

void LineGridView::addSeparator(int index) {
    QAction* s = m_menu->addSeparator();
    // An index beyond the given names yields an empty object name.
    s->setObjectName(c.separators.value(index));
}

// All actions are added first and connected afterwards, because the connections find them by name.
void LineGridView::buildMenu() {
    m_menu = new QMenu(&m_window);
    m_menu->setObjectName(QStringLiteral("PopupMenu_") + c.grid->objectName());
    for (const MenuEntry& e : Menu_Entries) {
        if (e.name)
            addItem(e.name, QString::fromUtf16(e.caption));
        else
            addSeparator(m_separators++);
    }
    for (const LineCommandInfo& info : Line_Commands()) {
        const LineCommand command = info.command;
        connect(item(QString::fromLatin1(info.menuItem)), &QAction::triggered, this,
                [this, command] { m_grid.runCommand(command); });
    }
    for (const auto& [name, focus] : Edit_Items) {
        // A plain copy for the lambda, as a structured binding can't be captured before C++20.
        const EditFocus f = focus;
        connect(item(QString::fromLatin1(name)), &QAction::triggered, this, [this, f] { editLine(f); });
    }
    // Going through the buttons keeps the confirmation in one place, and a disabled button makes
    // the menu item do nothing.
    connect(item(QStringLiteral("MenuItem_Delete_Item")), &QAction::triggered, c.deleteButton,
            &QPushButton::click);
    connect(item(QStringLiteral("MenuItem_Empty_Items")), &QAction::triggered, c.emptyButton,
            &QPushButton::click);
    connect(item(QStringLiteral("MenuItem_Item_Information")), &QAction::triggered, this,
            &LineGridView::showDetails);
}

// Matches actions by their plain names, without this grid's suffix. An item with no counterpart in
// the sales window keeps its visibility, and so does the whole menu when there is no window.
void LineGridView::copyVisibility(QWidget* salesWindow) {
    if (!salesWindow)
        return;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (const auto* sales = salesWindow->findChild<QAction*>(it.key()))
            it.value()->setVisible(sales->isVisible());
    }
}

// Returns true when the key was used. It goes by the typed character, so the keyboard layout
// doesn't matter; text of any other length than one gives a null character, which matches no
// command.
bool LineGridView::gridKey(QKeyEvent* event) {
    const QString text = event->text();
    const QChar ch = text.size() == 1 ? text.front() : QChar();
    // Tells the two minus keys apart: the keypad's reduces the quantity, while the main one is
    // left unused here.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const char* name = nullptr;
    if (ch == u'~')
        name = "MenuItem_Edit_Price";
    else if (ch == u'/' || ch == u'\\')
        name = "MenuItem_Edit_Discount_Rate";
    else if (ch == u'$')
        name = "MenuItem_Edit_Amount";
    else if (ch == u'>' || ch == u'<')
        name = "MenuItem_Edit_Discount";
    else if (ch == u'*')
        name = "MenuItem_Edit_Quantity";
    else if (ch == u'_' || (ch == u'-' && keypad))
        name = "MenuItem_Quantity_Reduce";
    else if (ch == u'+')
        name = "MenuItem_Quantity_Add";
    if (name) {
        item(QString::fromLatin1(name))->trigger();
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        clickDelete();
        return true;
    }
    return false;
}

void LineGridView::clickDelete() {
    c.deleteButton->click();
}

// Columns other than PIN_MING get the widest of their title and cell texts plus the margin, and
// PIN_MING is set last from what remains. Every row is measured, so the work grows with the number
// of lines.
void LineGridView::layoutColumns() {
    QTableView* t = c.grid;
    const QFontMetrics cells(t->font());
    const QFontMetrics titles(t->horizontalHeader()->font());
    const int margin = 12;
    const auto& columns = c.columns.columns;
    int name = -1;
    int used = 0;
    QVector<int> widths(columns.size());
    for (int col = 0; col < columns.size(); ++col) {
        const QString field = SaleLineFields::name(columns[col].field);
        if (field == u"PIN_MING") {
            name = col;
            // Skipped, so the product name's width is not counted in `used`.
            continue;
        }
        int need = titles.horizontalAdvance(columns[col].title) + margin;
        // Room for a whole EAN-13 barcode at least; the other columns follow their texts (the
        // widths are worked out again after every change of the lines).
        if (field == u"TIAO_MA")
            need = qMax(need, cells.horizontalAdvance(QStringLiteral("6901234567892")) + margin);
        for (int row = 0; row < m_model->rowCount(); ++row)
            need = qMax(need, cells.horizontalAdvance(m_model->index(row, col).data().toString()) + margin);
        widths[col] = need;
        used += need;
    }
    const int width = t->viewport()->width();
    // The name gets the rest, but not less than its share. With a viewport of 800 and a share of
    // 0.25, 500 used leaves it 300; 700 used would leave 100, so it gets 200 and the columns run
    // 100 past the viewport.
    if (name >= 0)
        widths[name] = qMax(qRound(width * c.nameShare), width - used);
    for (int col = 0; col < widths.size(); ++col)
        t->setColumnWidth(col, widths[col]);
}

// The label is always refreshed. The customer display is written only when asked for, enabled in
// the station settings, and provided with a send function.
void LineGridView::showTotals(bool toDisplay) {
    c.totals->setText(m_grid.totalsText());
    const StationSettings& s = m_context.settings();
    const auto& send = m_context.devices().Send_To_Customer_Display;
    if (!toDisplay || !s.Display_Enabled || !send)
        return;
    send(s.Display_Port, QStringLiteral("fff"), -1, s.Display_Bit_Rate.toInt());
    send(s.Display_Port, m_grid.total().toString(2), 2, s.Display_Bit_Rate.toInt());
}

// The right is checked before the row, so a refused right ends the command even with no line
// selected. An empty right name means the command needs none.
void LineGridView::editLine(EditFocus focus) {
    if (const QString right = Edit_Command_Right(focus); !right.isEmpty() && !m_grid.sale().checkRight(right))
        return;
    // Read once and handed to the edit target, which therefore works on this row.
    const int row = m_grid.lines().current();
    if (row < 0)
        return;
    // The title is replaced only for profiles that ask for it, and not when choosing a salesman.
    const bool caption = focus != EditFocus::Salesman && m_grid.profile().commands.editCaption;
    Exec_Registered_Dialog(m_context, QStringLiteral("form_edit_sales_item"), [&](QWidget* w) {
        auto* editor = qobject_cast<Tform_edit_sales_item*>(w);
        if (!editor)
            return false;
        if (caption)
            editor->setWindowTitle(QStringLiteral("编辑商品"));
        // Runs while the dialog is being prepared, so the line and the starting field are set
        // before it is run.
        editor->editLine(std::make_unique<SaleLineEditTarget>(m_grid, row), focus);
        return true;
    });
}

void LineGridView::showDetails() {
    const SaleLineTable& lines = m_grid.lines();
    if (lines.current() < 0)
        return;
    m_context.prompts().message(SaleLinesModel::detailsText(lines.at(lines.current()), c.columns),
                                QStringLiteral("商品详情"));
}

void LineGridView::deleteCurrent() {
    // The empty check comes first, so no question is asked when there is nothing to delete.
    if (m_grid.lines().isEmpty() ||
        !m_context.prompts().question(QStringLiteral("确认删除 ？"), QStringLiteral("确认")))
        return;
    m_grid.deleteCurrent();
}

// Reached from the button and, through its click, from the menu; an empty grid or a "no" leaves
// the lines untouched.
void LineGridView::emptyAll() {
    if (m_grid.lines().isEmpty() ||
        !m_context.prompts().question(QStringLiteral("确认全部删除 ？"), QStringLiteral("确认")))
        return;
    m_grid.clearLines();
}
