/*
 * Runs an import window in which columns of data are pasted one after another into a table in
 * memory and then written in one go. The specification supplies the columns, buttons and messages,
 * while importRows() does the writing. The first button's column creates the rows, so the other
 * buttons need it filled first. Changes of the table or the current row lead to updateButtons(),
 * which decides which columns may still be pasted. A successful import refreshes the open lists
 * and closes the window, unless rows with unreadable numbers remain to be corrected. An event
 * filter on the application gives the window Enter and Esc before its child widgets.
 */
#include "core/lists/BatchImportWindow.h"

#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/base/TextHelpers.h"
#include "core/db/DbError.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/Tform_import_mode.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/Openers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

const QString BatchImportWindow::Confirm_Import = QStringLiteral("确认导入 ？");
const QString BatchImportWindow::Unread_Rows_Left =
    QStringLiteral("以下数据不是数字，所在的行没有导入，已留在表中，改正后可再次导入：");

// Builds a button whose paste prompt is put together from the given noun: "条码" becomes
// "请粘贴要导入的条码列表：". The word must equal the word of an ImportColumn, because updateButtons() finds
// the column by it. Name and word are read as Latin-1, so they have to be plain ASCII identifiers,
// unlike the caption.
BatchImportSpec::Button BatchImportSpec::Button::Asking(const char* name, const QString& caption,
                                                        const QString& what, const char* word,
                                                        bool followsRow, bool shown) {
    return {QString::fromLatin1(name),
            caption,
            QStringLiteral("请粘贴要导入的") + what + QStringLiteral("列表："),
            QString::fromLatin1(word),
            followsRow,
            shown};
}

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // No button may become a dialog's default just by having the focus; Enter is dealt with in
    // FormKeyDown().
    b->setAutoDefault(false);
    return b;
}

}  // namespace

BatchImportWindow::BatchImportWindow(AppContext& context, BatchImportSpec spec, QWidget* parent)
    : QWidget(parent), m_context(context), m_spec(std::move(spec)) {
    // The parameter has been moved from in the initialiser list, so everything below has to read
    // m_spec.
    setObjectName(m_spec.formName);
    setWindowTitle(m_spec.caption);
    // The table comes before the grid, which takes it as its model, and before the connections
    // below.
    MemDataset1 = new ImportTable(m_spec.columns, this);
    MemDataset1->setObjectName(QStringLiteral("MemDataset1"));
    QWidget* top = buildButtons();
    DBGrid1 = GridHelpers::Make_List_Grid(this, QStringLiteral("DBGrid1"), MemDataset1);
    // In the edit mode a scan typed into a number cell (a price, the stock, points) is no number.
    KeyboardRules::keepScansOut(DBGrid1, [this] {
        const QModelIndex at = DBGrid1->currentIndex();
        // The action is tested for null because this function is installed before the action is
        // created further down. Grid column 0 does not belong to the specification, so with four
        // columns the grid columns 1 to 4 map to 0 to 3; an invalid index has column -1 and fails
        // the first bound.
        return MenuItem_Edit_Mode && MenuItem_Edit_Mode->isChecked() && at.column() >= 1 &&
               at.column() <= MemDataset1->columns().size() &&
               MemDataset1->columns().at(at.column() - 1).kind == ImportColumn::Number;
    });
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* remove =
        popup->addAction(QStringLiteral("删除记录"), this, &BatchImportWindow::BitBtn_DeleteClick);
    remove->setObjectName(QStringLiteral("MenuItem_Delete"));
    QAction* empty =
        popup->addAction(QStringLiteral("清空所有"), this, &BatchImportWindow::BitBtn_EmptyClick);
    empty->setObjectName(QStringLiteral("MenuItem_Empty"));
    popup->addSeparator();
    MenuItem_Edit_Mode = popup->addAction(QStringLiteral("编辑模式"));
    MenuItem_Edit_Mode->setObjectName(QStringLiteral("MenuItem_Edit_Mode"));
    MenuItem_Edit_Mode->setCheckable(true);
    connect(MenuItem_Edit_Mode, &QAction::triggered, this, &BatchImportWindow::MenuItem_Edit_ModeClick);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to convert it; the grid itself would place the menu off by the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& pos) { popup->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(buildBottom());

    // The selection model belongs to the model set on the grid: setting another model later would
    // replace it and lose this connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BatchImportWindow::updateButtons);
    connect(MemDataset1, &QAbstractItemModel::modelReset, this, &BatchImportWindow::updateButtons);
    connect(MemDataset1, &QAbstractItemModel::rowsInserted, this, &BatchImportWindow::updateButtons);
    connect(MemDataset1, &QAbstractItemModel::rowsRemoved, this, &BatchImportWindow::updateButtons);
    connect(MemDataset1, &QAbstractItemModel::dataChanged, this, &BatchImportWindow::updateButtons);
    // Gives the grid a current row once the first paste has filled the table, so that deleting and
    // the buttons that follow the row have one to work on. A row already current is left alone.
    connect(MemDataset1, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!DBGrid1->currentIndex().isValid() && MemDataset1->rows() > 0)
            DBGrid1->selectRow(0);
    });
    // Shown after the editor has closed, so the message does not interrupt its commit.
    connect(
        MemDataset1, &ImportTable::editRefused, this,
        [this](const QString& message) { m_context.prompts().message(message); }, Qt::QueuedConnection);
    updateButtons();
    // The filter sits on the application so that keys are seen whichever child has the focus; the
    // destructor takes it off again.
    qApp->installEventFilter(this);
}

BatchImportWindow::~BatchImportWindow() {
    // Done first, while m_keyPreview and the buttons used by the filter still exist.
    qApp->removeEventFilter(this);
    // A cell editor still open commits while the widget base closes the window, after this
    // window's members are gone: its change must not reach them.
    MemDataset1->disconnect(this);
    // The selection model needs the same treatment as the table, as its signal leads to
    // updateButtons(), which reads m_buttons and m_spec.
    DBGrid1->selectionModel()->disconnect(this);
}

// The column buttons in two rows, so that they fit a screen 800 wide.
QWidget* BatchImportWindow::buildButtons() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Top"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int shown = 0;
    for (const BatchImportSpec::Button& spec : std::as_const(m_spec.buttons))
        shown += spec.shown ? 1 : 0;
    // Rounds up so that two rows are enough: 7 shown buttons give 4 per row, placed as 4 and 3.
    // With none shown this is 0, but the division below is then not reached.
    const int perRow = (shown + 1) / 2;
    int position = 0;
    for (const BatchImportSpec::Button& spec : std::as_const(m_spec.buttons)) {
        QPushButton* b = makeButton(panel, spec.name, spec.caption);
        m_buttons.insert(spec.name, b);
        const BatchImportSpec::Button copy = spec;
        // The handler keeps its own copy of the button's description, as the loop's reference ends
        // with the loop.
        connect(b, &QPushButton::clicked, this, [this, copy] { openPasteDialog(copy); });
        // A hidden button is still created and entered in m_buttons, because updateButtons() looks
        // up every button without testing for null. It takes no position, so it leaves no gap in
        // the grid.
        if (!spec.shown) {
            b->hide();
            continue;
        }
        // With 4 per row, position 5 lands in row 1, column 1, both counted from 0.
        grid->addWidget(b, position / perRow, position % perRow);
        ++position;
    }
    return panel;
}

QWidget* BatchImportWindow::buildBottom() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Bottom"));
    CheckBox_Bu_Chong_Fu = new QCheckBox(m_spec.skipCaption, panel);
    CheckBox_Bu_Chong_Fu->setObjectName(QStringLiteral("CheckBox_Bu_Chong_Fu"));
    CheckBox_Bu_Chong_Fu->setChecked(true);
    QPushButton* remove = makeButton(panel, QStringLiteral("BitBtn_Delete"), QStringLiteral("删除记录(&D)"));
    QPushButton* empty = makeButton(panel, QStringLiteral("BitBtn_Empty"), QStringLiteral("清空所有(&E)"));
    BitBtn_OK = makeButton(panel, QStringLiteral("BitBtn_OK"), QStringLiteral("开始导入"));
    BitBtn_Cancel = makeButton(panel, QStringLiteral("BitBtn_Cancel"), QStringLiteral("取消"));
    connect(remove, &QPushButton::clicked, this, &BatchImportWindow::BitBtn_DeleteClick);
    connect(empty, &QPushButton::clicked, this, &BatchImportWindow::BitBtn_EmptyClick);
    connect(BitBtn_OK, &QPushButton::clicked, this, &BatchImportWindow::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(CheckBox_Bu_Chong_Fu);
    layout->addStretch();
    for (QPushButton* b : {remove, empty, BitBtn_OK, BitBtn_Cancel})
        layout->addWidget(b);
    return panel;
}

bool BatchImportWindow::skipExisting() const {
    return CheckBox_Bu_Chong_Fu->isChecked();
}

void BatchImportWindow::openPasteDialog(const BatchImportSpec::Button& button) {
    // The key column is known only by its place as the first button in the specification, so the
    // order there matters.
    const bool keyColumn = !m_spec.buttons.isEmpty() && m_spec.buttons.first().name == button.name;
    if (!keyColumn && MemDataset1->rows() == 0) {
        m_context.prompts().message(m_spec.keyFirstMessage);
        return;
    }
    // The search covers the whole application, so a visible paste dialog of another import window
    // also stops this one from opening.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == u"form_import_mode" && w->isVisible())
            return;
    }
    // With WA_DeleteOnClose the dialog is normally deleted by the time exec() returns. The
    // QPointer then turns null, which keeps the close() below from touching a deleted object.
    QPointer<Tform_import_mode> dialog = new Tform_import_mode(
        *MemDataset1, m_context.prompts(), button.prompt, m_spec.tableWord, button.word, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
    if (dialog)
        dialog->close();
}

// Every button is enabled on an empty table; one that follows the row is disabled while the
// current row's cell of its column holds a text.
void BatchImportWindow::updateButtons() {
    // Without a current cell the row is -1, which counts as no row below and leaves the buttons
    // enabled.
    const int row = DBGrid1->currentIndex().row();
    for (const BatchImportSpec::Button& spec : std::as_const(m_spec.buttons)) {
        QPushButton* b = m_buttons.value(spec.name);
        if (!spec.followsRow || MemDataset1->rows() == 0 || row < 0) {
            b->setEnabled(true);
            continue;
        }
        QString field;
        // The loop runs to the end, so if two columns shared a word the later one would count.
        for (const ImportColumn& c : MemDataset1->columns()) {
            if (c.word == spec.word)
                field = c.field;
        }
        // A cell holding 12.50 disables its column's button; moving to a row where that cell is
        // empty enables it again.
        b->setEnabled(MemDataset1->cellText(row, field).isEmpty());
    }
}

void BatchImportWindow::setGridColumns() {
    const int width = DBGrid1->viewport()->width();
    QHeaderView* header = DBGrid1->horizontalHeader();
    // A twentieth of the width, but no less than the header needs: 1000 pixels give 50, or 60 if
    // the header asks for 60.
    DBGrid1->setColumnWidth(0, qMax(qRound(width * 0.05), header->sectionSizeHint(0)));
    const QVector<ImportColumn>& columns = MemDataset1->columns();
    // The key column shows a 13-digit barcode or card number whole on a narrow screen too.
    const int keyWidth = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12;
    for (int i = 0; i < columns.size(); ++i) {
        DBGrid1->setColumnHidden(i + 1, !columns.at(i).shown);
        // The share of the width is only a wish. At 1000 pixels a share of 0.08 gives 80, but a
        // header that needs 95 wins, and a key column also keeps room for its 13 digits. The sum
        // can therefore exceed the viewport.
        const int least =
            qMax(header->sectionSizeHint(i + 1), columns.at(i).kind == ImportColumn::Key ? keyWidth : 0);
        DBGrid1->setColumnWidth(i + 1, qMax(qRound(width * columns.at(i).widthShare), least));
    }
}

void BatchImportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setGridColumns();
}

void BatchImportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window again at an unchanged size brings no resize event, so the widths are set
    // here as well.
    setGridColumns();
}

void BatchImportWindow::BitBtn_DeleteClick() {
    // The row is fixed before the question is asked, so the answer applies to the row that was
    // current at the click.
    const int row = DBGrid1->currentIndex().row();
    if (MemDataset1->rows() == 0 || row < 0)
        return;
    if (m_context.prompts().question(QStringLiteral("删除记录 ？"), QStringLiteral("确认")))
        MemDataset1->removeRow(row);
}

void BatchImportWindow::BitBtn_EmptyClick() {
    if (m_context.prompts().question(QStringLiteral("确认清空 ？"), QStringLiteral("确认")))
        MemDataset1->clear();
}

// The three settings belong together: the table must allow changes, single cells must be
// selectable, and the grid must have triggers that open an editor. Leaving the mode restores
// selection by whole rows.
void BatchImportWindow::MenuItem_Edit_ModeClick() {
    const bool on = MenuItem_Edit_Mode->isChecked();
    MemDataset1->setEditable(on);
    DBGrid1->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void BatchImportWindow::BitBtn_OKClick() {
    if (MemDataset1->rows() == 0) {
        m_context.prompts().message(m_spec.emptyMessage);
        return;
    }
    if (!m_context.prompts().question(Confirm_Import, QStringLiteral("确认")))
        return;
    // Stays empty when the import succeeds; a refusal returned by importRows() and a database
    // error both end up here and share the message below.
    QString refused;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        refused = importRows();
    } catch (const DbError& error) {
        // The text tells the user that nothing was imported, so an importRows() that throws
        // DbError must have undone its own writes.
        refused = m_spec.failure + Engine_Error_Text(error) + u'\n' + m_spec.nothingImported;
    }
    // Reached after a normal return and after a DbError, and placed before the messages so that
    // they do not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // The table is left as it is, so the user can correct the rows and start again without pasting
    // anew.
    if (!refused.isEmpty()) {
        m_context.prompts().message(refused, QStringLiteral("错误"));
        return;
    }
    Refresh_Open_Lists(m_context);
    // Rows holding a text that is no number were not imported: they stay, alone, to be mended
    // and imported again.
    if (MemDataset1->unreadCells().isEmpty()) {
        // The list window may not be open; the import then just closes this window.
        if (QWidget* list = m_context.windows().find(m_spec.listWindow))
            WindowPages::Show_Page(list, m_spec.listPage);
        close();
        return;
    }
    // Comes before the message, whose list of cells is read from the reduced table.
    MemDataset1->keepUnreadableRows();
    m_context.prompts().message(Listed_Text(Unread_Rows_Left, MemDataset1->unreadCells()));
}

// Enter starts the import (default button), Esc closes the window (cancel button); a cell
// being edited keeps both.
bool BatchImportWindow::FormKeyDown(int key) {
    // Focus on a widget inside the grid, other than the grid itself, means an open cell editor,
    // which needs Enter to commit and Esc to give up.
    if (QWidget* focus = focusWidget(); focus && focus != DBGrid1 && DBGrid1->isAncestorOf(focus))
        return false;
    if (key == Qt::Key_Escape) {
        BitBtn_Cancel->click();
        return true;
    }
    // While the import button is disabled, Enter is not consumed and goes on to the focused
    // widget.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && BitBtn_OK->isEnabled()) {
        BitBtn_OK->click();
        return true;
    }
    return false;
}

bool BatchImportWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter receives the events of every object in the application, so all but key events are
    // let through at once. Releases are passed on along with presses, and m_keyPreview decides
    // what reaches FormKeyDown().
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    return false;
}
