// The sales window's keys: the window's key preview (function keys and the rest of the key
// table), the sales grid's keys, and the shortcut-key list beside the grid.
#include "core/app/AppContext.h"
#include "core/app/PendingScans.h"
#include "core/windows/Openers.h"
#include "sales/engine/SalesStation.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

namespace {

// The grid's keys, by the character they type: the line command each runs. Minus and plus
// count from the numeric pad or with Shift ("_", "+"); the plain "-" and "=" do nothing.
const char* gridCommand(const QKeyEvent* e) {
    const QString t = e->text();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (t == u"~")
        return "MenuItem_Edit_Price";
    if (t == u"/" || t == u"?" || t == u"\\" || t == u"|")
        return "MenuItem_Edit_Discount_Rate";
    if (t == u"$")
        return "MenuItem_Edit_Amount";
    if (t == u">" || t == u"<")
        return "MenuItem_Edit_Discount";
    if (t == u"*")
        return "MenuItem_Edit_Quantity";
    if (t == u"_" || (t == u"-" && keypad))
        return "MenuItem_Quantity_Reduce";
    if (t == u"+")
        return "MenuItem_Quantity_Add";
    return nullptr;
}

}  // namespace

// A visible button is clicked by its key, also when it is disabled, as the command would run.
void Tform_sales::clickIfVisible(QPushButton* button) {
    if (!button->isHidden())
        emit button->clicked(false);
}

bool Tform_sales::eventFilter(QObject* watched, QEvent* event) {
    // Alt+S opens the salesman picker: the salesman label's mnemonic must not take it.
    KeyPreview::claimShortcut(this, watched, event, [](const QKeyEvent* key) {
        return key->key() == Qt::Key_S && (key->modifiers() & Qt::AltModifier);
    });
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keys.filter(
            watched, event,
            [this](QKeyEvent* key, QWidget* control) {
                if (QApplication::activeModalWidget() || (control != this && !isAncestorOf(control)))
                    return false;
                return previewKey(key, control);
            },
            this);
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    switch (event->type()) {
        case QEvent::Enter:
            if (w == Memo_Keys)
                showHelp(QStringLiteral("此处显示销售快捷键列表。Alt+H隐藏/显示本快捷键列表。"));
            else if (w == Panel_Company_Name)
                showHelp(QStringLiteral("双击此处修改店铺标题。鼠标右键单击修改字体、字体颜色、背景。"));
            return false;
        case QEvent::Leave:
            if (w == Memo_Keys || w == Panel_Company_Name)
                restoreHint();
            return false;
        case QEvent::MouseButtonDblClick:
            if (w == Panel_Company_Name) {
                menuItem(QStringLiteral("MenuItem_Company_Name"))->trigger();
                return true;
            }
            return false;
        case QEvent::Resize:
            // The lines area changes with the order panel too (a figure box that grew).
            if (w == DBGrid_Sales->viewport())
                Layout_Sales_Grid_Columns();
            // The scans that wait take the entry bar's room as it is now.
            if (w == Panel_Barcode && !m_pendingScans->isEmpty())
                showPendingScans();
            return false;
        default:
            return false;
    }
}

// A key press, seen once before the control it was typed into: the window's key table, then
// the keys of the grid and of the key list.
bool Tform_sales::previewKey(QKeyEvent* key, QWidget* control) {
    if (FormKeyDown(key))
        return true;
    if (control == DBGrid_Sales) {
        if (key->key() == Qt::Key_Delete) {
            BitBtn_Delete_Item->click();
            return true;
        }
        if (const char* item = gridCommand(key)) {
            menuItem(QString::fromLatin1(item))->trigger();
            return true;
        }
    }
    if (control == Memo_Keys && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        Edit_Barcode->setFocus();
        return true;
    }
    return false;
}

// The window's key table; every row runs in turn (a key is not used up), except that Esc stops
// after clearing a box and Alt+S is used up.
bool Tform_sales::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Alt+S is used up: a window system gives it the text "s", which would go on into the box
    // that has the focus again (the barcode box) and spoil the next scan.
    if ((mods & Qt::AltModifier) && key == Qt::Key_S) {
        if (ComboBox_Salesman->isEnabled())
            ComboBox_Salesman->setFocus();
        if (isEnabled() && openSaleDialog(QStringLiteral("form_select_salesman")))
            Edit_Barcode->setFocus();
        return true;
    }
    if (key == Qt::Key_End)
        clickIfVisible(BitBtn_Payment);
    if (key == Qt::Key_Insert)
        clickIfVisible(BitBtn_Edit_Items);
    if (key == Qt::Key_F2 && !Edit_Card_Id->isHidden()) {
        if (!Edit_Barcode->text().trimmed().isEmpty()) {
            Edit_Card_Id->setText(Edit_Barcode->text());
            Edit_Barcode->clear();
        }
        Edit_Card_Id->setFocus();
        if (!Edit_Card_Id->text().trimmed().isEmpty())
            clickIfVisible(BitBtn_Find_Member);
    }
    const std::pair<int, QPushButton*> buttons[] = {
        {Qt::Key_F3, BitBtn_Shipping_Items},
        {Qt::Key_F4, BitBtn_Empty_Items},
        {Qt::Key_F5, BitBtn_New_Members},
        {Qt::Key_F6, BitBtn_No_Barcode_Sales},
        {Qt::Key_F7, BitBtn_Hold_Order},
        {Qt::Key_F8, BitBtn_Unhold_Order},
        {Qt::Key_F9, BitBtn_Return_Exchange_Items},
        {Qt::Key_F10, BitBtn_Open_Cash_Drawer},
        {Qt::Key_F11, BitBtn_Relogin},
        {Qt::Key_F12, BitBtn_Lock_System},
    };
    for (const auto& [k, button] : buttons) {
        if (key == k)
            clickIfVisible(button);
    }
    if (key == Qt::Key_F1 && !Edit_Barcode->isHidden() && Edit_Barcode->isEnabled())
        Edit_Barcode->setFocus();
    if (key == Qt::Key_Home)
        Openers(m_context).Open_Home_Window();
    if (key == Qt::Key_PageUp && !BitBtn_Show_Receipt->isHidden() && BitBtn_Show_Receipt->isEnabled())
        BitBtn_Show_Receipt->click();
    if (key == Qt::Key_PageDown)
        Openers(m_context).Open_Modify_Password();
    if (key == Qt::Key_Escape) {
        if (!Edit_Barcode->text().trimmed().isEmpty()) {
            Edit_Barcode->clear();
        } else if (!Edit_Card_Id->text().trimmed().isEmpty()) {
            // The member leaves (the card box's change puts back the price type and the rate,
            // passing the focus through the rate box); the barcode box keeps the focus, else
            // the next scan would be looked up as a member.
            Edit_Card_Id->clear();
            if (Edit_Barcode->isVisible() && Edit_Barcode->isEnabled())
                Edit_Barcode->setFocus();
        } else {
            close();
        }
        return true;
    }
    if (mods == Qt::AltModifier && key == Qt::Key_H)
        toggleKeyList(true);
    return false;
}

void Tform_sales::loadKeyList() {
    SalesStation station(m_context.db(), m_context.paths());
    if (const auto text = station.keyText())
        Memo_Keys->setPlainText(*text);
    m_keyListWidth = station.keyListWidth(qRound(width() * 0.15));
    Memo_Keys->setVisible(station.keyListShown());
    Splitter1->setSizes({qMax(0, Splitter1->width() - m_keyListWidth), m_keyListWidth});
    Memo_Keys->setReadOnly(true);
}

// Alt+H hides or shows the list with the splitter's handle; the menu command only the list.
void Tform_sales::toggleKeyList(bool withSplitter) {
    if (!Memo_Keys->isHidden())
        m_keyListWidth = Memo_Keys->width();
    Memo_Keys->setVisible(Memo_Keys->isHidden());
    if (!Memo_Keys->isHidden())
        Splitter1->setSizes({qMax(0, Splitter1->width() - m_keyListWidth), m_keyListWidth});
    if (withSplitter && Splitter1->handle(1))
        Splitter1->handle(1)->setVisible(!Memo_Keys->isHidden());
    Layout_Sales_Grid_Columns();
    if (withSplitter && !Memo_Keys->isHidden())
        Memo_Keys->setFocus();
    else
        Edit_Barcode->setFocus();
}

void Tform_sales::hideKeyList() {
    if (!Memo_Keys->isHidden())
        m_keyListWidth = Memo_Keys->width();
    Memo_Keys->hide();
    Layout_Sales_Grid_Columns();
    Edit_Barcode->setFocus();
}
