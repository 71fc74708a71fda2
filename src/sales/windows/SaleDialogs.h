#pragma once

#include "sales/windows/SaleDocument.h"

#include <QString>

#include <functional>

class AppContext;
class QWidget;

// The sale-line editor (form_edit_sales_item) over the open sale's current line.
class SaleLineEditor : public SaleDialog {
public:
    // Which input has the focus when the editor is shown: the command that opened it.
    enum class Focus { Quantity, Price, Amount, DiscountRate, Discount, Salesman };
    // Fills the five inputs, the list price and the salesman from the sale's current line
    // (after setTarget).
    virtual void editCurrentLine(Focus focus) = 0;
};
Q_DECLARE_INTERFACE(SaleLineEditor, "shoppos.SaleLineEditor")

// The member picker (form_select_member).
class MemberPicker : public SaleDialog {
public:
    // Edit_Search_Text := text, then BitBtn_Search: a blank text chooses the current member.
    virtual void search(const QString& text) = 0;
};
Q_DECLARE_INTERFACE(MemberPicker, "shoppos.MemberPicker")

// The quick member dialog (form_add_member): a new member, or the member at the sale.
class QuickMemberDialog : public SaleDialog {
public:
    virtual void startAdd() = 0;
    // Nothing to edit unless a member is at the sale.
    virtual void startEdit() = 0;
};
Q_DECLARE_INTERFACE(QuickMemberDialog, "shoppos.QuickMemberDialog")

// The shipping dialog (form_shipping_information).
class ShippingDialog : public SaleDialog {
public:
    // A new delivery: the address of the member at the sale, today, the sale's shipping charge.
    virtual void startNew() = 0;
    // The delivery recorded in the station's shipping file (the shipping menu's edit command).
    virtual void startFromFile() = 0;
};
Q_DECLARE_INTERFACE(ShippingDialog, "shoppos.ShippingDialog")

// Opening the sale dialogs that later subsystems register (the item picker, the line editor,
// the salesman, member and member card pickers, the quick member and shipping dialogs).
namespace SaleDialogs {

// Creates the dialog registered under `name`, hands it the sale, runs `prepare` on it and
// shows it modally. Nothing when one is open already or none is registered; true when shown.
bool Open(SaleDocument& sale, AppContext& context, const QString& name,
          const std::function<void(QWidget*)>& prepare = {});

// The line editor on the sale's current line (BitBtn_Edit_ItemsClick and the line edit
// commands): nothing on a paid sale, an empty sale or while an editor is open. `caption`
// replaces the design caption when not empty ("编辑商品").
bool Open_Line_Editor(SaleDocument& sale, AppContext& context, SaleLineEditor::Focus focus,
                      const QString& caption = QStringLiteral("编辑商品"));

// The member picker; with `runSearch` it runs the search for `search` before it is shown: the
// look-up's several matches, and a blank text that chooses the current member at once.
bool Open_Member_Picker(SaleDocument& sale, AppContext& context, const QString& search = QString(),
                        bool runSearch = false);

}  // namespace SaleDialogs
