/*
 * Ties the salesman box and several sales window buttons to the dialogs they open. Most go by
 * registered name through the form's openSaleDialog, with an optional step that prepares the
 * dialog; the manual line goes through Openers. The grid's enabled state or a user right decides
 * beforehand whether some of them open at all.
 */
#include "sales/windows/SaleDialogCommands.h"

#include "core/app/AppContext.h"
#include "core/windows/Openers.h"
#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// A double click in the salesman box opens the salesman picker.
class SalesmanBoxClicks : public QObject {
public:
    explicit SalesmanBoxClicks(Tform_sales& form) : QObject(&form), f(form) {
        if (QLineEdit* edit = f.ComboBox_Salesman->lineEdit())
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        // True keeps the double click from the edit, which would otherwise select the word under
        // the mouse.
        f.openSaleDialog(QStringLiteral("form_select_salesman"));
        return true;
    }

private:
    Tform_sales& f;
};

}  // namespace

// Meant to run once per window: a second call would connect each button again and add another
// click filter. The filter object is a child of the form and is freed with it.
void Bind_Sale_Dialog_Commands(Tform_sales& f) {
    new SalesmanBoxClicks(f);
    // QComboBox emits activated for a user's choice only, so setting the box from code does not
    // open the picker.
    QObject::connect(f.ComboBox_Salesman, &QComboBox::activated, &f,
                     [&f] { f.openSaleDialog(QStringLiteral("form_select_salesman")); });
    QObject::connect(f.BitBtn_No_Barcode_Sales, &QPushButton::clicked, &f, [&f] {
        if (f.DBGrid_Sales->isEnabled())
            Openers(f.context()).Open_No_Barcode_Sales();
    });
    QObject::connect(f.BitBtn_Return_Exchange_Items, &QPushButton::clicked, &f, [&f] {
        if (!f.context().rights().Check_Right(QStringLiteral("Q_TUI_HUO_HUAN_HUO")))
            return;
        f.openSaleDialog(QStringLiteral("form_return_exchange_item"),
                         [](QWidget* dialog) { dialog->setWindowTitle(QStringLiteral("退货换货")); });
    });
    QObject::connect(f.BitBtn_Shipping_Items, &QPushButton::clicked, &f, [&f] {
        if (!f.DBGrid_Sales->isEnabled())
            return;
        f.openSaleDialog(QStringLiteral("form_shipping_information"), [](QWidget* dialog) {
            dialog->setWindowTitle(QStringLiteral("送货信息"));
            if (auto* shipping = qobject_cast<ShippingDialog*>(dialog))
                shipping->startNew();
        });
    });
}
