#pragma once

#include "checkout/posting/PaymentAmounts.h"

#include <QString>

#include <optional>

// Why a finishing button refuses, and which input takes the focus (with its text selected).
struct FinishRefusal {
    QString message;
    bool focusDue = false;  // the due input; otherwise the tender below
    Tender tender = Tender::Cash;
    bool beep = false;  // the short payment also beeps
};

// The checks every finishing button runs before anything is written, in this order: an empty
// due ("请输入应收金额。"); every amount that will be stored must be a number; with a due of 0
// or more no tender may be negative and the tenders but the cash may not exceed the due (change
// comes only from cash); on a refund (a due below 0) every tender lies between the due and 0;
// and, unless the sale goes on credit, a short payment is refused (a refund must be paid out
// exactly). On success `amounts` holds the parsed values.
std::optional<FinishRefusal> Check_Finish(const PaymentTexts& texts, bool onCredit, PaymentAmounts* amounts);

inline const QString Short_Payment_Text = QStringLiteral("实收金额不足，不能结账，请重新输入。");
