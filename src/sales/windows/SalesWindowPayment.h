#pragma once

#include "sales/windows/PaymentHandOver.h"

class Tform_sales;

// The sales window's side of a payment: the open sale handed to the payment window, the member
// look-up of its card box, and what the window shows and does once the sale is stored.
class SalesWindowPayment : public PaymentSale {
public:
    explicit SalesWindowPayment(Tform_sales& form) : f(form) {}

    SaleEngine& engine() override;
    QString paymentCaption() const override;
    bool hasShippingInformation() const override;
    QString findMember(const QString& card) override;
    const PostingMark& pendingPosting() const override;
    void setPendingPosting(const PostingMark& posting) override;
    void salePosted(const PaidSale& paid) override;
    void deleteShippingInformation() override;
    QWidget* saleWindow() override;

private:
    Tform_sales& f;
};
