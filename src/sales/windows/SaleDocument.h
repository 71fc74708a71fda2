#pragma once

#include "core/db/PostingMark.h"
#include "sales/engine/HeldOrder.h"
#include "sales/engine/LineCommands.h"
#include "sales/engine/ReceiptOwner.h"
#include "sales/engine/SaleLine.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QtPlugin>

class QWidget;
class SaleEngine;

// The open sale of the sales window as the dialogs that work on it see it (the target
// "memdataset_sales"): its engine, and the new-sale command they run before adding lines to a
// paid sale that is kept on screen.
class SaleDocument {
public:
    virtual ~SaleDocument() = default;
    virtual SaleEngine& engine() = 0;
    // BitBtn_Empty_Items when the sale on screen is paid and locked; nothing otherwise.
    virtual void startNewSaleIfPaid() = 0;
    // The sales window itself (parent of the dialogs it opens).
    virtual QWidget* saleWindow() = 0;
    // Hands a member to the sale, the one way the member pickers, the card-swipe dialog and
    // the payment window's card do: the card number into Edit_Card_Id, then the member
    // look-up (BitBtn_Find_Member) with its password and questions.
    virtual void findMember(const QString& cardNumber) = 0;
    // The member of a receipt read for return handed to the sale as findMember does, found
    // by the receipt's card whatever its state: a member disabled since the sale still takes
    // back what the receipt's lines earned (its rate, prices and tax exemption not offered).
    virtual void findReceiptMember(const ReceiptOwner& member) = 0;

    // The barcode box (Edit_Barcode): its text (a scale label read by a picked item), and
    // emptied with the focus back in it when a dialog is done.
    virtual QString entryText() const = 0;
    virtual void clearEntry() = 0;
    // The salesman box (ComboBox_Salesman): its entries, and the code shown after the whole
    // sale's salesman was chosen.
    virtual QStringList salesmen() const = 0;
    virtual void showSalesman(const QString& code) = 0;
    // The delivery summary (Label_Shipping_Information); a summary that is not blank shows the
    // shipping popup button in place of the shipping button.
    virtual void setShippingSummary(const QString& summary) = 0;

    // Held orders (the held-order window). The open sale held under a name the cashier gives
    // (BitBtn_Hold_Order): true when its file was written and a new sale has started.
    virtual bool holdOpenSale() = 0;
    // A held order into the sale: a paid sale kept on screen is cleared first, the price type
    // set as held, the lines appended as they are, each through the sale's checks; then the
    // boxes come back as held and the member of the lines is looked up again without the
    // questions that would price the lines again; the posting of the held sale whose outcome was
    // unknown (its receipt number and token) becomes the sale's. The lines the checks refused
    // (they stay in the held order); none when every line came in.
    virtual QVector<SaleLine> recallHeldLines(const QVector<SaleLine>& lines, const HeldSale& sale) = 0;
    // The posting of the open sale while a payment's outcome is unknown; mayBeStored false: none.
    virtual const PostingMark& pendingPosting() const = 0;
};

// A dialog registered in the WindowRegistry that works on a sale (the item picker
// form_select_item, the salesman picker form_select_salesman): its widget also implements
// this interface, and the sales window hands it the sale before showing it modally.
class SaleDialog {
public:
    virtual ~SaleDialog() = default;
    virtual void setTarget(SaleDocument& sale) = 0;
};
Q_DECLARE_INTERFACE(SaleDialog, "shoppos.SaleDialog")

// The item picker. The sales window opens it when several items match the entered text (the
// search run with that text), on the space key (no search) and on a double click in the
// barcode box (the search run with an empty text). Without one registered, several matches
// are reported with their number and nothing is added.
class ItemPicker : public SaleDialog {
public:
    // Edit_Search_Text := text, then BitBtn_Search (an empty text lists every item).
    virtual void search(const QString& text) = 0;
};
Q_DECLARE_INTERFACE(ItemPicker, "shoppos.ItemPicker")

// The sale-line editor (form_edit_sales_item). The edit commands of a grid open it on the
// current line with one input focused; the salesman command with the salesman list focused.
// On OK it changes the request's row of the target's line table and recomputes it.
class SaleLineEditor : public SaleDialog {
public:
    virtual void setRequest(const LineEditRequest& request) = 0;
};
Q_DECLARE_INTERFACE(SaleLineEditor, "shoppos.SaleLineEditor")

// The member picker (form_select_member): opened when several members match the card box
// (with that text searched), by the space key in the empty card box, by a double click in it
// (the search run with an empty text) and by the select button (no search). The chosen member
// goes to the sale through SaleDocument::findMember.
class MemberPicker : public SaleDialog {
public:
    // Edit_Search_Text := text, then BitBtn_Search.
    virtual void search(const QString& text) = 0;
};
Q_DECLARE_INTERFACE(MemberPicker, "shoppos.MemberPicker")

// The quick member dialog (form_add_member): a new member (新会员, F5), or the member at the
// sale to edit (编辑) given by its HUI_YUAN_BIAO row. The dialog saves the member itself.
class MemberEditor : public SaleDialog {
public:
    virtual void startAdd() = 0;
    virtual void startEdit(const QVariantMap& memberRow) = 0;
};
Q_DECLARE_INTERFACE(MemberEditor, "shoppos.MemberEditor")

// The shipping dialog (form_shipping_information).
class ShippingDialog : public SaleDialog {
public:
    // A new delivery: the address of the member at the sale, today, the sale's shipping charge.
    virtual void startNew() = 0;
    // The delivery recorded in the station's shipping file (the shipping menu's edit command).
    virtual void startFromFile() = 0;
};
Q_DECLARE_INTERFACE(ShippingDialog, "shoppos.ShippingDialog")

// The held-order window (form_unhold_order, caption 取单): the sales window's recall command
// (取单, F8) gives it the names of the held orders in the station's orders/ folder (files
// <name>.ord, read with Read_Held_Order) before showing it modally.
class HeldOrderPicker : public SaleDialog {
public:
    virtual void setOrderNames(const QStringList& names) = 0;
};
Q_DECLARE_INTERFACE(HeldOrderPicker, "shoppos.HeldOrderPicker")
