#pragma once

#include "checkout/posting/RechargeRequest.h"

class AppContext;
class QWidget;

// Registers the payment window (form_payment) with the window registry at start; the sales
// window's payment command creates it there and hands the sale over through PaymentDialog.
void registerCheckoutWindows(AppContext& context);

// The members window's recharge: the payment window in recharge mode (caption "充值结账", the
// amount paid as the due), shown modally. Returns whether the recharge was stored and the
// member's card afterwards.
RechargeResult Pay_Recharge(AppContext& context, const RechargeRequest& request, QWidget* parent = nullptr);
