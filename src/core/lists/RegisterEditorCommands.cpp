// The editor page's commands of the register frame: save, cancel, keys, the picture.
#include "core/app/AppContext.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RegisterEditorPage.h"
#include "core/lists/RegisterRules.h"
#include "core/lists/RegisterStore.h"
#include "core/lists/RegisterWindow.h"
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/logic/SmallProcedures.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void focusIfPossible(QWidget* w) {
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

// A combo box without a line edit matches neither branch and is left alone, as is null.
void selectAll(QWidget* input) {
    if (auto* c = qobject_cast<QComboBox*>(input); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* e = qobject_cast<QLineEdit*>(input))
        e->selectAll();
}

}  // namespace

const QString RegisterWindow::Row_Gone_Text =
    QStringLiteral("此记录已被删除（可能在其他电脑上），未能保存。");
const QString RegisterWindow::Carry_Unfinished_Text =
    QStringLiteral("新名称已经保存，但还没有全部写入使用它的资料，程序会在下次保存或下次启动时自动完成。");

// Checks the amounts, collects the row, saves it directly or through Save_Apart, and then acts on
// the outcome. Every outcome but Saved returns early with the editor still open, so the user can
// correct the input and save again. `pressed` matters only after a successful save, where its
// object name decides what happens to the inputs and which page follows.
void RegisterWindow::BitBtn_SaveClick(QAbstractButton* pressed) {
    // No second save while one runs apart (its progress dialog is up).
    if (!m_editor || m_savingApart)
        return;
    if (!NumberBoxes::Check(m_context.prompts(), m_editor->amountInputs()))
        return;
    const bool edit = editMode();
    QWidget* key = m_editor->keyInput();
    RegisterRow row = m_editor->editedRow(edit, m_editId);
    // rowValues() has the last word on the columns written; the rest of the row stays as editedRow
    // made it.
    row.values = rowValues();
    Database& db = m_context.db();
    RegisterStore::Result result;
    // Either may be an empty function: without a step the row is saved alone, and without a carry
    // the work ends with the row.
    const SaveStep step = saveStep();
    const CarryStep carry = carryStep();
    QString carryError;
    // The database is a parameter because Save_Apart supplies its own, while the direct path
    // passes the context's. The result and the carry's error text come back through the captured
    // variables.
    const auto save = [&](Database& d, StepProgress* progress) {
        result = RegisterStore::Save_Row(d, m_spec.table, m_spec.keyColumn, row, d.Server_Now(),
                                         [&](Database& s, const RegisterRow& r) {
                                             if (step)
                                                 step(s, r, progress);
                                         });
        if (!carry || result.outcome != RegisterStore::Outcome::Saved)
            return;
        // The row is already saved at this point, so an error in the carry is caught here and kept
        // as text. If it reached the outer catch, a saved row would be reported as failed and the
        // lists would not be refreshed.
        try {
            carry(d, progress);
        } catch (const DbError& error) {
            carryError = Engine_Error_Text(error);
        }
    };
    try {
        if (carriesRename(row)) {
            m_savingApart = true;
            const bool saved = Save_Apart(
                m_context, [&](Database& d, StepProgress& p) { save(d, &p); }, !carry);
            m_savingApart = false;
            if (!saved)
                return;
        } else {
            save(db, nullptr);
        }
    } catch (const DbError& error) {
        m_context.prompts().message(Engine_Error_Text(error), QStringLiteral("错误"));
        return;
    }
    switch (result.outcome) {
        case RegisterStore::Outcome::EmptyKey:
            m_context.prompts().message(m_spec.emptyKeyMessage);
            focusIfPossible(key);
            return;
        case RegisterStore::Outcome::Duplicate:
            m_context.prompts().message(m_spec.duplicateMessage);
            // Some registers empty a duplicate key. In the others the text stays and is selected
            // below, so that typing replaces it.
            if (m_spec.emptyKeyOnDuplicate) {
                if (auto* c = qobject_cast<QComboBox*>(key))
                    c->setCurrentText(QString());
                else if (auto* e = qobject_cast<QLineEdit*>(key))
                    e->clear();
            }
            focusIfPossible(key);
            selectAll(key);
            return;
        case RegisterStore::Outcome::Gone:
            m_context.prompts().message(Row_Gone_Text);
            return;
        case RegisterStore::Outcome::BelowZero:
            m_context.prompts().message(
                RegisterStore::Below_Zero_Text(m_editor->caption(result.column), result.now));
            // Also makes the current figure the new basis of comparison, so the next save is
            // measured against it and not against the figure first loaded.
            m_editor->showNow(result.column, result.now);
            return;
        case RegisterStore::Outcome::Saved:
            break;
    }
    // Only a message: the row itself is saved, so the lists and the page go on as after any save.
    if (!carryError.isEmpty())
        m_context.prompts().message(Carry_Unfinished_Text + u'\n' + carryError, QStringLiteral("错误"));
    listsAfterSave(result.id);

    // The copy button keeps the inputs as the start of the next row; only the key is selected for
    // retyping.
    const bool copy = pressed->objectName().contains(QStringLiteral("Copy"));
    if (!copy)
        m_editor->clearInputs();
    InputHelpers::Hide_Tab_Sheets(this);
    showCountInCaption();
    // An edit returns to the list whichever button was pressed. When adding, BitBtn_Save does so
    // too, while BitBtn_Save_New stays on the cleared page with the focus in the key input.
    if (edit || pressed->objectName() == QStringLiteral("BitBtn_Save")) {
        showListPage();
    } else {
        focusIfPossible(key);
        if (copy)
            selectAll(key);
    }
}

void RegisterWindow::showCountInCaption() {
    // The number comes from the table in the database, so a filter on the list does not change it.
    setWindowTitle(RegisterRules::Caption_With_Count(
        windowTitle(), SmallProcedures::Count_Table_Rows(m_context.db(), m_spec.table)));
}

void RegisterWindow::BitBtn_CancelClick() {
    if (m_editor)
        m_editor->clearInputs();
    showListPage();
}

QVector<std::pair<QString, QVariant>> RegisterWindow::rowValues() const {
    return m_editor ? m_editor->editedRow(editMode(), m_editId).values
                    : QVector<std::pair<QString, QVariant>>();
}

// With this default and the two below, a register saves its row directly, with nothing added to
// the save and nothing carried on afterwards.
RegisterWindow::SaveStep RegisterWindow::saveStep() const {
    return {};
}

// True sends the save through Save_Apart instead of running it directly.
bool RegisterWindow::carriesRename(const RegisterRow&) const {
    return false;
}

RegisterWindow::CarryStep RegisterWindow::carryStep() const {
    return {};
}

void RegisterWindow::listsAfterSave(qint64 id) {
    // Reopened before locating, because a newly added row is not among the rows held until then.
    ListCommands::Reopen_Query(*m_list);
    m_list->locate(QStringLiteral("ID"), id);
}

void RegisterWindow::addPicture() {
    const auto file = m_context.prompts().openFileName(QStringLiteral("选择图片"),
                                                       QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp)"));
    if (!file)
        return;
    const QImage picture(*file);
    // QImage is null when the file cannot be read or decoded; the editor then keeps the picture it
    // had.
    if (picture.isNull()) {
        m_context.prompts().message(QStringLiteral("无法读取此图片文件。"));
        return;
    }
    // This changes only the editor; the picture reaches the database with the next save.
    m_editor->setPicture(picture);
}

// Enter and Down go on to the next input, Up back; from the last input to the save button,
// from the save button up to the last input, from the cancel button down to the key input.
bool RegisterWindow::editorKey(int key) {
    if (!m_editor)
        return false;
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The test for null matters: lastInput() is null when the page shows no input, and with no
    // focus widget either the two would compare equal. These special moves come before the general
    // one, which would otherwise take the same keys.
    if (focus && focus == m_editor->lastInput() && (enter || key == Qt::Key_Down)) {
        focusIfPossible(m_editor->BitBtn_Save);
        return true;
    }
    if (focus == m_editor->BitBtn_Save && key == Qt::Key_Up) {
        focusIfPossible(m_editor->lastInput());
        return true;
    }
    if (focus == m_editor->BitBtn_Cancel && key == Qt::Key_Down) {
        focusIfPossible(m_editor->keyInput());
        return true;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(TabSheet_Add, key, true);
    // False tells the caller that the key was not used here.
    return false;
}
