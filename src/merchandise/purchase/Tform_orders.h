#pragma once

#include "merchandise/entry/EntryWindowFrame.h"

class OrderEntryPage;
class OrderListPage;
class QPushButton;
class QTabWidget;

// The purchase window form_orders: purchase documents ("进货单") and returns to suppliers
// ("退货单") entered on TabSheet_Add, the saved documents on TabSheet_List. The tabs are hidden;
// the top buttons and the openers switch pages.
class Tform_orders : public EntryWindowFrame {
    Q_OBJECT
public:
    explicit Tform_orders(AppContext& context, QWidget* parent = nullptr);

    void BitBtn_Purchase_OrderClick();
    void BitBtn_Return_OrderClick();
    void BitBtn_ListClick();
    // The list page shown with its caption (after a save or a cancel too).
    void showListPage();

    // Shows a figure on the customer display with a lamp (2: the total), or clears it (-1).
    void sendToDisplay(const QString& text, int mode);

    QWidget* Panel_Top;
    QPushButton* BitBtn_Purchase_Order;
    QPushButton* BitBtn_List;
    QPushButton* BitBtn_Return_Order;
    QPushButton* BitBtn_Close;
    QTabWidget* PageControl1;
    OrderEntryPage* TabSheet_Add;
    OrderListPage* TabSheet_List;

protected:
    void closeEvent(QCloseEvent* event) override;
};
