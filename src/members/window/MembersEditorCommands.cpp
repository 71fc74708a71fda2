// The editor page's commands of the members window: open for a new or an existing member,
// save, cancel, the photo and the page's keys.
#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/RefreshOpenLists.h"
#include "core/lists/TableQuery.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/NumberBoxes.h"
#include "members/balances/windows/DetailWindows.h"
#include "members/store/MemberStore.h"
#include "members/window/MemberEditorPage.h"
#include "members/window/Tform_members.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void focusIfPossible(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

void Tform_members::SpeedButton_AddClick() {
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    e.clearInputs();
    e.setNewMemberFlags();
    e.RadioButton_Tian_Jia->setChecked(true);
    setEditId(0);
    showEditorPage();
    focusIfPossible(e.Edit_KA_HAO);
}

void Tform_members::SpeedButton_EditClick() {
    if (!Close_Detail_Windows(context(), QStringLiteral("编辑会员")))
        return;
    TableQuery& q = list();
    if (!q.isOpen())
        q.open();
    if (q.isEmpty() || q.currentRow() < 0)
        return;
    const qint64 id = q.currentValue(QStringLiteral("ID")).toLongLong();
    std::optional<MemberRecord> member;
    try {
        member = MemberStore::Load_Member(context().db(), id);
    } catch (const DbError& error) {
        context().prompts().message(QStringLiteral("读取会员资料失败：") + error.message(),
                                    QStringLiteral("错误"));
        return;
    }
    if (!member) {
        context().prompts().message(Row_Gone_Text);
        return;
    }
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    e.setRecord(*member);
    m_loaded = e.record();
    setEditId(id);
    e.RadioButton_Bian_Ji->setChecked(true);
    showEditorPage();
    focusIfPossible(e.Edit_KA_HAO);
}

void Tform_members::TabSheet_AddShow() {
    RegisterWindow::TabSheet_AddShow();
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    // The flags nobody sees start as designed for a new member, also when the add opener
    // shows a page that an edit filled.
    if (!editMode()) {
        e.CheckBox_MIAN_SHUI->setChecked(false);
        e.CheckBox_Zhuang_Tai->setChecked(true);
        e.DateEdit_KAI_KA_RI_QI->setDate(QDate::currentDate());
    }
}

void Tform_members::BitBtn_SaveClick(QAbstractButton* pressed) {
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    if (!NumberBoxes::Check(context().prompts(), e.amountInputs()))
        return;
    const bool editing = editMode();
    MemberRecord record = e.record();
    record.id = editing ? editId() : 0;
    Database& db = context().db();
    MemberStore::SaveContext how;
    how.editMode = editing;
    how.loaded = editing && m_loaded ? &*m_loaded : nullptr;
    how.photoChanged = e.photoChanged();
    how.openingDateShown = !e.DateEdit_KAI_KA_RI_QI->isHidden();
    how.neutralRate = context().settings().Neutral_Discount_Rate();
    MemberStore::SaveResult saved;
    try {
        how.now = db.Server_Now();
        saved = MemberStore::Save_Member(db, record, how);
    } catch (const DbError& error) {
        context().prompts().message(QStringLiteral("保存会员失败：") + error.message(),
                                    QStringLiteral("错误"));
        return;
    }
    if (!saved.refused.isEmpty()) {
        context().prompts().message(saved.refused);
        if (saved.pointsNow && m_loaded) {
            // The points as they are now; the next save changes them from there.
            m_loaded->JI_FEN = *saved.pointsNow;
            e.Edit_JI_FEN->setText(saved.pointsNow->toString(2));
            e.Edit_JI_FEN->setFocus();
            e.Edit_JI_FEN->selectAll();
            return;
        }
        if (saved.refused == MemberStore::Card_Taken)
            e.Edit_KA_HAO->clear();
        e.Edit_KA_HAO->setFocus();
        return;
    }
    if (saved.memberPriceRuleSet) {
        context().settings().Use_Member_Price = false;
        context().settings().Use_Sales_Price_And_Discount = true;
    }
    // The other lists are read again; this one reads the saved member again, a new member
    // with the list's filter off.
    Refresh_Open_Lists(context(), objectName());
    try {
        if (!editing && list().filtered())
            list().clearFilter();
        list().refreshRow(saved.id);
    } catch (const DbError& error) {
        context().prompts().message(Shown_Error_Text(error), QStringLiteral("错误"));
    }
    LookupCombos::Refill(e.ComboBox_XING_BIE);
    LookupCombos::Refill(e.ComboBox_LEI_XING);

    const bool copy = pressed->objectName().contains(QStringLiteral("Copy"));
    if (!editing && !copy)
        e.clearInputs();
    InputHelpers::Hide_Tab_Sheets(this);
    e.DateEdit_KAI_KA_RI_QI->setDate(QDate::currentDate());
    showCountInCaption();
    if (editing || pressed == e.BitBtn_Save) {
        showListPage();
    } else if (copy) {
        // The next member is a copy of this one under a new card; its photo is stored again.
        e.setPhoto(e.photo(), true);
        e.Edit_KA_HAO->clear();
        focusIfPossible(e.Edit_KA_HAO);
    } else {
        focusIfPossible(e.Edit_KA_HAO);
    }
}

void Tform_members::BitBtn_CancelClick() {
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    e.clearInputs();
    e.Edit_JI_FEN_BI->clear();
    showListPage();
}

void Tform_members::loadPhoto() {
    const auto file = context().prompts().openFileName(QStringLiteral("添加照片"),
                                                       QStringLiteral("所有图片类型(*.bmp *.jpg *.jpeg)"));
    if (!file)
        return;
    const QSize size = TabSheet_TIAN_JIA_HUI_YUAN->photoSize();
    const QByteArray jpeg = GridHelpers::Load_Picture_As_Jpeg(*file, size.width(), size.height(), 80);
    if (jpeg.isEmpty()) {
        context().prompts().message(QStringLiteral("无法读取此图片文件。"));
        return;
    }
    TabSheet_TIAN_JIA_HUI_YUAN->setPhoto(jpeg, true);
}

void Tform_members::clearPhoto() {
    if (context().prompts().question(QStringLiteral("删除图片 ？"), QStringLiteral("确认")))
        TabSheet_TIAN_JIA_HUI_YUAN->setPhoto(QByteArray(), true);
}

// Enter and Down go on to the next input, Up back (End, Insert, Home and Esc are the frame's);
// from the opening date to the save button, from the save button up to the opening date, from
// the cancel button down to the card.
bool Tform_members::editorKey(int key) {
    MemberEditorPage& e = *TabSheet_TIAN_JIA_HUI_YUAN;
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!focus)
        return false;
    if (focus == e.DateEdit_KAI_KA_RI_QI && enter) {
        focusIfPossible(e.BitBtn_Save);
        return true;
    }
    if (focus == e.BitBtn_Save && key == Qt::Key_Up) {
        focusIfPossible(e.DateEdit_KAI_KA_RI_QI);
        return true;
    }
    if (focus == e.BitBtn_Close1 && key == Qt::Key_Down) {
        focusIfPossible(e.Edit_KA_HAO);
        return true;
    }
    if (focus == e.CheckBox_NONG_LI && enter) {
        focusIfPossible(e.ComboBox_LEI_XING);
        return true;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(&e, key, true);
    return false;
}
