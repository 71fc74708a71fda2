#pragma once

#include <QString>
#include <QStringList>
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

    // The barcode box (Edit_Barcode): its text (a scale label read by a picked item), and
    // emptied with the focus back in it when a dialog is done.
    virtual QString entryText() const = 0;
    virtual void clearEntry() = 0;
    // The salesman box (ComboBox_Salesman): its entries, and the code shown after the whole
    // sale's salesman was chosen.
    virtual QStringList salesmen() const = 0;
    virtual void showSalesman(const QString& code) = 0;
    // Edit_Card_Id := the card number, then the member look-up (BitBtn_Find_Member).
    virtual void findMember(const QString& cardNumber) = 0;
    // The delivery summary (Label_Shipping_Information); a summary that is not blank shows the
    // shipping popup button in place of the shipping button.
    virtual void setShippingSummary(const QString& summary) = 0;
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
