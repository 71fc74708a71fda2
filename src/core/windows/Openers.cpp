/*
 * Opens the program's windows by their registered names and prepares them for the task asked for.
 * Pages go through openEmbedded, which reuses a window that is already open, and dialogs go
 * through openDialog, which may block until the dialog closes. Each opener passes a small function
 * that fills in the window through its child controls, found by object name, so this code needs no
 * window classes. Because the lookup is by text, a renamed control is skipped silently instead of
 * failing to compile. openEmbedded checks the right it is given, while openers that use openDialog
 * make their own checks first.
 */
#include "core/windows/Openers.h"

#include "core/app/AppContext.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/InputHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QUrl>

namespace WindowPages {

void Show_Page(QWidget* window, const QString& tabSheet, const QString& pageControl) {
    auto* tabs = window->findChild<QTabWidget*>(pageControl);
    auto* page = window->findChild<QWidget*>(tabSheet);
    // indexOf gives -1 for a widget that is not a page of this tab widget, so a wrong or missing
    // name leaves the current page as it was.
    if (tabs && page && tabs->indexOf(page) >= 0)
        tabs->setCurrentWidget(page);
}

void Check(QWidget* window, const QString& button, bool on) {
    // setChecked raises toggled when the state changes but never clicked, so only handlers
    // connected to toggled react to this.
    if (auto* b = window->findChild<QAbstractButton*>(button))
        b->setChecked(on);
}

void Set_Text(QWidget* window, const QString& control, const QString& text) {
    if (auto* w = window->findChild<QWidget*>(control)) {
        // A combo box has no "text" property, and setProperty would only attach a dynamic one that
        // shows nowhere, so combos need their own call. Other controls are written through the
        // property, which spares a cast for each type.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentText(text);
        else
            w->setProperty("text", text);
    }
}

void Set_Item_Index(QWidget* window, const QString& combo, int index) {
    if (auto* c = window->findChild<QComboBox*>(combo))
        c->setCurrentIndex(index);
}

void Focus_If_Possible(QWidget* window, const QString& control) {
    // isVisible is true only once the control and its parents are shown, so calling this before
    // the window's show() does nothing.
    if (auto* w = window->findChild<QWidget*>(control); w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

}  // namespace WindowPages

using namespace WindowPages;

namespace {

const QString Money_Zero = QStringLiteral("0.00");

// Hide the tabs, switch the add mode on and show one page: the common page steps.
auto listOrAdd(const QString& page, bool modeAdd = true) {
    // The page name is captured by value because the function runs after listOrAdd has returned.
    // The second argument is ignored, so these steps run for a reopened window as well as a new
    // one. Show_Page comes last, so the requested page has the final say over anything the earlier
    // steps change.
    return [page, modeAdd](QWidget* w, bool) {
        InputHelpers::Hide_Tab_Sheets(w);
        if (modeAdd)
            Check(w, QStringLiteral("RadioButton_Tian_Jia"));
        Show_Page(w, page);
    };
}

}  // namespace

// Answers from the registry alone. Rights are not looked at, so true does not mean that the
// current user may open the window.
bool Openers::available(const QString& windowName) const {
    return m_context.windows().has(windowName);
}

// Null when none of the application's windows is active.
QWidget* Openers::dialogParent() const {
    return QApplication::activeWindow();
}

// Returns the window, or null when the right is refused or the registry creates nothing, so
// callers that go on to use it must test it. An empty `right` means no check at all. `steps` may
// be empty, and its second argument tells whether the window was just created.
QWidget* Openers::openEmbedded(const QString& name, const QString& right, const PageSteps& steps,
                               const QString& focusOnCreate) {
    if (!right.isEmpty() && !m_context.rights().Check_Right(right))
        return nullptr;
    WindowRegistry& registry = m_context.windows();
    // An open window is reused and its steps get false, which lets them keep what the user has
    // already entered. focusOnCreate is not applied on this path.
    if (QWidget* open = registry.find(name)) {
        if (steps)
            steps(open, false);
        // The host is optional: without one the window is simply shown on its own.
        if (registry.host())
            registry.host()->bringToFront(open);
        open->show();
        return open;
    }
    QWidget* created = registry.create(name, m_context);
    if (!created)
        return nullptr;
    // The page steps come before the window shows: a window that searches when it shows
    // (the record windows) searches for what the opener gave it.
    if (steps)
        steps(created, true);
    if (registry.host())
        registry.host()->embed(created);
    created->show();
    // This has to follow show(), because Focus_If_Possible passes over a control that is not yet
    // visible.
    if (!focusOnCreate.isEmpty())
        Focus_If_Possible(created, focusOnCreate);
    return created;
}

// Checks no rights, so an opener that needs one must ask before calling. `fields` fills the window
// in before it shows, which matters for a modal dialog because exec() does not return until the
// user is done.
void Openers::openDialog(const QString& name, const std::function<void(QWidget*)>& fields,
                         bool createAlways) {
    WindowRegistry& registry = m_context.windows();
    // Unless createAlways is set, a second request while the window is registered ends here, and
    // `fields` is not run on the open one.
    if (!createAlways && registry.find(name))
        return;
    // exec() runs its own event loop, in which the window can be deleted. The QPointer then turns
    // null, where a plain pointer would dangle.
    QPointer<QWidget> w = registry.create(name, m_context);
    if (!w)
        return;
    if (fields)
        fields(w);
    // Only a QDialog whose registered kind is not Modeless blocks the caller. Everything else is
    // shown and the call returns at once.
    if (auto* dialog = qobject_cast<QDialog*>(w.data());
        dialog && registry.kind(name) != WindowRegistry::Kind::Modeless) {
        dialog->exec();
        // exec() can return with the dialog merely hidden, so close() gives it its close event
        // too. A dialog marked WA_DeleteOnClose is already gone by now, and the test skips it.
        if (w)
            w->close();
    } else {
        w->show();
    }
}

// Tells the user why when the answer is false, so callers just stop and add no message of their
// own.
bool Openers::databaseHost() {
    if (m_context.db().Database_Is_Local())
        return true;
    m_context.prompts().message(QStringLiteral("请在服务器端执行此功能。"));
    return false;
}

// Needs no right. The page is chosen on each call, so asking for home while the help page is up
// switches the same window back.
void Openers::Open_Home_Window() {
    openEmbedded(QStringLiteral("form_home"), QString(),
                 [](QWidget* w, bool) { Show_Page(w, QStringLiteral("TabSheet_Nav")); });
}

void Openers::Open_Home_Help() {
    openEmbedded(QStringLiteral("form_home"), QString(),
                 [](QWidget* w, bool) { Show_Page(w, QStringLiteral("TabSheet_Help")); });
}

// The add and list openers share one window, form_items, and differ in the page they show. The
// barcode edit gets the focus only when the window is created, so reopening does not pull the
// cursor away.
void Openers::Open_Items_Add() {
    openEmbedded(QStringLiteral("form_items"), QStringLiteral("Q_SHANG_PIN_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_Add")), QStringLiteral("Edit_Tiao_Ma"));
}

void Openers::Open_Items_Window() {
    openEmbedded(QStringLiteral("form_items"), QStringLiteral("Q_SHANG_PIN_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

void Openers::Open_Taxes_Add() {
    openEmbedded(
        QStringLiteral("form_taxes"), QStringLiteral("Q_SHUI_LV_GUAN_LI"),
        [](QWidget* w, bool) {
            // listOrAdd is not used because this window's mode sits in CheckBox_Edit, which has to
            // be cleared, where listOrAdd switches a radio button on.
            InputHelpers::Hide_Tab_Sheets(w);
            Check(w, QStringLiteral("CheckBox_Edit"), false);
            Show_Page(w, QStringLiteral("TabSheet_Add"));
        },
        QStringLiteral("Edit_MING_CHENG"));
}

void Openers::Open_Taxes_Window() {
    openEmbedded(QStringLiteral("form_taxes"), QStringLiteral("Q_SHUI_LV_GUAN_LI"), [](QWidget* w, bool) {
        InputHelpers::Hide_Tab_Sheets(w);
        Check(w, QStringLiteral("CheckBox_Edit"), false);
        Show_Page(w, QStringLiteral("TabSheet_List"));
    });
}

void Openers::Open_Barcodes_Window() {
    openEmbedded(QStringLiteral("form_barcodes"), QString(), listOrAdd(QStringLiteral("TabSheet_List")));
}

// The false leaves out the step that checks RadioButton_Tian_Jia; hiding the tabs and showing the
// page stay.
void Openers::Open_Stock_Taking_Window() {
    openEmbedded(QStringLiteral("form_stock_taking"), QStringLiteral("Q_KU_CUN_PAN_DIAN"),
                 listOrAdd(QStringLiteral("TabSheet_Add"), false), QStringLiteral("Edit_Enter"));
}

void Openers::Open_Inventory_Change_Window() {
    openEmbedded(QStringLiteral("form_inventory_change"), QStringLiteral("Q_KU_CUN_YI_DONG"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

// Purchases and returns share form_orders and its TabSheet_Add page; ComboBox_Mode tells them
// apart, 0 here and 1 in Open_Orders_Return. The index is set on each opening, so this also
// switches a window left in the other mode.
void Openers::Open_Orders_Purchase() {
    QWidget* w = openEmbedded(QStringLiteral("form_orders"), QStringLiteral("Q_JIN_HUO_GUAN_LI"),
                              [](QWidget* win, bool) {
                                  Set_Item_Index(win, QStringLiteral("ComboBox_Mode"), 0);
                                  InputHelpers::Hide_Tab_Sheets(win);
                                  Show_Page(win, QStringLiteral("TabSheet_Add"));
                              });
    if (!w)
        return;
    // Done here and not through focusOnCreate, so that the entry edit gets the focus on a reopened
    // window too.
    Focus_If_Possible(w, QStringLiteral("Edit_Enter"));
    // The visibility test works only after openEmbedded has shown the window. A combo that is
    // hidden or disabled keeps the person it has.
    if (auto* person = w->findChild<QComboBox*>(QStringLiteral("ComboBox_Person"));
        person && person->isVisible() && person->isEnabled())
        person->setCurrentText(m_context.session().Current_User_Code);
}

void Openers::Open_Orders_Return() {
    openEmbedded(QStringLiteral("form_orders"), QStringLiteral("Q_JIN_HUO_GUAN_LI"), [](QWidget* w, bool) {
        // Index 1 is the return counterpart of the 0 in Open_Orders_Purchase, and the right asked
        // for is the same.
        Set_Item_Index(w, QStringLiteral("ComboBox_Mode"), 1);
        InputHelpers::Hide_Tab_Sheets(w);
        Show_Page(w, QStringLiteral("TabSheet_Add"));
    });
}

void Openers::Open_Orders_Window() {
    // ComboBox_Mode is not touched here, so the list opens with whatever mode the window already
    // has.
    openEmbedded(QStringLiteral("form_orders"), QStringLiteral("Q_JIN_HUO_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List"), false));
}

void Openers::Open_Suppliers_Add() {
    openEmbedded(QStringLiteral("form_suppliers"), QStringLiteral("Q_GONG_YING_SHANG_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_Add")), QStringLiteral("Edit_MING_CHENG"));
}

void Openers::Open_Suppliers_Window() {
    openEmbedded(QStringLiteral("form_suppliers"), QStringLiteral("Q_GONG_YING_SHANG_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

namespace {
// A members page; `zeroOnCreate` are the amount inputs set to zero when the window is new.
auto membersPage(const QString& page, QStringList zeroOnCreate, bool monthDay = false) {
    // Zeros and first entries are written only into a window just created. With
    // Open_Members_Charge, a new window gets "0.00" in four edits, while a window already open
    // only changes page and keeps the amounts typed there.
    return [page, zeroOnCreate, monthDay](QWidget* w, bool created) {
        if (created) {
            for (const QString& edit : zeroOnCreate)
                Set_Text(w, edit, Money_Zero);
            if (monthDay) {
                Set_Item_Index(w, QStringLiteral("ComboBox_YUE"), 0);
                Set_Item_Index(w, QStringLiteral("ComboBox_RI"), 0);
            }
        }
        // Builds the common steps and runs them at once, after the defaults are in. modeAdd keeps
        // its default, so the add mode is switched on as well.
        listOrAdd(page)(w, created);
    };
}
}  // namespace

void Openers::Open_Members_Add() {
    openEmbedded(QStringLiteral("form_members"), QStringLiteral("Q_HUI_YUAN_GUAN_LI"),
                 membersPage(QStringLiteral("TabSheet_TIAN_JIA_HUI_YUAN"),
                             {QStringLiteral("Edit_ZHE_KOU_LV"), QStringLiteral("Edit_JI_FEN_BI"),
                              QStringLiteral("Edit_JI_FEN"), QStringLiteral("Edit_JIN_E"),
                              QStringLiteral("Edit_CI_SHU")},
                             true),
                 QStringLiteral("Edit_KA_HAO"));
}

void Openers::Open_Members_Point_Exchange() {
    openEmbedded(
        QStringLiteral("form_members"), QStringLiteral("Q_HUI_YUAN_GUAN_LI"),
        membersPage(QStringLiteral("TabSheet_JI_FEN_DUI_HUAN"), {QStringLiteral("Edit_Dui_Huan_Ji_Fen")}),
        QStringLiteral("Edit_Dui_Huan_Ka_Hao"));
}

void Openers::Open_Members_Charge() {
    openEmbedded(QStringLiteral("form_members"), QStringLiteral("Q_HUI_YUAN_GUAN_LI"),
                 membersPage(QStringLiteral("TabSheet_CHONG_ZHI_JIAO_FEI"),
                             {QStringLiteral("Edit_Jiao_Fei_Jin_E"), QStringLiteral("Edit_Zeng_Song_Jin_E"),
                              QStringLiteral("Edit_Jiao_Fei_Jin_E1"), QStringLiteral("Edit_Ke_Yong_Ci_Shu")}),
                 QStringLiteral("Edit_Chong_Zhi_Ka_Hao"));
}

void Openers::Open_Members_Change_Card() {
    openEmbedded(QStringLiteral("form_members"), QStringLiteral("Q_HUI_YUAN_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_HUI_YUAN_HUAN_KA")), QStringLiteral("Edit_YUAN_KA_HAO"));
}

void Openers::Open_Members_Window() {
    openEmbedded(QStringLiteral("form_members"), QStringLiteral("Q_HUI_YUAN_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_HUI_YUAN_LIE_BIAO")));
}

void Openers::Open_Gift_Cards_Add() {
    openEmbedded(QStringLiteral("form_gift_cards"), QStringLiteral("Q_LI_PIN_KA_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_Add")), QStringLiteral("Edit_KA_HAO"));
}

void Openers::Open_Gift_Cards_Window() {
    openEmbedded(QStringLiteral("form_gift_cards"), QStringLiteral("Q_LI_PIN_KA_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

void Openers::Open_Promo_Codes_Add() {
    openEmbedded(QStringLiteral("form_promo_codes"), QStringLiteral("Q_YOU_HUI_MA_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_Add")), QStringLiteral("Edit_MING_CHENG"));
}

void Openers::Open_Promo_Codes_Window() {
    openEmbedded(QStringLiteral("form_promo_codes"), QStringLiteral("Q_YOU_HUI_MA_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

void Openers::Open_Debts_Window() {
    // The empty steps are skipped by openEmbedded, so the window appears just as it sets itself
    // up.
    openEmbedded(QStringLiteral("Form_debts"), QStringLiteral("Q_YING_SHOU_GUAN_LI"), {});
}

void Openers::Open_Employees_Add() {
    openEmbedded(QStringLiteral("form_employees"), QStringLiteral("Q_YUAN_GONG_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_Add")), QStringLiteral("Edit_DAI_MA"));
}

void Openers::Open_Employees_Window() {
    openEmbedded(QStringLiteral("form_employees"), QStringLiteral("Q_YUAN_GONG_GUAN_LI"),
                 listOrAdd(QStringLiteral("TabSheet_List")));
}

void Openers::Open_Sales_Window() {
    openEmbedded(QStringLiteral("form_sales"), QStringLiteral("Q_XIAO_SHOU_KAI_DAN"), {});
}

void Openers::Open_Return_Exchange() {
    // Uses the same window as Open_Sales_Window but asks for a different right, so holding only
    // the sales right does not let a user in this way.
    QWidget* sales = openEmbedded(QStringLiteral("form_sales"), QStringLiteral("Q_TUI_HUO_HUAN_HUO"), {});
    // When the item window is already open, the button is not clicked again; the sales window has
    // still been brought up.
    if (!sales || m_context.windows().find(QStringLiteral("form_return_exchange_item")))
        return;
    if (auto* button = sales->findChild<QAbstractButton*>(QStringLiteral("BitBtn_Return_Exchange_Items")))
        button->click();
}

void Openers::Open_End_Of_Day_Window() {
    openEmbedded(QStringLiteral("form_end_of_day"), QStringLiteral("Q_MEI_RI_MING_XI"), {});
}

void Openers::Open_Reports_Window(int page) {
    // The order is the contract with callers, who pass a position: 0 is the top sale items and 4
    // the profits. Inserting a name in the middle would shift the pages after it.
    static const QStringList pages = {
        QStringLiteral("TabSheet_Top_Sale_Items"), QStringLiteral("TabSheet_Top_Return_Items"),
        QStringLiteral("TabSheet_Top_Members"),    QStringLiteral("TabSheet_Top_Employees"),
        QStringLiteral("TabSheet_Profits"),        QStringLiteral("TabSheet_incomes"),
        QStringLiteral("TabSheet_inventorys")};
    openEmbedded(QStringLiteral("form_reports"), QStringLiteral("Q_CHONG_JI_CHA_XUN"),
                 [page](QWidget* w, bool) {
                     InputHelpers::Hide_Tab_Sheets(w);
                     // A number outside the list, such as -1 or 7, still opens the window but
                     // leaves its current page alone. Without the test, at() would be called out
                     // of range.
                     if (page >= 0 && page < pages.size())
                         Show_Page(w, pages.at(page));
                 });
}

void Openers::Open_Setups_Window(int page) {
    // Callers choose by position here too, from 0 for the company page to 4 for the tax page.
    static const QStringList pages = {QStringLiteral("TabSheet_Company"), QStringLiteral("TabSheet_Hardware"),
                                      QStringLiteral("TabSheet_Receipt"), QStringLiteral("TabSheet_Cashier"),
                                      QStringLiteral("TabSheet_Tax")};
    openEmbedded(QStringLiteral("form_setups"), QStringLiteral("Q_XI_TONG_SHE_ZHI"),
                 [page](QWidget* w, bool created) {
                     // The title is set once, on creation; the page is chosen again on each
                     // opening.
                     if (created)
                         w->setWindowTitle(QStringLiteral("系统设置"));
                     InputHelpers::Hide_Tab_Sheets(w);
                     if (page >= 0 && page < pages.size())
                         Show_Page(w, pages.at(page));
                 });
}

void Openers::Open_Handovers_Window() {
    openEmbedded(QStringLiteral("form_handovers"), QStringLiteral("Q_JIAO_BAN_GUAN_LI"), {});
}

void Openers::Open_Supplier_Records(const QString& barcode, const QString& supplier) {
    openEmbedded(QStringLiteral("form_supplier_records"), QString(), [=](QWidget* w, bool created) {
        // A records window that is already open comes to the front with its own search untouched;
        // the arguments serve a new window only.
        if (!created)
            return;
        // A blank argument is not written, so the combo keeps the value the window gave it. The
        // text goes in before show(), in time for a window that searches when it shows.
        if (!barcode.trimmed().isEmpty())
            Set_Text(w, QStringLiteral("ComboBox_Barcode"), barcode);
        if (!supplier.trimmed().isEmpty())
            Set_Text(w, QStringLiteral("ComboBox_Supplier"), supplier);
    });
}

void Openers::Open_Employee_Records(const QString& barcode, const QString& employee) {
    // The lambda copies the strings, so it does not depend on the caller's arguments. A blank
    // barcode or employee leaves its combo as it was.
    openEmbedded(QStringLiteral("form_employee_records"), QString(), [=](QWidget* w, bool created) {
        if (!created)
            return;
        if (!barcode.trimmed().isEmpty())
            Set_Text(w, QStringLiteral("ComboBox_Barcode"), barcode);
        if (!employee.trimmed().isEmpty())
            Set_Text(w, QStringLiteral("ComboBox_Employee"), employee);
    });
}

void Openers::Open_Item_Records(const QString& barcode, const QString& itemSize, const QString& unit) {
    openEmbedded(QStringLiteral("form_item_records"), QString(), [=](QWidget* w, bool created) {
        if (!created)
            return;
        // All three are written even when empty, unlike in Open_Supplier_Records, so an empty size
        // or unit clears its edit.
        Set_Text(w, QStringLiteral("Edit_Barcode"), barcode);
        Set_Text(w, QStringLiteral("Edit_GUI_GE"), itemSize);
        Set_Text(w, QStringLiteral("Edit_DAN_WEI"), unit);
    });
}

void Openers::Open_Member_Records(const QString& cardNumber) {
    openEmbedded(QStringLiteral("form_member_records"), QString(), [=](QWidget* w, bool created) {
        // The card number reaches a new window only; one already open keeps the card it shows.
        if (created)
            Set_Text(w, QStringLiteral("Edit_Card_Id"), cardNumber);
    });
}

void Openers::Open_Member_Payment(const QString& cardNumber) {
    openEmbedded(QStringLiteral("form_member_payment"), QString(), [=](QWidget* w, bool created) {
        if (created)
            Set_Text(w, QStringLiteral("Edit_Card_Id"), cardNumber);
    });
}

void Openers::Open_SQL_Search() {
    // The password is asked for only when isAdminCode says no, and a refusal ends the call.
    // openEmbedded then gets an empty right because the decision is already made.
    if (!m_context.rights().isAdminCode() && !m_context.rights().Confirm_Admin_Password())
        return;
    openEmbedded(QStringLiteral("form_sql_search"), QString(), {});
}

void Openers::Open_Properties_Window(const QString& column) {
    // Checked here because openDialog knows nothing of rights.
    if (!m_context.rights().Check_Right(QStringLiteral("Q_SHU_XING_GUAN_LI")))
        return;
    // `column` travels as the text of Edit_Mode, set before the dialog runs, so the window can
    // read it from its own control.
    openDialog(QStringLiteral("form_properties"),
               [column](QWidget* w) { Set_Text(w, QStringLiteral("Edit_Mode"), column); });
}

void Openers::Open_Hand_Over_Window() {
    if (m_context.rights().Check_Right(QStringLiteral("Q_SHOU_YIN_JIAO_BAN")))
        openDialog(QStringLiteral("form_hand_over"));
}

void Openers::Open_No_Barcode_Sales() {
    openDialog(QStringLiteral("form_no_barcode_sales"),
               [](QWidget* w) { w->setWindowTitle(QStringLiteral("无码销售")); });
}

void Openers::Open_Backup_Window() {
    // The machine is tested before the right, so on a workstation the user gets the message about
    // the server and the right is never asked for.
    if (databaseHost() && m_context.rights().Check_Right(QStringLiteral("Q_SHU_JU_BEI_FEN")))
        openDialog(QStringLiteral("form_backup"));
}

void Openers::Open_Restore_Window() {
    if (!databaseHost())
        return;
    // Restoring takes an administrator, not a right that can be checked by name as the backup
    // openers do. Is_Administrator is followed by a message here so that the refusal is explained.
    if (!m_context.rights().Is_Administrator()) {
        m_context.prompts().message(Rights::Not_Admin_Text);
        return;
    }
    // The window lists the backups itself, with the files they stand for.
    openDialog(QStringLiteral("form_restore"));
}

void Openers::Open_Initialize_Window() {
    if (!m_context.rights().Is_Administrator()) {
        m_context.prompts().message(Rights::Not_Admin_Text);
        return;
    }
    openDialog(QStringLiteral("form_initialize"));
}

void Openers::Open_Auto_Backup_Settings() {
    if (databaseHost() && m_context.rights().Check_Right(QStringLiteral("Q_SHU_JU_BEI_FEN")))
        openDialog(QStringLiteral("form_auto_backup_set"));
}

// Edit1 carries the kind into the window. If a filter window is already registered, openDialog
// returns early and its kind stays.
void Openers::Open_Filter_Window(const QString& kind) {
    openDialog(QStringLiteral("form_filter"),
               [kind](QWidget* w) { Set_Text(w, QStringLiteral("Edit1"), kind); });
}

void Openers::Open_Print_Receipt_Window(const QString& receiptNumber) {
    openDialog(QStringLiteral("form_print_receipt"),
               [receiptNumber](QWidget* w) { Set_Text(w, QStringLiteral("Edit1"), receiptNumber); });
}

void Openers::Open_Birthday_Remind(const QString& datasetName) {
    openDialog(
        QStringLiteral("form_birthday_remind"),
        [datasetName](QWidget* w) { Set_Text(w, QStringLiteral("Edit1"), datasetName); }, true);
}

void Openers::Open_About_Window() {
    openDialog(QStringLiteral("form_about"));
}

void Openers::Open_Help() {
    const QString file = m_context.paths().path(QStringLiteral("HELP.CHM"));
    // Both a missing file and a system that cannot open it lead to the one message below.
    // fromLocalFile builds a proper file URL from the path, where parsing it as a plain URL could
    // misread a drive letter or a "#".
    if (QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    m_context.prompts().message(QStringLiteral("找不到帮助文件。"), QStringLiteral("提示"));
}

void Openers::Run_Update() {
    if (!m_context.rights().Check_Right(QStringLiteral("Q_RUAN_JIAN_SHENG_JI")))
        return;
    const QString program = m_context.paths().path(QStringLiteral("update"));
    // startDetached lets the updater go on running after this program exits. It returns false when
    // the process cannot be started, which falls through to the message.
    if (QFileInfo(program).isExecutable() && QProcess::startDetached(program, {}))
        return;
    m_context.prompts().message(QStringLiteral("找不到升级程序。"), QStringLiteral("提示"));
}

void Openers::Open_Web_Site() {
    // Success means only that the system accepted the address, not that the page loaded. On
    // failure the message includes the address, so the user can still type it in.
    if (!QDesktopServices::openUrl(QUrl(ProductTexts::Vendor_Web_Site)))
        m_context.prompts().message(QStringLiteral("无法打开网页：") + ProductTexts::Vendor_Web_Site,
                                    QStringLiteral("提示"));
}
