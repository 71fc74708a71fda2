#pragma once

#include <QObject>

class Tform_sales;

// The header boxes of the sales window: cashier, till number (with Privates\cashier_id.ini
// and Cashier_Id), last receipt number, sale date, salesman, price type and card box. They
// keep the engine's header in step, and leaving the cashier or till box (or changing the
// date) stamps every line.
class HeaderController : public QObject {
    Q_OBJECT
public:
    explicit HeaderController(Tform_sales& form);

    // Edit_Receipt_Id := the highest receipt number of the till ("0" when it fails).
    void showLastReceipt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit_Cashier_IDExit();
    void Edit_CashierExit();

    Tform_sales& f;
};
