// The item page's commands of the items window: add, edit, save, cancel, the barcode check
// with the item picker, the picture and the page's keys.
#include "checkout/dialogs/windows/Tform_select_item.h"
#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/NumberBoxes.h"
#include "merchandise/items/ItemEditorPage.h"
#include "merchandise/items/ItemStore.h"
#include "merchandise/items/Tform_items.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

void focusIfPossible(QWidget* w) {
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace

void Tform_items::SpeedButton_AddClick() {
    ItemEditorPage* p = TabSheet_Add;
    p->CheckBox_Chong_Fu_Tiao_Ma->setChecked(false);
    p->clearInputs();
    p->setNumbersToZero();
    // A new item is enabled and takes part in commission and points; the discount box keeps
    // what it showed.
    for (QCheckBox* box : {p->CheckBox_Zhuang_Tai, p->CheckBox_Can_Yu_Ti_Cheng, p->CheckBox_Can_Yu_Ji_Fen})
        box->setChecked(true);
    p->RadioButton_Tian_Jia->setChecked(true);
    setEditId(0);
    showEditorPage();
    focusIfPossible(p->Edit_Tiao_Ma);
}

void Tform_items::SpeedButton_EditClick() {
    TableQuery& q = list();
    if (!q.isOpen())
        q.open();
    if (q.isEmpty() || q.currentRow() < 0)
        return;
    const qint64 id = q.currentValue(QStringLiteral("ID")).toLongLong();
    const std::optional<ItemRecord> item = ItemRecords::Load_Item(context().db(), id);
    if (!item) {
        context().prompts().message(Row_Gone_Text);
        return;
    }
    ItemEditorPage* p = TabSheet_Add;
    p->setRecord(*item);
    setEditId(id);
    p->CheckBox_Chong_Fu_Tiao_Ma->setChecked(ItemRecords::Items_With_Barcode(context().db(), item->TIAO_MA) >
                                             1);
    p->RadioButton_Bian_Ji->setChecked(true);
    showEditorPage();
    focusIfPossible(p->Edit_Tiao_Ma);
    p->setPriceColours();
}

void Tform_items::TabSheet_AddShow() {
    RegisterWindow::TabSheet_AddShow();
    ItemEditorPage* p = TabSheet_Add;
    if (QToolButton* listButton = toolButton(QStringLiteral("SpeedButton_List")))
        listButton->setEnabled(true);
    if (p->Edit_Tiao_Ma->text().trimmed().isEmpty())
        p->BitBtn_Repeat->hide();
    p->resetPriceColours();
    p->refillLists();
}

void Tform_items::BitBtn_SaveClick(QAbstractButton* pressed) {
    ItemEditorPage* p = TabSheet_Add;
    if (!NumberBoxes::Check(context().prompts(), p->numberInputs()))
        return;
    const bool edit = editMode();
    ItemRecord item = p->record();
    item.id = edit ? editId() : 0;
    Database& db = context().db();
    ItemStore::Result result;
    try {
        result = ItemStore::Save_Item(db, item, edit, p->CheckBox_Chong_Fu_Tiao_Ma->isChecked(),
                                      db.Server_Now(), p->loaded());
    } catch (const DbError& e) {
        context().prompts().message(
            QStringLiteral("保存商品失败，没有写入任何数据。\n") + Engine_Error_Text(e),
            QStringLiteral("错误"));
        return;
    }
    switch (result.outcome) {
        case ItemStore::Outcome::EmptyBarcode:
        case ItemStore::Outcome::Duplicate:
            context().prompts().message(ItemStore::Message(result.outcome));
            focusIfPossible(p->Edit_Tiao_Ma);
            return;
        case ItemStore::Outcome::EmptyName:
            context().prompts().message(ItemStore::Message(result.outcome));
            focusIfPossible(p->Edit_Pin_Ming);
            return;
        case ItemStore::Outcome::Gone:
            context().prompts().message(Row_Gone_Text);
            return;
        case ItemStore::Outcome::SupplierGone:
            context().prompts().message(ItemStore::Message(result));
            focusIfPossible(p->ComboBox_Gong_Ying_Shang);
            return;
        case ItemStore::Outcome::TaxGone:
            context().prompts().message(ItemStore::Message(result));
            focusIfPossible(p->ComboBox_SHUI_LV1);
            return;
        case ItemStore::Outcome::Saved:
            break;
    }
    if (result.memberPrices) {
        context().settings().Use_Member_Price = true;
        context().settings().Use_Sales_Price_And_Discount = false;
    }
    p->Edit_Li_Run_Lv->setText(Money().toString(2));
    const bool copy = pressed->objectName().contains(QStringLiteral("Copy"));
    if (!edit && !copy) {
        p->clearInputs();
        p->setNumbersToZero();
        p->resetPriceColours();
    }
    showSavedRow(result.id, !edit);
    InputHelpers::Hide_Tab_Sheets(this);
    if (!edit && copy) {
        showCountInCaption();
        if (!p->CheckBox_Chong_Fu_Tiao_Ma->isChecked())
            p->Edit_Tiao_Ma->clear();
        focusIfPossible(p->Edit_Tiao_Ma);
        p->Edit_Tiao_Ma->selectAll();
    } else if (edit || pressed->objectName() == QStringLiteral("BitBtn_Save")) {
        p->CheckBox_Chong_Fu_Tiao_Ma->setChecked(false);
        showListPage();
    } else {
        showCountInCaption();
        focusIfPossible(p->Edit_Tiao_Ma);
    }
}

// The saved row is read again into the list (not the whole list). A new item shows in the
// whole list: a filter in force is switched off first.
void Tform_items::showSavedRow(qint64 id, bool adding) {
    TableQuery& q = list();
    try {
        if (!q.isOpen()) {
            q.open();
        } else if (adding && q.filtered()) {
            q.clearFilter();
        } else {
            q.refreshRow(id);
        }
        // An item beyond the rows read is not listed yet: a long list is not read up to it,
        // it holds the rows around it.
        if (q.currentValue(QStringLiteral("ID")).toLongLong() != id)
            q.locate(QStringLiteral("ID"), id);
    } catch (const DbError& e) {
        context().prompts().message(Engine_Error_Text(e), QStringLiteral("错误"));
    }
}

void Tform_items::BitBtn_CancelClick() {
    ItemEditorPage* p = TabSheet_Add;
    p->clearInputs();
    p->setNumbersToZero();
    showListPage();
}

// Enter goes on from input to input; from the category straight to the save button, and Left
// or Up there back to the category; Down on the cancel button goes to the barcode.
bool Tform_items::editorKey(int key) {
    ItemEditorPage* p = TabSheet_Add;
    QWidget* focus = focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (focus && (focus == p->ComboBox_Lei_Bie || p->ComboBox_Lei_Bie->isAncestorOf(focus)) && enter) {
        focusIfPossible(p->BitBtn_Save);
        return true;
    }
    if (focus == p->BitBtn_Save) {
        if (key == Qt::Key_Left || key == Qt::Key_Up) {
            focusIfPossible(p->ComboBox_Lei_Bie);
            return true;
        }
        if (key == Qt::Key_Right || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (focus == p->BitBtn_Close1) {
        if (key == Qt::Key_Down) {
            focusIfPossible(p->Edit_Tiao_Ma);
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        return false;
    }
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return InputHelpers::Move_Focus_By_Key(p, key, true);
    return false;
}

// The window sees every event of the program (the frame's preview); these are its own.
bool Tform_items::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list (not while a cell is edited) goes on to the next control.
    if (watched == grid() && event->type() == QEvent::KeyPress &&
        grid()->editTriggers() == QAbstractItemView::NoEditTriggers) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (watched == TabSheet_Add->Edit_Tiao_Ma && event->type() == QEvent::FocusOut)
        Edit_Tiao_MaExit();
    else if (watched == ComboBox_Categorys_List && event->type() == QEvent::Show)
        fillFilterLists();
    return RegisterWindow::eventFilter(watched, event);
}

// Leaving the barcode: the ">>" button shows how many items carry it, unless it is only the
// item being edited.
void Tform_items::Edit_Tiao_MaExit() {
    ItemEditorPage* p = TabSheet_Add;
    const QString barcode = p->Edit_Tiao_Ma->text().trimmed();
    p->BitBtn_Repeat->setText(QStringLiteral(">>"));
    if (barcode.isEmpty()) {
        p->BitBtn_Repeat->hide();
        return;
    }
    const QList<QVariantList> rows = context().db().rows(
        QStringLiteral("SELECT FIRST 101 ID FROM SHANG_PIN_BIAO WHERE UPPER(TIAO_MA)=UPPER(?)"), {barcode});
    const bool onlyItself = editMode() && rows.size() == 1 && rows.first().value(0).toLongLong() == editId();
    if (rows.isEmpty() || onlyItself) {
        p->BitBtn_Repeat->hide();
        return;
    }
    p->BitBtn_Repeat->setText(QString::number(ItemRecords::Items_With_Barcode(context().db(), barcode)));
    p->BitBtn_Repeat->show();
}

// The items that carry the barcode, in the item picker; the one chosen is copied into the
// page, whose mode stays.
void Tform_items::BitBtn_RepeatClick() {
    ItemEditorPage* p = TabSheet_Add;
    const QString barcode = p->Edit_Tiao_Ma->text().trimmed();
    if (barcode.isEmpty())
        return;
    Tform_select_item picker(context());
    picker.setPickTarget(std::make_unique<ItemPagePickTarget>(*p));
    picker.hidePanel();
    picker.Edit_Search_Text->setText(barcode);
    picker.BitBtn_SearchClick();
    picker.exec();
}

void Tform_items::addPicture() {
    const auto file = context().prompts().openFileName(QStringLiteral("添加图片"),
                                                       QStringLiteral("所有图片类型(*.bmp *.jpg *.jpeg)"));
    if (!file)
        return;
    const QImage picture(*file);
    if (picture.isNull()) {
        context().prompts().message(QStringLiteral("无法读取此图片文件。"));
        return;
    }
    // Stretched to the size the page shows it at, as it is stored.
    ItemEditorPage* p = TabSheet_Add;
    p->setPicture(picture.scaled(p->Image1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Tform_items::deletePicture() {
    if (context().prompts().question(QStringLiteral("删除图片 ？"), QStringLiteral("确认")))
        TabSheet_Add->setPicture(QImage());
}
