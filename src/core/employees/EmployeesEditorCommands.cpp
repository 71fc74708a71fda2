// The editor page's commands of the employees window: open for a new or an existing
// employee, save, cancel, the reference lists and the photo.
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/employees/EmployeeEditorPage.h"
#include "core/employees/EmployeeStore.h"
#include "core/employees/Tform_employees.h"
#include "core/lists/ListCommands.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/SaveApart.h"
#include "core/lists/TableQuery.h"
#include "core/logic/TextLists.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/NumberBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

namespace {

void focusIfPossible(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

void Tform_employees::SpeedButton_AddClick() {
    EmployeeEditorPage& e = *TabSheet_Add;
    e.setAllRights(true);
    e.Edit_DAI_MA->setEnabled(true);
    // The first account gets every right: its rights cannot be unchecked.
    e.setRightsEnabled(EmployeeStore::Employee_Count(context().db()) > 0);
    e.clearInputs();
    e.CheckBox_Zhuang_Tai->setChecked(true);
    e.setRatesToZero();
    e.RadioButton_Tian_Jia->setChecked(true);
    setEditId(0);
    showEditorPage();
    focusIfPossible(e.Edit_DAI_MA);
}

void Tform_employees::SpeedButton_EditClick() {
    TableQuery& q = list();
    if (!q.isOpen())
        q.open();
    if (q.isEmpty() || q.currentRow() < 0)
        return;
    EmployeeEditorPage& e = *TabSheet_Add;
    const qint64 id = q.currentValue(QStringLiteral("ID")).toLongLong();
    // The administrator's code and rights stay as they are; only the administrator edits
    // the administrator's row.
    const bool administrator = id == EmployeeStore::Lowest_Employee_Id(context().db());
    if (administrator && !context().rights().Is_Administrator()) {
        context().prompts().message(EmployeeStore::Admin_Own_Row);
        return;
    }
    const EmployeeRecord record = EmployeeStore::Load_Employee(context().db(), id);
    e.Edit_DAI_MA->setEnabled(!administrator);
    e.setRightsEnabled(!administrator);
    e.setRecord(record);
    setEditId(id);
    e.RadioButton_Bian_Ji->setChecked(true);
    showEditorPage();
    // The administrator's code is locked: the password takes the focus (else it stayed on the
    // toolbar button or list it was on, and the next key went there).
    focusIfPossible(administrator ? e.Edit_MI_MA : e.Edit_DAI_MA);
}

void Tform_employees::TabSheet_AddShow() {
    RegisterWindow::TabSheet_AddShow();
    refreshReferenceLists();
}

void Tform_employees::BitBtn_SaveClick(QAbstractButton* button) {
    EmployeeEditorPage& e = *TabSheet_Add;
    if (!NumberBoxes::Check(context().prompts(), {e.Edit_YONG_JIN_LV, e.Edit_ZHE_KOU_LV}))
        return;
    const bool editMode = e.RadioButton_Bian_Ji->isChecked();
    EmployeeRecord record = e.record();
    record.id = editMode ? editId() : 0;
    Database& db = context().db();
    const QString refused = EmployeeStore::Check_Employee(db, record, editMode);
    if (!refused.isEmpty()) {
        context().prompts().message(refused);
        e.Edit_DAI_MA->setFocus();
        return;
    }
    EmployeeStore::SaveResult saved;
    const bool byAdministrator = context().rights().Is_Administrator();
    QString placeRefused;
    const auto save = [&](Database& d, StepProgress* progress) {
        try {
            saved =
                EmployeeStore::Save_Employee(d, record, editMode, d.Server_Now(), byAdministrator, progress);
        } catch (const std::invalid_argument& error) {
            placeRefused = QString::fromStdString(error.what());
        }
    };
    try {
        // A changed code rewrites the sales lines and payments: apart from the window, with progress.
        if (editMode && EmployeeStore::Renames_Code(db, record)) {
            if (!Save_Apart(context(), [&](Database& d, StepProgress& p) { save(d, &p); }))
                return;
        } else {
            save(db, nullptr);
        }
    } catch (const DbError& error) {
        context().prompts().message(Shown_Error_Text(error), QStringLiteral("错误"));
        return;
    }
    if (!placeRefused.isEmpty()) {
        context().prompts().message(placeRefused);
        e.Edit_DAI_MA->setFocus();
        return;
    }
    if (editMode)
        carryRenameToSession(saved.oldCode, saved.newCode);
    Refresh_Open_Lists(context());
    if (!context().windows().find(objectName()))
        ListCommands::Reopen_Query(list());
    list().locate(QStringLiteral("ID"), saved.id);
    refreshReferenceLists();

    const bool copy = button->objectName().contains(QStringLiteral("Copy"));
    if (!editMode && !copy)
        e.clearInputs();
    InputHelpers::Hide_Tab_Sheets(this);
    showCountInCaption();
    if (!editMode && copy) {
        e.Edit_DAI_MA->clear();
        e.Edit_DAI_MA->setFocus();
    } else if (editMode || button == e.BitBtn_Save) {
        e.clearInputs();
        showListPage();
    } else {
        focusIfPossible(e.Edit_DAI_MA);
    }
}

// The logged-in employee's own code changed: the session and the open sales window follow.
void Tform_employees::carryRenameToSession(const QString& oldCode, const QString& newCode) {
    QString& current = context().session().Current_User_Code;
    if (!TextLists::Loosely_Equal(oldCode, current) || oldCode == newCode)
        return;
    current = newCode;
    QWidget* sales = context().windows().find(QStringLiteral("form_sales"));
    if (!sales)
        return;
    if (auto* cashier = sales->findChild<QLineEdit*>(QStringLiteral("Edit_Cashier")))
        cashier->setText(newCode);
    if (auto* salesman = sales->findChild<QComboBox*>(QStringLiteral("ComboBox_Salesman"));
        salesman && salesman->currentText().trimmed().compare(oldCode.trimmed(), Qt::CaseInsensitive) == 0)
        salesman->setCurrentText(newCode);
}

void Tform_employees::BitBtn_CancelClick() {
    EmployeeEditorPage& e = *TabSheet_Add;
    e.clearInputs();
    e.setRatesToZero();
    showListPage();
}

void Tform_employees::refreshReferenceLists() {
    if (!context().db().isOpen())
        return;
    LookupCombos::Refill(TabSheet_Add->ComboBox_XING_BIE);
    LookupCombos::Refill(TabSheet_Add->ComboBox_ZHI_WU);
}

void Tform_employees::loadPhoto() {
    const auto file = context().prompts().openFileName(QStringLiteral("选择照片"),
                                                       QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp)"));
    if (!file)
        return;
    const QImage photo(*file);
    if (photo.isNull()) {
        context().prompts().message(QStringLiteral("无法读取此图片文件。"));
        return;
    }
    TabSheet_Add->setPhoto(photo);
}

// Enter, Up and Down move between the inputs and on to the rights (End, Insert, Home and Esc
// are the frame's).
bool Tform_employees::editorKey(int key) {
    EmployeeEditorPage& e = *TabSheet_Add;
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (focus == e.Edit_DI_ZHI && (enter || key == Qt::Key_Down)) {
        QCheckBox* first = e.rightBox(QStringLiteral("Q_XIAO_SHOU_KAI_DAN"));
        if (first->isVisible() && first->isEnabled())
            first->setFocus();
        else
            e.BitBtn_Save->setFocus();
        return true;
    }
    // Up on the save button goes to the box of the software-update right; that box is not shown
    // (a hidden box cannot take the focus), so to the last shown box of the rights instead.
    if (focus == e.BitBtn_Save && key == Qt::Key_Up) {
        const QVector<EmployeeRight>& rights = Employee_Rights();
        QCheckBox* target = e.rightBox(QStringLiteral("Q_RUAN_JIAN_SHENG_JI"));
        for (auto it = rights.crbegin(); it != rights.crend() && !target->isVisible(); ++it)
            target = e.rightBox(it->column);
        if (target->isVisible() && target->isEnabled())
            target->setFocus();
        return true;
    }
    if (focus == e.BitBtn_Cancel && key == Qt::Key_Down) {
        focusIfPossible(e.Edit_DAI_MA);
        return true;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down) {
        static const QStringList noMove = {QStringLiteral("CheckBox_Q_QIAN_ZHANG_XIAO_SHOU"),
                                           QStringLiteral("CheckBox_Q_YING_SHOU_GUAN_LI"),
                                           QStringLiteral("CheckBox_Q_XIAO_SHOU_QIAN_ZHANG"),
                                           QStringLiteral("CheckBox_Q_SHANG_PIN_MIAN_SHUI")};
        if (!focus || noMove.contains(focus->objectName()))
            return false;
        if (qobject_cast<QAbstractButton*>(focus) && focus != e.BitBtn_Save_New &&
            !qobject_cast<QCheckBox*>(focus))
            return false;
        return InputHelpers::Move_Focus_By_Key(TabSheet_Add, key, true);
    }
    return false;
}
