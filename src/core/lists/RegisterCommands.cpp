// The list commands of the register frame: the tool bar's and the grid menu's.
#include "core/app/AppContext.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/TableQuery.h"
#include "core/lists/Tform_search.h"
#include "core/report/Report.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Null is accepted, so callers may pass keyInput() unchecked. An input that is hidden or disabled
// leaves the focus where it was.
void focusIfPossible(QWidget* w) {
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

// Tool buttons and grid-menu items of the same meaning run one handler.
void RegisterWindow::commandTriggered(const QString& name) {
    using Handler = void (RegisterWindow::*)();
    // Keyed by the object names of buttons and menu items. A new command needs an entry here, or
    // its click does nothing.
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("SpeedButton_List"), &RegisterWindow::SpeedButton_ListClick},
        {QStringLiteral("SpeedButton_Add"), &RegisterWindow::SpeedButton_AddClick},
        {QStringLiteral("MenuItem_Add"), &RegisterWindow::SpeedButton_AddClick},
        {QStringLiteral("SpeedButton_Edit"), &RegisterWindow::SpeedButton_EditClick},
        {QStringLiteral("MenuItem_Edit"), &RegisterWindow::SpeedButton_EditClick},
        {QStringLiteral("SpeedButton_Delete"), &RegisterWindow::SpeedButton_DeleteClick},
        {QStringLiteral("MenuItem_Delete"), &RegisterWindow::SpeedButton_DeleteClick},
        {QStringLiteral("SpeedButton_Print_Label"), &RegisterWindow::SpeedButton_Print_LabelClick},
        {QStringLiteral("MenuItem_Print_Label"), &RegisterWindow::SpeedButton_Print_LabelClick},
        {QStringLiteral("SpeedButton_Locate"), &RegisterWindow::SpeedButton_LocateClick},
        {QStringLiteral("MenuItem_Locate"), &RegisterWindow::SpeedButton_LocateClick},
        {QStringLiteral("SpeedButton_Search"), &RegisterWindow::SpeedButton_SearchClick},
        {QStringLiteral("MenuItem_Search"), &RegisterWindow::SpeedButton_SearchClick},
        {QStringLiteral("SpeedButton_Sort"), &RegisterWindow::SpeedButton_SortClick},
        {QStringLiteral("SpeedButton_Print"), &RegisterWindow::SpeedButton_PrintClick},
        {QStringLiteral("SpeedButton_Export"), &RegisterWindow::SpeedButton_ExportClick},
        {QStringLiteral("SpeedButton_All"), &RegisterWindow::SpeedButton_AllClick},
        {QStringLiteral("MenuItem_Show_All"), &RegisterWindow::SpeedButton_AllClick},
    };
    // value() gives a null member pointer for a name not in the table, so unknown names are
    // ignored.
    if (const Handler h = handlers.value(name))
        (this->*h)();
}

void RegisterWindow::SpeedButton_ListClick() {
    showListPage();
}

void RegisterWindow::SpeedButton_AddClick() {
    if (!m_editor)
        return;
    // Clearing also drops the snapshot of a row loaded for an earlier edit, so the new row is not
    // compared with it.
    m_editor->clearInputs();
    m_editor->RadioButton_Tian_Jia->setChecked(true);
    m_editId = 0;
    showEditorPage();
    // The page is shown before this call because focusIfPossible passes over an input that is not
    // yet visible.
    focusIfPossible(m_editor->keyInput());
}

void RegisterWindow::SpeedButton_EditClick() {
    // The editor is filled from the current row, so a closed or empty list, or one without a
    // current row, leaves the page unopened.
    if (!m_editor || !m_list->isOpen() || m_list->isEmpty() || m_list->currentRow() < 0)
        return;
    m_editor->loadRow(*m_list);
    // The ID is kept apart from the list: the save uses m_editId, so it still goes to this row if
    // the list's current row moves in the meantime.
    m_editId = m_list->currentValue(QStringLiteral("ID")).toLongLong();
    m_editor->RadioButton_Bian_Ji->setChecked(true);
    showEditorPage();
    focusIfPossible(m_editor->keyInput());
}

void RegisterWindow::SpeedButton_DeleteClick() {
    ListCommands::Delete_With_Confirm(m_context.prompts(), *m_list);
}

void RegisterWindow::SpeedButton_LocateClick() {
    if (!m_list->isOpen())
        return;
    UserPrompts& prompts = m_context.prompts();
    // The spec chooses between the code prompt and the plain text prompt. No answer ends the
    // command silently, while a blank answer gets a message.
    const auto text = m_spec.locateByCode ? prompts.inputCode(QStringLiteral("查找"), m_spec.locatePrompt)
                                          : prompts.input(QStringLiteral("查找"), m_spec.locatePrompt);
    if (!text)
        return;
    if (text->trimmed().isEmpty()) {
        prompts.message(QStringLiteral("输入不能为空。"));
        return;
    }
    RegisterRules::Locate(*m_list, m_spec.locateColumns, *text);
}

void RegisterWindow::SpeedButton_SearchClick() {
    Tform_search::Open_Search(*m_list, m_spec.searchFirstField, m_context.prompts(), this);
}

void RegisterWindow::SpeedButton_SortClick() {
    // At the sort button's lower left corner.
    const QToolButton* button = toolButton(QStringLiteral("SpeedButton_Sort"));
    // Without such a tool button the menu opens at the mouse pointer.
    PopupMenu_Sort->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void RegisterWindow::sortBy(const QString& entryName) {
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    // The field name is what follows the first double underscore: for "Sort__PRICE" split is 4 and
    // mid(6) gives "PRICE". Later double underscores stay part of the field, and an entry without
    // one changes nothing.
    const qsizetype split = entryName.indexOf(QStringLiteral("__"));
    if (split >= 0)
        m_list->setSortField(entryName.mid(split + 2), true);
}

void RegisterWindow::goTo(bool last) {
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    // The rest of the list is read first, so that rowCount() - 1 is the last row of the whole list
    // and not of the portion held so far.
    if (last)
        m_list->completeRead();
    m_list->setCurrentRow(last ? m_list->rowCount() - 1 : 0);
}

void RegisterWindow::SpeedButton_ExportClick() {
    // Rows not read yet would be missing from the exported file, so the read is completed first.
    m_list->completeRead();
    ListCommands::Export_CSV(m_context.prompts(), *m_list, m_spec.exportFirstField);
}

// Loads the report's file, then fills in the spec's memo texts and formats and hands over the
// list. False means the file did not load, and the caller then shows no preview.
bool RegisterWindow::prepareReport(Report& report) {
    if (!report.load(m_context.paths(), m_spec.report.file, m_context.prompts()))
        return false;
    // The report takes its rows from m_list, so the list must be held in full before the preview.
    m_list->completeRead();
    for (const auto& [name, text] : m_spec.report.memos)
        report.setMemo(name, text);
    for (const QString& memo : m_spec.report.amountMemos)
        report.setMemoFormat(memo, QStringLiteral("0.00"));
    report.setDataset(static_cast<const Dataset*>(m_list));
    return true;
}

void RegisterWindow::SpeedButton_PrintClick() {
    Report report;
    if (prepareReport(report))
        report.preview(this);
}

bool RegisterWindow::prepareLabels(Report& report, const MemDataset& rows) {
    if (!report.load(m_context.paths(), m_spec.labels.file, m_context.prompts()))
        return false;
    // Only the address is handed over, so `rows` must live as long as the report uses it.
    report.setDataset(&rows);
    return true;
}

void RegisterWindow::SpeedButton_Print_LabelClick() {
    // labels.rows is a function the spec may leave empty; such a register prints no labels.
    if (!m_list->isOpen() || !m_spec.labels.rows)
        return;
    if (m_list->isEmpty() || m_list->currentRow() < 0) {
        m_context.prompts().message(m_spec.labels.emptyMessage);
        return;
    }
    const auto answer = m_context.prompts().inputNumber(QStringLiteral("打印标签"), m_spec.labels.prompt);
    if (!answer)
        return;
    // Declared before the report and so destroyed after it, since prepareLabels gives the report a
    // pointer to these rows. The typed number goes through Label_Count before it is used.
    const MemDataset rows = m_spec.labels.rows(*m_list, RegisterRules::Label_Count(*answer));
    Report report;
    if (prepareLabels(report, rows))
        report.preview(this);
}

void RegisterWindow::SpeedButton_AllClick() {
    ListCommands::Show_All(*m_list);
}

// Replaces the list's statement with its default one plus a condition. `where` comes without the
// keyword, and `values` are its parameters. As " where " is simply appended, the default statement
// must not end in a clause that cannot stand before it.
void RegisterWindow::narrowList(const QString& where, const QVariantList& values) {
    TableQuery& q = *m_list;
    q.close();
    q.clearFilter();
    q.setSql(q.defaultSql() + QStringLiteral(" where ") + where, values);
    // A narrowed list is short (a day's birthdays): one statement reads it whole, without the
    // count and the further rounds of a long list's portions.
    q.setPortions(0, 0);
    q.open();
    // The spec's portions are put back only after open(), so that this one open runs without them.
    // A spec whose firstPortion is 0 stays at 0, 0.
    if (m_spec.firstPortion > 0)
        q.setPortions(m_spec.firstPortion, m_spec.portion, true);
}

void RegisterWindow::setExactFilter(const QString& column, const QString& value) {
    if (m_list->isOpen())
        m_list->setExactFilter(column, value);
}

void RegisterWindow::MenuItem_Edit_ModeClick() {
    if (!m_list->isOpen() || m_list->isEmpty()) {
        // The click has already flipped the mark by now, so flipping it again restores the state
        // from before the click.
        MenuItem_Edit_Mode->setChecked(!MenuItem_Edit_Mode->isChecked());
        return;
    }
    setEditMode(MenuItem_Edit_Mode->isChecked());
}

// A register without this menu item counts as not editing.
bool RegisterWindow::gridEditing() const {
    return MenuItem_Edit_Mode && MenuItem_Edit_Mode->isChecked();
}

// Keeps the menu mark, the list and the grid in step; changing just one would, for example, leave
// a grid that opens cell editors over a list that is not editable. While editing, single cells are
// selected and typing starts an edit; otherwise whole rows are selected and no trigger opens an
// editor.
void RegisterWindow::setEditMode(bool on) {
    if (MenuItem_Edit_Mode)
        MenuItem_Edit_Mode->setChecked(on);
    m_list->setEditable(on);
    m_grid->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}
