/*
 * Validates the payment window's texts and stops at the first refusal, which names the input to
 * focus. The parsed amounts are built in a local copy and handed over only when every check has
 * passed, so a refusal leaves the caller's amounts untouched.
 */
#include "checkout/posting/FinishChecks.h"

#include "checkout/posting/TenderRules.h"

namespace {

FinishRefusal refuse(const QString& message, Tender tender) {
    FinishRefusal r;
    r.message = message;
    r.tender = tender;
    return r;
}

}  // namespace

std::optional<FinishRefusal> Check_Finish(const PaymentTexts& texts, bool onCredit, PaymentAmounts* amounts) {
    if (texts.due.trimmed().isEmpty()) {
        FinishRefusal r;
        r.message = QStringLiteral("请输入应收金额。");
        r.focusDue = true;
        return r;
    }
    PaymentAmounts a;
    const std::optional<Money> due = Money::parse(texts.due);
    if (!due) {
        FinishRefusal r;
        r.message = QStringLiteral("应付金额“%1”不是有效的金额，不能结账。").arg(texts.due.trimmed());
        r.focusDue = true;
        return r;
    }
    a.due = *due;
    for (int i = 0; i < Tender_Count; ++i) {
        const Tender t = Tender(i);
        const QString& text = texts.tender(t);
        // An empty tender input stores nothing: it counts as 0.
        const std::optional<Money> m = text.trimmed().isEmpty() ? Money() : Money::parse(text);
        if (!m)
            return refuse(
                QStringLiteral("%1金额“%2”不是有效的金额，不能结账。").arg(Tender_Name(t), text.trimmed()),
                t);
        a[t] = *m;
    }
    if (a.due.isNegative()) {
        for (int i = 0; i < Tender_Count; ++i) {
            if (!Refund_Amount_Allowed(a[Tender(i)], a.due))
                return refuse(Refund_Range_Text(Tender(i), a.due), Tender(i));
        }
    } else {
        for (int i = 0; i < Tender_Count; ++i) {
            if (a[Tender(i)].isNegative())
                return refuse(QStringLiteral("%1金额不能为负数。").arg(Tender_Name(Tender(i))), Tender(i));
        }
        // With 80 due, a card amount of 100 is refused here; otherwise it would give 20 of change
        // out of a card payment.
        if (a.nonCash() > a.due)
            return refuse(QStringLiteral("非现金付款金额不能大于应收金额，找零只能是现金。"), Tender::Cash);
    }
    const Money change = a.change();
    // For a due of -20, tenders of -15 leave a change of 5 and are refused; only exactly -20
    // passes. On credit this check is skipped, as the missing rest becomes the debt.
    if (!onCredit && (change.isNegative() || (a.due.isNegative() && !change.isZero()))) {
        FinishRefusal r = refuse(Short_Payment_Text, Tender::Cash);
        r.beep = true;
        return r;
    }
    if (amounts)
        *amounts = a;
    return std::nullopt;
}
