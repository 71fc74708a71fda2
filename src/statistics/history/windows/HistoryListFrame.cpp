/*
 * Builds a complete history window from a Spec: date and filter inputs on top, the grid, the
 * totals and a status line. A search collects the inputs into a FilterState, lets the Spec turn it
 * into a statement and opens m_query with it; the query's opened signal then brings columns,
 * totals, selection and status up to date. Grid and query keep their current rows in step through
 * signals. The constructor makes the widgets and starts reading the filter lists, while the first
 * search waits for the first show. An event filter on the whole application handles the shortcut
 * keys and the help texts.
 */
#include "statistics/history/windows/HistoryListFrame.h"

#include "core/app/AppContext.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/lists/ListCommands.h"
#include "core/lists/ListGridColumns.h"
#include "core/lists/TableQuery.h"
#include "core/logic/DateRangePresets.h"
#include "core/logic/ProductTexts.h"
#include "core/report/Report.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/FlowStrip.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/InputHelpers.h"
#include "statistics/history/windows/ListLoader.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace HistoryList;

namespace {

// A caption and its input kept together on one row of the strip.
QWidget* labelled(const QString& caption, const QList<QWidget*>& inputs) {
    // The group starts without a parent and belongs to the layout's widget once the caller adds
    // it; the inputs become its children in the same way.
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    for (QWidget* w : inputs)
        row->addWidget(w);
    // The caption goes to position 0, before the inputs already in the row. Without a caption no
    // label is made, so no gap is left.
    if (!caption.isEmpty())
        row->insertWidget(0, new QLabel(caption, group));
    return group;
}

}  // namespace

// The order matters: the grid needs m_query, the filter lists need the inputs made by
// buildTopStrip, and restoreHint needs the panels made by buildStatusBar. The event filter comes
// last because it compares against these widgets.
HistoryListFrame::HistoryListFrame(AppContext& context, const Spec& spec, QWidget* parent)
    : QWidget(parent), m_context(context), m_spec(spec) {
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    m_query = new TableQuery(context.db(), spec.table, this);
    // A Spec with its own reader, such as the item history, replaces the way the statement's rows
    // are fetched; the others keep the query's own.
    if (spec.rows)
        m_query->setRowReader(spec.rows);
    m_query->setObjectName(spec.queryName);
    QStringList shown;
    for (const Column& c : spec.columns) {
        shown << c.field;
        m_query->setDisplayLabel(c.field, c.title);
        m_query->setAlignment(c.field, c.alignment);
    }
    m_query->setVisibleFields(shown);
    m_query->setRowNumberField(spec.rowNumberField);

    buildTopStrip();
    buildGrid();
    buildBottomStrip();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_bottom);
    layout->addWidget(buildStatusBar());

    connect(m_query, &TableQuery::opened, this, &HistoryListFrame::listOpened);
    // rowsRemoved is emitted after the rows are gone, so the totals are taken over the remaining
    // ones.
    connect(m_query, &QAbstractItemModel::rowsRemoved, this, [this] {
        updateTotals();
        updateStatus();
    });
    connect(m_query, &TableQuery::currentRowChanged, this, [this](int row) {
        // Stops the two connections from chasing each other: a click on row 5 sets the query's row
        // to 5, and when that reports back the grid is already there, so only the status changes.
        if (row >= 0 && m_grid->currentIndex().row() != row)
            m_grid->selectRow(row);
        updateStatus();
    });
    // This selection model belongs to the model set in buildGrid. Setting another model on the
    // grid would replace it and drop this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_query->setCurrentRow(current.row()); });

    InputHelpers::Install_Input_Colors(this);
    fillFilterLists();
    restoreHint();
    qApp->installEventFilter(this);
}

HistoryListFrame::~HistoryListFrame() {
    // Done while the members are still alive: the child widgets are deleted later and can still
    // cause events, which eventFilter would check against these members.
    qApp->removeEventFilter(this);
}

// Needs nothing but m_spec. The filters wrap in a FlowStrip that takes the spare width, while the
// buttons stay at the right edge.
void HistoryListFrame::buildTopStrip() {
    m_top = new QWidget(this);
    m_top->setObjectName(m_spec.topPanelName);
    auto* filters = new QWidget(m_top);
    auto* flow = new FlowStrip(filters);

    ComboBox_Date = new QComboBox;
    ComboBox_Date->setObjectName(QStringLiteral("ComboBox_Date"));
    ComboBox_Date->setProperty("help", m_spec.dateHelp);
    DateEdit_Min = new QDateEdit;
    DateEdit_Min->setObjectName(QStringLiteral("DateEdit_Min"));
    DateEdit_Min->setProperty("help", m_spec.minHelp);
    DateEdit_Max = new QDateEdit;
    DateEdit_Max->setObjectName(QStringLiteral("DateEdit_Max"));
    DateEdit_Max->setProperty("help", m_spec.maxHelp);
    for (QDateEdit* edit : {DateEdit_Min, DateEdit_Max})
        DatePresetInputs::Setup_Date_Edit(edit);
    DatePresetInputs::Connect(ComboBox_Date, DateEdit_Min, DateEdit_Max);
    flow->addWidget(
        labelled(QStringLiteral("日期："), {ComboBox_Date, new QLabel(QStringLiteral("从")), DateEdit_Min,
                                            new QLabel(QStringLiteral("到")), DateEdit_Max}));

    for (const Filter& f : m_spec.filters) {
        QWidget* input = nullptr;
        if (f.kind == Filter::Kind::Combo) {
            auto* combo = new QComboBox;
            combo->setEditable(true);
            // Typed text serves as a filter value only; without NoInsert, Enter would add it to
            // the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // With equal heights the view need not measure each entry, which counts for an item
            // list of hundreds of thousands.
            if (auto* view = qobject_cast<QListView*>(combo->view()))
                view->setUniformItemSizes(true);
            input = combo;
        } else {
            input = new QLineEdit;
        }
        input->setObjectName(f.name);
        input->setProperty("help", f.help);
        input->setMinimumWidth(f.width);
        // The key is the name by which the Spec's statement and memo functions ask for the input,
        // so it has to match theirs exactly.
        m_inputs.insert(f.name, input);
        // A hidden edit gets no group or caption, just a parent that owns it. It still takes part
        // in filterState, as the unit and size of the item history do.
        if (f.kind == Filter::Kind::HiddenEdit) {
            input->setParent(filters);
            input->hide();
        } else {
            flow->addWidget(labelled(f.label, {input}));
        }
    }

    BitBtn_Search = new QPushButton(QStringLiteral("查询(F1)"), m_top);
    BitBtn_Search->setObjectName(QStringLiteral("BitBtn_Search"));
    BitBtn_Search->setProperty("help", m_spec.searchHelp);
    connect(BitBtn_Search, &QPushButton::clicked, this, &HistoryListFrame::BitBtn_SearchClick);
    BitBtn_Close = new QPushButton(QStringLiteral("关闭(Esc)"), m_top);
    BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
    BitBtn_Close->setProperty("help", m_spec.closeHelp);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(4);
    m_buttons->addWidget(BitBtn_Search);
    m_buttons->addWidget(BitBtn_Close);
    for (QPushButton* b : {BitBtn_Search, BitBtn_Close}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    auto* row = new QHBoxLayout(m_top);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(filters, 1);
    row->addLayout(m_buttons);
}

// Adds a button to the top strip before the close button, which therefore stays last; several
// added buttons keep the order of their calls. It needs m_buttons and BitBtn_Close, so
// buildTopStrip must have run.
QPushButton* HistoryListFrame::addButton(const QString& name, const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption, m_top);
    b->setObjectName(name);
    b->setProperty("help", help);
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    m_buttons->insertWidget(m_buttons->indexOf(BitBtn_Close), b);
    return b;
}

void HistoryListFrame::buildGrid() {
    m_grid = GridHelpers::Make_List_Grid(this, m_spec.gridName, m_query);

    m_popup = new QMenu(this);
    m_popup->setObjectName(m_spec.popupName);
    QAction* exportItem = m_popup->addAction(QStringLiteral("导出数据"));
    exportItem->setObjectName(m_spec.exportMenuName);
    connect(exportItem, &QAction::triggered, this, &HistoryListFrame::exportList);
    m_popup->addSeparator();
    QAction* printItem = m_popup->addAction(QStringLiteral("打印报表"));
    printItem->setObjectName(m_spec.printMenuName);
    connect(printItem, &QAction::triggered, this, &HistoryListFrame::printList);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position is relative to the viewport, not the grid; mapping it from
    // the grid would shift the menu by the header's size.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

void HistoryListFrame::buildBottomStrip() {
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(m_spec.bottomPanelName);
    auto* flow = new FlowStrip(m_bottom, true);
    flow->setContentsMargins(4, 4, 4, 4);
    for (const Total& t : m_spec.totals) {
        auto* edit = new QLineEdit(Money().toString(2));
        edit->setObjectName(t.edit);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(96);
        edit->setProperty("help", t.help);
        edit->setBackgroundRole(QPalette::Button);
        QPalette p = edit->palette();
        // Read-only fields take the button colour as their base, so they do not look like inputs.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        edit->setPalette(p);
        if (t.bold) {
            QFont font = edit->font();
            font.setBold(true);
            edit->setFont(font);
        }
        m_totals.insert(t.edit, edit);
        QWidget* group = labelled(t.label, {edit});
        flow->addWidget(group);
        // Comes after addWidget because a widget shown without a parent opens as a window of its
        // own. Hiding the group hides the caption too, but the edit stays in m_totals and goes on
        // receiving its value.
        group->setVisible(t.visible);
    }
}

QWidget* HistoryListFrame::buildStatusBar() {
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusCount = status.panel0;
    m_statusText = status.panel1;
    return status.bar;
}

// The filter lists are read once, when the window is made: entry 0 means all. A catalogue of
// hundreds of thousands of items goes into the combo as one model, read in the background.
void HistoryListFrame::fillFilterLists() {
    for (const Filter& f : m_spec.filters) {
        auto* combo = qobject_cast<QComboBox*>(m_inputs.value(f.name));
        // Plain and hidden edits have no list to fill.
        if (!combo)
            continue;
        // The reader touches only the database it is given and the Spec, no widgets, so a
        // ListLoader can run it in the background. It refers to the filter inside m_spec, which
        // must not change while a loader may still use it.
        const auto read = [&f](const Database& db) {
            QStringList entries{f.allEntry};
            for (const QVariantList& row : f.listRows ? f.listRows(db) : db.rows(f.listSql))
                entries << (f.itemEntries ? Item_Entry(row.value(0), row.value(1), row.value(2))
                                          : row.value(0).toString());
            return entries;
        };
        // The combo starts with the single entry for all, so a search works before the list has
        // arrived or when it cannot be read.
        auto* model = new QStringListModel(QStringList{f.allEntry}, combo);
        combo->setModel(model);
        combo->setCurrentIndex(0);
        if (f.itemEntries) {
            auto* loader = new ListLoader(m_context.db(), read, this);
            m_loaders << loader;
            // With the combo as receiver the connection ends when the combo is deleted, so the
            // captured pointers are not used after that.
            connect(loader, &ListLoader::loaded, combo, [combo, model](const QStringList& entries) {
                // What was typed or chosen meanwhile stays.
                const QString text = combo->currentText();
                // Replacing the list resets the combo's current entry, so the text is saved first
                // and put back afterwards. The blocker keeps listeners from taking these steps for
                // a choice by the user.
                const QSignalBlocker block(combo);
                model->setStringList(entries);
                // A text found in the new list is selected as an entry; one that is not, such as a
                // half typed barcode, returns as free text.
                const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (index >= 0)
                    combo->setCurrentIndex(index);
                else
                    combo->setEditText(text);
            });
            continue;
        }
        // Short lists are read at once. If that fails, the user gets a message, the model keeps
        // its one entry and the window stays usable.
        try {
            model->setStringList(read(m_context.db()));
        } catch (const DbError& e) {
            m_context.prompts().message(QStringLiteral("读取查询条件列表失败：") + e.message());
        }
        combo->setCurrentIndex(0);
    }
}

// True as long as at least one background list is still being read; lists read directly never
// count.
bool HistoryListFrame::listsLoading() const {
    for (const ListLoader* loader : m_loaders) {
        if (loader->isLoading())
            return true;
    }
    return false;
}

FilterState HistoryListFrame::filterState() const {
    FilterState state;
    state.min = DateEdit_Min->date();
    state.max = DateEdit_Max->date();
    state.minText = DateEdit_Min->text();
    state.maxText = DateEdit_Max->text();
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        FilterInput input;
        if (auto* combo = qobject_cast<QComboBox*>(it.value())) {
            input.text = combo->currentText();
            // Looked up from the text, since currentIndex can still point at the entry chosen
            // before the user typed something else. With entry 3 chosen and an unknown text typed
            // over it, the result is -1, not 3.
            input.index = combo->findText(input.text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        } else {
            // The cast relies on buildTopStrip making nothing but combos and line edits.
            input.text = static_cast<QLineEdit*>(it.value())->text();
        }
        state.inputs.insert(it.key(), input);
    }
    return state;
}

void HistoryListFrame::BitBtn_SearchClick() {
    const Statement statement = m_spec.statement(filterState());
    // The old rows go before the new statement is set, so a failed search does not leave the
    // previous result looking like an answer to the new filter.
    m_query->close();
    m_query->setSql(statement.sql, statement.values);
    try {
        m_query->open();
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("查询失败：") + e.message());
    }
    layoutColumns();
}

// Widths depend on both the result's fields and the viewport, so this runs after each opening,
// show and resize. Without an open query there are no columns to set, and it does nothing.
void HistoryListFrame::layoutColumns() {
    if (!m_query->isOpen() || m_query->fieldCount() == 0)
        return;
    const int width = m_grid->viewport()->width();
    ListGrid::Hide_Unshown_Fields(m_grid, *m_query);
    // A column without a share fits its contents.
    for (const Column& c : m_spec.columns) {
        const int column = m_query->fieldIndex(c.field);
        // A column of the Spec that the result lacks is passed over.
        if (column < 0)
            continue;
        if (c.widthShare > 0)
            ListGrid::Set_Share_Width(m_grid, column, c.widthShare, width);
        else {
            m_grid->resizeColumnToContents(column);
            // Adds 16 pixels of air, so a content width of 80 becomes 96.
            m_grid->setColumnWidth(column, m_grid->columnWidth(column) + 16);
        }
    }
}

void HistoryListFrame::listOpened() {
    layoutColumns();
    updateTotals();
    // An empty result has no current row to select.
    if (m_query->currentRow() >= 0)
        m_grid->selectRow(m_query->currentRow());
    updateStatus();
}

void HistoryListFrame::updateTotals() {
    // The keys come from the same m_spec.totals that buildBottomStrip used to fill m_totals, so
    // each one finds its edit. A key without an edit would yield a null pointer here.
    const TotalTexts texts = Total_Texts(*m_query, m_spec.totals);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        m_totals.value(it.key())->setText(it.value());
}

void HistoryListFrame::updateStatus() {
    // A Spec without rowText leaves the status line to the hints.
    if (!m_query->isOpen() || !m_spec.rowText)
        return;
    if (m_query->isEmpty() || m_query->currentRow() < 0) {
        restoreHint();
        return;
    }
    m_statusCount->setText(Count_Text(m_query->rowCount(), m_spec.countUnit));
    m_statusText->setText(m_spec.rowText(*m_query, m_query->currentRow()));
}

void HistoryListFrame::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

void HistoryListFrame::exportList() {
    ListCommands::Export_CSV(m_context.prompts(), *m_query, m_spec.exportFirstField);
}

// Loading comes first, as memos and formats apply to the loaded report. When it fails, false is
// returned and nothing is set.
bool HistoryListFrame::prepareReport(Report& report) {
    if (!report.load(m_context.paths(), m_spec.reportFile, m_context.prompts()))
        return false;
    // Takes the totals from the edits as displayed instead of adding them up again, hidden ones
    // included.
    TotalTexts totals;
    for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it)
        totals.insert(it.key(), it.value()->text());
    for (const Memo& memo : m_spec.memos(filterState(), totals))
        report.setMemo(memo.name, memo.text);
    for (const QString& name : m_spec.valueMemos)
        report.setMemoFormat(name, Formats::Money_Format);
    // TableQuery is an item model and a Dataset at once; the cast hands over the Dataset side.
    report.setDataset(static_cast<const Dataset*>(m_query));
    return true;
}

void HistoryListFrame::printList() {
    Report report;
    if (prepareReport(report))
        report.preview(this);
}

void HistoryListFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) {
        // A later show keeps the inputs and rows and only fits the columns to the width.
        layoutColumns();
        return;
    }
    // The first show: this month, then the first search.
    m_shown = true;
    // The dates must be set before the search, which reads them from the edits. Filter inputs
    // filled before the first show take part in it too.
    DatePresetInputs::Fill(ComboBox_Date, DateRangePresets::ThisMonth);
    DatePresetInputs::Apply(DateRangePresets::ThisMonth, DateEdit_Min, DateEdit_Max);
    BitBtn_SearchClick();
    // The item history starts in the barcode field; a Spec without that input, such as the
    // supplier history, starts in the date combo.
    QWidget* first = m_inputs.value(QStringLiteral("Edit_Barcode"), ComboBox_Date);
    first->setFocus();
}

void HistoryListFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumns();
}

// Asked after F1 and Escape, so it cannot take those over. Returning true ends the handling of the
// key before any focus move; by default no key is taken.
bool HistoryListFrame::extraKey(int) {
    return false;
}

// The window sees keys before its controls; it also writes the help line of the control under
// the mouse into the status bar.
bool HistoryListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filter(
            watched, event,
            [this](QKeyEvent* press, QWidget* w) {
                // The filter sees the keys of all windows. Without this check F1 pressed
                // elsewhere, or while a message box is open, would start a search here.
                if ((w != this && !isAncestorOf(w)) || QApplication::activeModalWidget())
                    return false;
                const int key = press->key();
                if (key == Qt::Key_F1) {
                    BitBtn_Search->click();
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    BitBtn_Close->click();
                    return true;
                }
                if (extraKey(key))
                    return true;
                // Only the date and filter inputs move the focus by key; the grid and the buttons
                // keep their keys for themselves.
                const bool input = w == ComboBox_Date || w == DateEdit_Min || w == DateEdit_Max ||
                                   std::find(m_inputs.cbegin(), m_inputs.cend(), w) != m_inputs.cend();
                return input && InputHelpers::Move_Focus_By_Key(this, key, true);
            },
            this);
    }
    // Objects other than widgets pass through here as well, and so do the widgets of other
    // windows; both are left alone.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // Date inputs are no text inputs to the shared colour filter.
    if ((w == DateEdit_Min || w == DateEdit_Max) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusIn)
            InputHelpers::Set_Enter_Color(w, InputHelpers::Focus_Color());
        else
            InputHelpers::Set_Exit_Color(w, InputHelpers::Normal_Color());
    } else if (event->type() == QEvent::Enter && w->property("help").isValid()) {
        m_statusText->setText(w->property("help").toString());
    } else if (event->type() == QEvent::Leave && w->property("help").isValid()) {
        restoreHint();
    }
    // Focus and mouse events are only observed; returning true would keep them from the control.
    return false;
}
