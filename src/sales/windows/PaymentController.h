#pragma once

#include <QObject>

class Tform_sales;

// The payment command of the sales window (结账, Enter and End): refuses a sale that cannot be
// paid, makes the lines agree with the total shown, and hands the sale to the payment window
// (form_payment, registered by the checkout) in sale mode through its PaymentDialog interface.
class PaymentController : public QObject {
    Q_OBJECT
public:
    explicit PaymentController(Tform_sales& form);

    void BitBtn_PaymentClick();

private:
    void refuse(const QString& message);
    void openPaymentWindow();

    Tform_sales& f;
};
