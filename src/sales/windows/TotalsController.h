#pragma once

#include "core/base/Money.h"

#include <QObject>
#include <QString>

class Tform_sales;
class QLineEdit;

// The order boxes of the sales window (quantity, subtotal, discount rate and amount,
// shipping, tax rate, tax, points, total): they show the engine's order values in Money_Format
// after every change, hand what the cashier types back to the engine, and the total goes to
// the customer display.
class TotalsController : public QObject {
    Q_OBJECT
public:
    explicit TotalsController(Tform_sales& form);

    // Writes every box from the engine's order values.
    void showOrder();
    // A box's text read as money: 0 when it is not a number.
    static Money boxValue(const QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit_TotalChange();
    void setText(QLineEdit* box, Money value);

    Tform_sales& f;
    QString m_shownTotal;
};
