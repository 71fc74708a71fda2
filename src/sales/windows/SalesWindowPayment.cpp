/*
 * Answers the payment window's PaymentSale calls by passing them to the sales form's engine,
 * boxes, labels and menu items. It keeps nothing but a reference to the form, so the posting mark
 * set here is the same one the form reads before it clears or closes the sale.
 */
#include "sales/windows/SalesWindowPayment.h"

#include "core/app/AppContext.h"
#include "sales/windows/Tform_sales.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

SaleEngine& SalesWindowPayment::engine() {
    return f.engine();
}

QString SalesWindowPayment::paymentCaption() const {
    return QStringLiteral("结账 - ( ") + f.Label_Cashier_ID->text().trimmed() +
           f.Edit_Cashier_ID->text().trimmed() + QStringLiteral(" )");
}

bool SalesWindowPayment::hasShippingInformation() const {
    return !f.Label_Shipping_Information->text().trimmed().isEmpty();
}

// The search runs through the form's own card box and button; the box is read afterwards, so the
// caller gets whatever the search left in it.
QString SalesWindowPayment::findMember(const QString& card) {
    f.findMember(card);
    return f.Edit_Card_Id->text();
}

const PostingMark& SalesWindowPayment::pendingPosting() const {
    return f.Pending_Posting;
}

void SalesWindowPayment::setPendingPosting(const PostingMark& posting) {
    f.Pending_Posting = posting;
}

// The mark is replaced before the clear button is clicked, because clearing reads it to decide
// whether the cashier must be asked.
void SalesWindowPayment::salePosted(const PaidSale& paid) {
    f.Pending_Posting = PostingMark();
    f.Edit_Receipt_Id->setText(QString::number(paid.receiptNumber));
    f.Edit_Ying_Fu->setText(paid.due.toString(2));
    f.Edit_Shi_Shou->setText(paid.received.toString(2));
    f.Edit_Zhao_Ling->setText(paid.change.toString(2));
    if (!f.context().settings().Keep_Sales_List) {
        f.BitBtn_Empty_Items->click();
        return;
    }
    // The paid sale stays on screen, locked: a disabled grid is the sign for every window that
    // appends lines.
    f.engine().setLocked(true);
    // Datasource_SalesDataChange later sets the grid from the engine's lock, so lock and grid have
    // to change together here.
    f.DBGrid_Sales->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.DateEdit1, f.Edit_Promo_Code, f.ComboBox_Salesman, f.Edit_Receipt_Id, f.Edit_Cashier_ID,
             f.Edit_Cashier, f.Edit_Card_Id, f.GroupBox_Member_Info, f.GroupBox_Ship_Info,
             f.ComboBox_Price_Type, f.Edit_Quantity, f.Edit_Subtotal, f.Edit_Discount_Rate, f.Edit_Discount,
             f.Edit_Point, f.Edit_Shipping, f.Edit_Tax_Rate, f.Edit_Tax, f.Edit_Total})
        w->setEnabled(false);
}

void SalesWindowPayment::deleteShippingInformation() {
    if (QAction* item = f.menuItem(QStringLiteral("MenuItem_Delete_Shipping_Information")))
        item->trigger();
}

QWidget* SalesWindowPayment::saleWindow() {
    return &f;
}
