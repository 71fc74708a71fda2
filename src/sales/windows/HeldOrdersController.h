#pragma once

#include "sales/engine/HeldOrder.h"

#include <QObject>
#include <QVector>

class Tform_sales;

// Held sales of the sales window: holding the open sale into a file of the station's orders/
// folder (挂单, F7), the recall window (取单, F8), and the recalled lines taken into the sale.
class HeldOrdersController : public QObject {
    Q_OBJECT
public:
    explicit HeldOrdersController(Tform_sales& form);

    // BitBtn_Hold_OrderClick: true when the file was written whole and a new sale started;
    // on a failed write the sale stays on screen and the cashier is told.
    bool BitBtn_Hold_OrderClick();
    void BitBtn_Unhold_OrderClick();
    QVector<SaleLine> recallHeldLines(const QVector<SaleLine>& lines, const HeldSale& sale);

private:
    // The file the cashier names; empty when cancelled.
    QString askFile();

    Tform_sales& f;
};
