#pragma once

#include "core/base/Money.h"
#include "core/db/PostingMark.h"

#include <QString>
#include <QtPlugin>

class QWidget;
class SaleEngine;

// How the sales window hands its open sale to the payment window (form_payment, registered by
// the checkout at start) and learns the outcome. The payment command creates the window
// through the WindowRegistry, takes its PaymentDialog interface and calls paySale with the
// sale; the call returns when the window has closed.

// What the sale's side reports once the sale is stored.
struct PaidSale {
    qint64 receiptNumber = 0;  // LIU_SHUI_HAO of the stored rows
    Money due;                 // amount due (应付)
    Money received;            // the sum of the tenders (实收)
    Money change;              // change (找零)
};

// The outcome of one payment window: posted or not, and the receipt's figures.
struct SalePaymentResult {
    bool posted = false;
    PaidSale sale;
};

// The sale being paid, as the payment window sees it.
class PaymentSale {
public:
    virtual ~PaymentSale() = default;
    // The open sale: lines (with the current line), order values, header boxes and member.
    virtual SaleEngine& engine() = 0;
    // The window's caption: "结账 - ( " + the till label and number + " )".
    virtual QString paymentCaption() const = 0;
    // The delivery summary of the sale is not blank (delivery data were entered).
    virtual bool hasShippingInformation() const = 0;
    // A member card typed in the payment window: the card box takes it and the member
    // look-up runs; the card box's text afterwards.
    virtual QString findMember(const QString& card) = 0;
    // The sale's posting while it is not known whether it is stored (mayBeStored); none
    // otherwise. Paying the sale again, in the same payment window or a later one, posts with
    // it: the posting then finds the sale by its number and token when an earlier attempt did
    // store it.
    virtual const PostingMark& pendingPosting() const = 0;
    virtual void setPendingPosting(const PostingMark& posting) = 0;
    // After the sale is stored: the receipt number and the previous-receipt group shown, and
    // a new sale started or the paid one kept on screen, locked.
    virtual void salePosted(const PaidSale& paid) = 0;
    // The sale's delivery data are removed (after a stored sale only).
    virtual void deleteShippingInformation() = 0;
    // Parent of the payment window.
    virtual QWidget* saleWindow() = 0;
};

// Implemented by the payment window (form_payment).
class PaymentDialog {
public:
    virtual ~PaymentDialog() = default;
    // Sets the window up for the sale (sale mode), shows it modally and returns when it has
    // closed; the window frees itself afterwards.
    virtual SalePaymentResult paySale(PaymentSale& sale) = 0;
};
Q_DECLARE_INTERFACE(PaymentDialog, "shoppos.PaymentDialog")
