#include "sales/windows/PaymentController.h"

#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "sales/engine/SalePayment.h"
#include "sales/windows/LineEntryController.h"
#include "sales/windows/MemberBoxController.h"
#include "sales/windows/PaymentHandOver.h"
#include "sales/windows/SalesWindowPayment.h"
#include "sales/windows/Tform_sales.h"

#include <QLineEdit>
#include <QPushButton>

PaymentController::PaymentController(Tform_sales& form) : QObject(&form), f(form) {
    connect(f.BitBtn_Payment, &QPushButton::clicked, this, &PaymentController::BitBtn_PaymentClick);
}

void PaymentController::refuse(const QString& message) {
    f.context().prompts().message(message);
    f.Edit_Barcode->setFocus();
}

void PaymentController::BitBtn_PaymentClick() {
    // The scans that wait belong to this sale: entered first; one not entered stops the payment.
    if (!f.lineEntry().enterPendingScans())
        return;
    SaleEngine& engine = f.engine();
    if (const QString refusal = Payment_Refusal(engine); !refusal.isEmpty())
        return refuse(refusal);
    f.memberBox().dropPointsOfMemberlessReturns();
    if (!f.memberBox().keepsReceiptMember()) {
        f.Edit_Barcode->setFocus();
        return;
    }
    // The boxes read as their exits read them (the payment key does not leave the box).
    const std::optional<Money> shown = Read_Amount_Text(f.Edit_Total->text());
    if (!shown)
        return refuse(Payment_Messages::Unreadable_Total);
    const TotalReconciliation r =
        Reconcile_Sale_Total(engine, *shown, Read_Amount_Text(f.Edit_Shipping->text()).value_or(Money()));
    if (r.refused) {
        // The line's check told the cashier why; the lines do not give the total shown.
        f.Edit_Barcode->setFocus();
        return;
    }
    // With no line to take the difference, the payment window still takes the total shown.
    if (r.row < 0)
        engine.order().total = *shown;
    openPaymentWindow();
}

// The payment window in sale mode, modal; it stores the sale and tells this window what
// follows (a new sale, or the paid one locked on screen). One at a time.
void PaymentController::openPaymentWindow() {
    WindowRegistry& windows = f.context().windows();
    if (windows.find(QStringLiteral("form_payment")))
        return;
    QWidget* window = windows.create(QStringLiteral("form_payment"), f.context());
    auto* dialog = qobject_cast<PaymentDialog*>(window);
    if (!dialog) {
        delete window;
        return;
    }
    SalesWindowPayment sale(f);
    dialog->paySale(sale);
}
