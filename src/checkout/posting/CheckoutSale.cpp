/*
 * Decides which member a sale counts for and turns the unpaid rest of a payment into a debt.
 */
#include "checkout/posting/CheckoutSale.h"

const SaleMember* CheckoutSale::memberAtSale() const {
    const QString card = header.cardNumber.trimmed();
    if (card.isEmpty() || !member)
        return nullptr;
    return member->row.value(QStringLiteral("KA_HAO")).toString() == card ? &*member : nullptr;
}

qint64 CheckoutSale::memberId() const {
    const SaleMember* m = memberAtSale();
    return m ? m->row.value(QStringLiteral("ID")).toLongLong() : 0;
}

void Book_Debt(CheckoutPayment& payment) {
    PaymentAmounts& a = payment.amounts;
    // Must come before the cash is raised, which brings change() to 0; a second call would
    // therefore overwrite the debt with 0.
    payment.debt = a.change();
    a[Tender::Cash] = a[Tender::Cash] + a.change().abs();
}
