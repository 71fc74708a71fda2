/*
 * Shows the tax rates of one TableQuery in a grid and lets the tool bar, the grid menu and the
 * sort menus act on that same query. The query holds the current row; the grid selection follows
 * it and feeds changes back, and the status labels are rewritten from it. Labels, widgets and
 * signal connections are set up before the query opens, because the handler of its opened signal
 * fills the sort menus and sizes the columns. Import and most list commands run through guarded,
 * which turns a DbError into a message.
 */
#include "administration/windows/SetupsTaxPage.h"

#include "core/app/AppContext.h"
#include "core/base/UserPrompts.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_search.h"
#include "core/report/Report.h"
#include "core/windows/GridHelpers.h"
#include "merchandise/taxes/TaxImport.h"
#include "merchandise/taxes/Tform_add_tax.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The shares of the four shown columns add up to 0.9; the note's 0.2 is not used while that field
// is hidden.
struct Column {
    const char* field;
    const char16_t* label;
    double share;  // of the grid's width
};
// Labels and shares of the grid's width; the note is labelled but stays hidden.
constexpr Column Columns[] = {
    {"ID", u"编号", 0.1},      {"SHI_JIAN", u"时间", 0.2}, {"MING_CHENG", u"名称", 0.3},
    {"SHUI_LV", u"税率", 0.3}, {"BEI_ZHU", u"备注", 0.2},
};
// Compared without regard to case, so the spelling the database returns for the field does not
// matter.
const QString Hidden_Field = QStringLiteral("BEI_ZHU");

}  // namespace

SetupsTaxPage::SetupsTaxPage(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("TabSheet_Tax"));
    ZQuery_SHUI_LV_BIAO = new TableQuery(context.db(), QStringLiteral("SHUI_LV_BIAO"), this);
    TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    q.setObjectName(QStringLiteral("ZQuery_SHUI_LV_BIAO"));
    for (const Column& c : Columns)
        q.setDisplayLabel(QLatin1StringView(c.field), QString::fromUtf16(c.label));
    q.setAlignment(QStringLiteral("ID"), Qt::AlignLeft | Qt::AlignVCenter);
    q.setAlignment(QStringLiteral("SHI_JIAN"), Qt::AlignRight | Qt::AlignVCenter);
    q.setAlignment(QStringLiteral("SHUI_LV"), Qt::AlignRight | Qt::AlignVCenter);
    q.setRowNumberField(QStringLiteral("ID"));
    q.setSortField(QStringLiteral("ID"), true);

    // The order matters: the layout below finds the tool bar by its object name, and buildGridMenu
    // uses the grid, so the grid has to exist before it runs.
    buildToolBar();
    DBGrid_SHUI_LV_BIAO = GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid_SHUI_LV_BIAO"), &q);
    buildGridMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(findChild<QWidget*>(QStringLiteral("Panel_Tax_Tools")));
    layout->addWidget(DBGrid_SHUI_LV_BIAO, 1);

    // Connected before the open at the end of the constructor, so the first opening already fills
    // the sort menus and sizes the columns.
    connect(&q, &TableQuery::opened, this, &SetupsTaxPage::ZQuery_SHUI_LV_BIAOAfterOpen);
    // Query to grid: the row is selected only when the grid stands elsewhere, which keeps this and
    // the opposite connection below from calling each other endlessly. A negative row leaves the
    // selection alone but still updates the status.
    connect(&q, &TableQuery::currentRowChanged, this, [this](int row) {
        if (row >= 0 && DBGrid_SHUI_LV_BIAO->currentIndex().row() != row)
            DBGrid_SHUI_LV_BIAO->selectRow(row);
        updateStatus();
    });
    // A reset or a removal can change the row count while the current row number stays the same,
    // so both rewrite the status as well.
    connect(&q, &QAbstractItemModel::modelReset, this, &SetupsTaxPage::updateStatus);
    connect(&q, &QAbstractItemModel::rowsRemoved, this, &SetupsTaxPage::updateStatus);
    // Grid to query. A view gets a new selection model whenever its model is set, so this
    // connection holds only as long as the grid keeps its present model.
    connect(DBGrid_SHUI_LV_BIAO->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ZQuery_SHUI_LV_BIAO->setCurrentRow(current.row()); });
    // A DbError here is shown and the page is still built; the methods that need an open query
    // test isOpen first.
    guarded([&q] { q.open(); });
}

void SetupsTaxPage::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Tax_Tools"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const struct {
        const char* name;
        const char16_t* caption;
        // The handlers capture the page, not the grid: the tool bar is built before the grid, and
        // DBGrid_SHUI_LV_BIAO is read only when a button is clicked.
        std::function<void()> handler;
    } buttons[] = {
        {"SpeedButton_Add", u"添加", [this] { SpeedButton_AddClick(); }},
        {"SpeedButton_Edit", u"编辑", [this] { SpeedButton_EditClick(); }},
        {"SpeedButton_Delete", u"删除", [this] { SpeedButton_DeleteClick(); }},
        {"SpeedButton_Export", u"导出", [this] { SpeedButton_ExportClick(); }},
        {"SpeedButton_Import", u"导入", [this] { SpeedButton_ImportClick(); }},
        {"SpeedButton_Print", u"打印", [this] { SpeedButton_PrintClick(); }},
        {"SpeedButton_First", u"最前", [this] { GridHelpers::Dataset_First(DBGrid_SHUI_LV_BIAO); }},
        {"SpeedButton_Last", u"最后", [this] { GridHelpers::Dataset_Last(DBGrid_SHUI_LV_BIAO); }},
        {"SpeedButton_Up", u"上一", [this] { GridHelpers::Dataset_Prior(DBGrid_SHUI_LV_BIAO); }},
        {"SpeedButton_Down", u"下一", [this] { GridHelpers::Dataset_Next(DBGrid_SHUI_LV_BIAO); }},
        {"SpeedButton_Search", u"查询", [this] { SpeedButton_SearchClick(); }},
        {"SpeedButton_Sort", u"排序", [this] { SpeedButton_SortMouseUp(); }},
        {"SpeedButton_All", u"全部", [this] { SpeedButton_AllClick(); }},
        {"SpeedButton_List", u"列表", nullptr},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(bar);
        // The names are also used for lookup: SpeedButton_SortMouseUp finds its button by the name
        // given here.
        button->setObjectName(QLatin1StringView(b.name));
        button->setText(QString::fromUtf16(b.caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        button->setMinimumHeight(28);
        layout->addWidget(button);
        if (b.handler)
            connect(button, &QToolButton::clicked, this, b.handler);
    }
    layout->addStretch(1);
}

void SetupsTaxPage::buildGridMenu() {
    PopupMenu_DBGrid = new QMenu(this);
    PopupMenu_DBGrid->setObjectName(QStringLiteral("PopupMenu_DBGrid"));
    const struct {
        const char* name;
        const char16_t* caption;
        void (SetupsTaxPage::*handler)();
    } items[] = {
        {"MenuItem_Add", u"新增", &SetupsTaxPage::SpeedButton_AddClick},
        {"MenuItem_Edit", u"编辑", &SetupsTaxPage::SpeedButton_EditClick},
        {"MenuItem_Delete", u"删除", &SetupsTaxPage::SpeedButton_DeleteClick},
        {"MenuItem_Search", u"查找", &SetupsTaxPage::SpeedButton_SearchClick},
        {"MenuItem_Show_All", u"显示所有", &SetupsTaxPage::SpeedButton_AllClick},
    };
    for (const auto& item : items) {
        QAction* a = PopupMenu_DBGrid->addAction(QString::fromUtf16(item.caption));
        a->setObjectName(QLatin1StringView(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    // The sort entries exist twice, as a submenu of the grid menu and as a menu of its own for the
    // tool bar button. Both stay empty until the query has opened.
    MenuItem_Sort = PopupMenu_DBGrid->addMenu(QStringLiteral("排序"));
    MenuItem_Sort->setObjectName(QStringLiteral("MenuItem_Sort"));
    PopupMenu_Sort = new QMenu(this);
    PopupMenu_Sort->setObjectName(QStringLiteral("PopupMenu_Sort"));
    DBGrid_SHUI_LV_BIAO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_SHUI_LV_BIAO, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A scroll area reports this position in viewport coordinates, so it is mapped through the
        // viewport; mapping through the grid would shift the menu by the size of the headers.
        PopupMenu_DBGrid->popup(DBGrid_SHUI_LV_BIAO->viewport()->mapToGlobal(pos));
    });
}

// The page keeps the pointers without owning the labels. Pass both together, since updateStatus
// tests only the first before writing to both.
void SetupsTaxPage::setStatusPanels(QLabel* panel0, QLabel* panel1) {
    m_status0 = panel0;
    m_status1 = panel1;
}

// The command runs at once, so it may capture locals by reference. A DbError ends the command but
// not the caller, which goes on after the message; other exceptions pass through.
template <class F>
void SetupsTaxPage::guarded(F&& command) {
    try {
        command();
    } catch (const DbError& e) {
        m_context.prompts().message(Engine_Error_Text(e), QStringLiteral("错误"));
    }
}

// The sort menus offer the fields shown; the rate shows with two decimals.
void SetupsTaxPage::ZQuery_SHUI_LV_BIAOAfterOpen() {
    TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    QStringList shown;
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (q.field(i).name.compare(Hidden_Field, Qt::CaseInsensitive) != 0)
            shown << q.field(i).name;
    }
    q.setVisibleFields(shown);
    // The handler runs at every opening, so the old entries go first; otherwise each field would
    // be listed again.
    PopupMenu_Sort->clear();
    MenuItem_Sort->clear();
    for (int i = 0; i < q.fieldCount(); ++i) {
        // Read afresh, because setVisibleFields has just decided which fields are visible.
        const FieldDef f = q.field(i);
        if (!f.visible)
            continue;
        // The field name travels in the action's object name after a double underscore, and
        // SpeedButton_Menu_ItemClick cuts it out again. The two prefixes keep the names of the two
        // menus apart.
        for (auto [menu, prefix] :
             {std::pair{PopupMenu_Sort, "MenuItem_Sort__"}, {MenuItem_Sort, "MenuItem_Sort1__"}}) {
            QAction* a = menu->addAction(f.displayLabel());
            a->setObjectName(QLatin1StringView(prefix) + f.name);
            connect(a, &QAction::triggered, this, [this, a] { SpeedButton_Menu_ItemClick(a->objectName()); });
        }
    }
    Set_Tax_Grid_Columns();
    if (q.currentRow() >= 0)
        DBGrid_SHUI_LV_BIAO->selectRow(q.currentRow());
}

// Runs after opening, showing and resizing, so a column width set in any other way lasts only
// until the next of these.
void SetupsTaxPage::Set_Tax_Grid_Columns() {
    const TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    if (!q.isOpen())
        return;
    const int width = DBGrid_SHUI_LV_BIAO->viewport()->width();
    for (int i = 0; i < q.fieldCount(); ++i)
        DBGrid_SHUI_LV_BIAO->setColumnHidden(i, !q.field(i).visible);
    // Never narrower than the title, so a small screen still shows every caption whole.
    const QHeaderView* header = DBGrid_SHUI_LV_BIAO->horizontalHeader();
    // With a viewport 800 pixels wide, the ID gets 80, the time 160, and the name and the rate 240
    // each, unless a title needs more. Fields that are missing or hidden are skipped.
    for (const Column& c : Columns) {
        const int column = q.fieldIndex(QLatin1StringView(c.field));
        if (column >= 0 && q.field(column).visible)
            DBGrid_SHUI_LV_BIAO->setColumnWidth(
                column, qMax(qRound(width * c.share), header->sectionSizeHint(column)));
    }
}

// "共计：3 项  " and the current row's number, name and time.
void SetupsTaxPage::updateStatus() {
    // The window uses the same labels for its hints, so nothing is written while the page is
    // hidden; showEvent catches up.
    const TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    if (!m_status0 || !isVisible() || !q.isOpen())
        return;
    // A missing field or a null value gives an empty text, so the caption stands with nothing
    // after it.
    auto text = [&q](const char* name) {
        const int index = q.fieldIndex(QLatin1StringView(name));
        const QVariant v = q.currentValue(QLatin1StringView(name));
        return index < 0 || !v.isValid() || v.isNull() ? QString() : fieldToText(q.field(index).kind, v);
    };
    m_status0->setText(QStringLiteral("共计：") + QString::number(q.rowCount()) + QStringLiteral(" 项  "));
    m_status1->setText(QStringLiteral("编号：") + text("ID") + QStringLiteral("    名称：") +
                       text("MING_CHENG") + QStringLiteral("    时间：") + text("SHI_JIAN"));
}

void SetupsTaxPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Set_Tax_Grid_Columns();
    updateStatus();
}

void SetupsTaxPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Set_Tax_Grid_Columns();
}

// Adding and editing open the same dialog on this page's query; only the mode differs.
void SetupsTaxPage::SpeedButton_AddClick() {
    Tform_add_tax::Open(m_context, *ZQuery_SHUI_LV_BIAO, Tform_add_tax::Mode::Add, this);
}

void SetupsTaxPage::SpeedButton_EditClick() {
    Tform_add_tax::Open(m_context, *ZQuery_SHUI_LV_BIAO, Tform_add_tax::Mode::Edit, this);
}

void SetupsTaxPage::SpeedButton_DeleteClick() {
    guarded([this] { ListCommands::Delete_With_Confirm(m_context.prompts(), *ZQuery_SHUI_LV_BIAO); });
}

void SetupsTaxPage::SpeedButton_AllClick() {
    guarded([this] { ListCommands::Show_All(*ZQuery_SHUI_LV_BIAO); });
}

void SetupsTaxPage::SpeedButton_SearchClick() {
    guarded([this] { Tform_search::Open_Search(*ZQuery_SHUI_LV_BIAO, 0, m_context.prompts(), this); });
}

// The sort menu opens at the button's lower left corner.
void SetupsTaxPage::SpeedButton_SortMouseUp() {
    const auto* button = findChild<QToolButton*>(QStringLiteral("SpeedButton_Sort"));
    PopupMenu_Sort->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void SetupsTaxPage::SpeedButton_Menu_ItemClick(const QString& itemName) {
    TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    if (!q.isOpen() || q.isEmpty())
        return;
    // "MenuItem_Sort1__SHUI_LV" splits at index 14, and the text from 16 on is "SHUI_LV". The
    // first double underscore counts, so a field name may contain one itself.
    const qsizetype split = itemName.indexOf(QStringLiteral("__"));
    const QString field = split < 0 ? QString() : itemName.mid(split + 2);
    if (!field.isEmpty())
        q.setSortField(field, true);
}

// Tab-separated text of the fields shown after the ID.
void SetupsTaxPage::SpeedButton_ExportClick() {
    const TableQuery& q = *ZQuery_SHUI_LV_BIAO;
    if (!q.isOpen())
        return;
    const auto file = m_context.prompts().saveFileName(
        QStringLiteral("导出"), QStringLiteral("文本文件(*.txt);;所有文件(*.*)"), QStringLiteral("txt"));
    if (!file)
        return;
    // The returned text is a message to show; an empty one means there is nothing to report.
    if (const QString message = Save_Dataset_Tab_Text(q, *file, 1, true); !message.isEmpty())
        m_context.prompts().message(message);
}

// A comma-separated file of taxes; a name that exists already stops the import before
// anything is written.
void SetupsTaxPage::SpeedButton_ImportClick() {
    const auto file = m_context.prompts().openFileName(
        QStringLiteral("导入"), QStringLiteral("CSV文件(*.csv);;所有文件(*.*)"), QStringLiteral("csv"));
    if (!file)
        return;
    // Declared outside the command so that it outlives it. After a DbError it keeps its initial
    // state, and guarded has already shown the error.
    CsvLoadResult result;
    guarded([&] { result = Load_Taxes_CSV(m_context.db(), *ZQuery_SHUI_LV_BIAO, *file); });
    if (!result.message.isEmpty())
        m_context.prompts().message(result.message);
    // Tested apart from the message, so open lists are refreshed whenever rows were added, even if
    // there was also something to report.
    if (result.rowsAdded > 0)
        Refresh_Open_Lists(m_context);
}

bool SetupsTaxPage::prepareReport(Report& report) {
    // The template has to be loaded first, since the memos set below are addressed by their names
    // in it.
    if (!report.load(m_context.paths(), QStringLiteral("taxes.lrf"), m_context.prompts()))
        return false;
    // The shipped template's fourth column prints the time, so its title stays "时间".
    report.setMemo(QStringLiteral("Memo_MING_CHENG"), QStringLiteral("名称"));
    report.setMemo(QStringLiteral("Memo_SHUI_LV"), QStringLiteral("税率"));
    report.setMemo(QStringLiteral("MemoTitle"), QStringLiteral("税率表"));
    report.setMemo(QStringLiteral("MemoDateTime"), QStringLiteral("时间: [Date] [Time]"));
    report.setMemo(QStringLiteral("MemoPage"), QStringLiteral("第 [Page#] 页"));
    // Two decimals are printed, so a rate of 6 appears as 6.00.
    report.setMemoFormat(QStringLiteral("Memo_SHUI_LV_VALUE"), QStringLiteral("0.00"));
    report.setDataset(static_cast<const Dataset*>(ZQuery_SHUI_LV_BIAO));
    return true;
}

void SetupsTaxPage::SpeedButton_PrintClick() {
    Report report;
    if (prepareReport(report))
        report.preview(this);
}
