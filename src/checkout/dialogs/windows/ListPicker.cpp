/*
 * Drives a picker dialog in which a paged table model feeds a read-only grid, narrowed by a search
 * box and by filter lists. A search for a text, a filter entry and the show-all button end in
 * openList(), which opens the model with a condition and puts the cursor on row 0; model resets
 * and cursor moves call listChanged() for the derived picker. Choosing goes through BitBtn_OK,
 * which gets no handler in this class. A derived picker has to call listArea() before it is shown,
 * because showEvent() and the panel methods use Panel_Left, which is created there.
 */
#include "checkout/dialogs/windows/ListPicker.h"

#include "core/app/AppContext.h"
#include "core/base/IniFile.h"
#include "core/windows/InputHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

ListPicker::ListPicker(AppContext& context, const Setup& setup, PagedRows* list)
    : SaleDialogBase(context, setup.name, setup.caption), m_setup(setup) {
    QVector<PagedRows::Column> columns;
    for (const auto& [column, share] : setup.columns)
        columns << column;
    // A list passed in replaces the default one, and the dialog becomes the parent of either, so
    // the list is deleted with the dialog. Its columns must stand in the order of setup.columns,
    // because layoutColumns() sets the widths by position.
    m_list = list ? list : new PagedRows(context.db(), setup.table, columns);
    m_list->setParent(this);
    m_list->setRowNumberField(QStringLiteral("ID"));
    grid = new QTableView(this);
    grid->setObjectName(setup.gridName);
    grid->setModel(m_list);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Edit_Search_Text = new QLineEdit(this);
    Edit_Search_Text->setObjectName(QStringLiteral("Edit_Search_Text"));
    // Not cut to a column's length: a text longer than the columns searched finds nothing.
    BitBtn_Search = button("BitBtn_Search", QStringLiteral("查找(Enter)"));
    BitBtn_Show_All = button("BitBtn_Show_All", QStringLiteral("显示所有(F12)"));
    BitBtn_Close = button("BitBtn_Close", QStringLiteral("关闭(Esc)"));
    BitBtn_OK = button("BitBtn_OK", QString());
    connect(BitBtn_Search, &QPushButton::clicked, this, &ListPicker::BitBtn_SearchClick);
    connect(BitBtn_Show_All, &QPushButton::clicked, this, &ListPicker::BitBtn_Show_AllClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses through the button, as Insert does, so a disabled BitBtn_OK blocks
    // both.
    connect(grid, &QTableView::doubleClicked, BitBtn_OK, &QPushButton::click);
    // setModel() gave the grid a new selection model, so this connection has to come after it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { listChanged(); });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { listChanged(); });
}

QWidget* ListPicker::searchRow(const QList<QWidget*>& more) {
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* prompt = new QLabel(QStringLiteral("输入要查询的文字(F1)："), top);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setBuddy(Edit_Search_Text);
    Edit_Search_Text->setMinimumWidth(160);
    Edit_Search_Text->setMaximumWidth(384);
    auto* row = new QHBoxLayout(top);
    row->addWidget(prompt);
    row->addWidget(Edit_Search_Text, 1);
    row->addWidget(BitBtn_Search);
    row->addWidget(BitBtn_Show_All);
    for (QWidget* w : more)
        row->addWidget(w);
    row->addStretch();
    row->addWidget(BitBtn_Close);
    return top;
}

// Panel_Left is added second, so it stands after the grid; the stretch factor gives the width the
// dialog gains to the grid.
QSplitter* ListPicker::listArea(const QList<QWidget*>& sideLists) {
    Panel_Left = new QWidget(this);
    Panel_Left->setObjectName(QStringLiteral("Panel_Left"));
    auto* side = new QVBoxLayout(Panel_Left);
    side->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : sideLists)
        side->addWidget(w);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(grid);
    splitter->addWidget(Panel_Left);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({700, 175});
    return splitter;
}

int ListPicker::currentRow() const {
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

// With columns A, B and C, of which C is money, mid(1) drops A, B is searched as a text column and
// C as a number column.
PickerQueries::Condition ListPicker::searchCondition(const QString& text) const {
    QStringList texts, numbers;
    for (const PagedRows::Column& c : m_list->columns().mid(1))
        (c.money ? numbers : texts) << c.field;
    return PickerQueries::Containing(texts, numbers, text);
}

// When opening throws, guarded() shows the message and the cursor step is skipped, but the columns
// are still laid out.
void ListPicker::openList(const PickerQueries::Condition& condition) {
    guarded(QStringLiteral("读取列表失败。"), [&] {
        m_list->open(condition.where, condition.values);
        if (m_list->rowCount() > 0)
            grid->setCurrentIndex(m_list->index(0, 0));
    });
    layoutColumns();
}

// An empty box means choose. Enter after typing a text searches and clears the box, so a second
// Enter arrives here with nothing typed and clicks BitBtn_OK for the current row.
void ListPicker::BitBtn_SearchClick() {
    const QString text = Edit_Search_Text->text().trimmed();
    if (text.isEmpty()) {
        BitBtn_OK->click();
        return;
    }
    openList(searchCondition(text));
    Edit_Search_Text->clear();
    if (m_list->rowCount() == 0) {
        m_context.prompts().message(m_setup.notFound);
        if (Edit_Search_Text->isVisible() && Edit_Search_Text->isEnabled())
            Edit_Search_Text->setFocus();
    }
}

void ListPicker::BitBtn_Show_AllClick() {
    openList(PickerQueries::Enabled());
}

// With no entry marked currentRow() is -1 and the list stays as it is.
void ListPicker::filterBy(QListWidget* list, const QString& column) {
    const int entry = list->currentRow();
    if (entry < 0)
        return;
    if (entry == 0)
        BitBtn_Show_All->click();
    else
        openList(PickerQueries::Enabled_Equal(column, list->currentItem()->text()));
}

// isHidden() tells the panel's own state even while the dialog is not on screen, when isVisible()
// would be false. It is read again after the change: a hidden panel is shown, isHidden() turns
// false and true is stored.
void ListPicker::togglePanel() {
    Panel_Left->setVisible(Panel_Left->isHidden());
    IniFile(m_context.paths().path(m_setup.panelIni))
        .writeBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), !Panel_Left->isHidden());
    layoutColumns();
}

// The station file is not written. The flag stays set so that showEvent() does not bring the panel
// back from the stored choice.
void ListPicker::hidePanel() {
    m_panelHidden = true;
    Panel_Left->hide();
    layoutColumns();
}

void ListPicker::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    const IniFile ini(m_context.paths().path(m_setup.panelIni));
    // Without a stored choice the panel is shown.
    Panel_Left->setVisible(!m_panelHidden &&
                           ini.readBool(QStringLiteral("set"), QStringLiteral("Panel_Left"), true));
    layoutColumns();
}

void ListPicker::resizeEvent(QResizeEvent* event) {
    SaleDialogBase::resizeEvent(event);
    layoutColumns();
}

// The columns share the grid's width; money columns keep room for their numbers (the grid
// scrolls when it is too narrow).
void ListPicker::layoutColumns() {
    // Shares are relative, not percentages: 1, 1 and 2 on a viewport of 800 pixels give 200, 200
    // and 400. A money column whose part is smaller than moneyWidth gets moneyWidth instead, which
    // can push the total past the viewport.
    double sum = 0;
    for (const auto& [column, share] : m_setup.columns)
        sum += share;
    const int width = grid->viewport()->width();
    const int moneyWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("99999.00")) + 12;
    int c = 0;
    for (const auto& [column, share] : m_setup.columns) {
        const int part = int(width * share / sum);
        grid->setColumnWidth(c++, column.money ? qMax(part, moneyWidth) : part);
    }
}

bool ListPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_Search_Text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int rows = m_list->rowCount();
        // row() is -1 without a current index, so the first Up or Down goes to row 0.
        const int at = grid->currentIndex().row();
        if (key == Qt::Key_Up && rows > 0) {
            grid->setCurrentIndex(m_list->index(qMax(0, at - 1), 0));
        } else if (key == Qt::Key_Down && rows > 0) {
            // With 50 rows loaded and the cursor on row 49, more rows are fetched first and row 50
            // becomes current if it came; otherwise the cursor wraps to row 0. The count is asked
            // for again below because rows was read before the fetch.
            if (at + 1 >= rows && m_list->canFetchMore({}))
                m_list->fetchMore({});
            grid->setCurrentIndex(m_list->index(at + 1 < m_list->rowCount() ? at + 1 : 0, 0));
        }
    }
    return SaleDialogBase::eventFilter(watched, event);
}

// Keys click the buttons instead of calling the handlers, so a disabled button does nothing while
// its key is still used up.
bool ListPicker::previewKey(QKeyEvent* event) {
    switch (event->key()) {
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
