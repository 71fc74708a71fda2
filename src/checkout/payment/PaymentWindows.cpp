/*
 * Gives the rest of the program its two ways into the payment window: a registered factory for
 * sales and a direct modal call for recharges.
 */
#include "checkout/payment/PaymentWindows.h"

#include "checkout/payment/Tform_payment.h"
#include "core/app/AppContext.h"

void registerCheckoutWindows(AppContext& context) {
    context.windows().registerWindow(QStringLiteral("form_payment"), WindowRegistry::Kind::Dialog,
                                     [](AppContext& ctx) -> QWidget* { return new Tform_payment(ctx); });
}

RechargeResult Pay_Recharge(AppContext& context, const RechargeRequest& request, QWidget* parent) {
    // Not deleted here: payRecharge() schedules the deletion itself, so the pointer must not be
    // used after that call.
    auto* window = new Tform_payment(context, parent);
    return window->payRecharge(request);
}
