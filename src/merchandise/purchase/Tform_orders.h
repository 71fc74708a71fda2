#pragma once

#include "core/windows/KeyPreview.h"

#include <QWidget>

class AppContext;
class OrderEntryPage;
class OrderListPage;
class QLabel;
class QPushButton;
class QTabWidget;

// The purchase window form_orders: purchase documents ("进货单") and returns to suppliers
// ("退货单") entered on TabSheet_Add, the saved documents on TabSheet_List. The tabs are hidden;
// the top buttons and the openers switch pages.
class Tform_orders : public QWidget {
    Q_OBJECT
public:
    explicit Tform_orders(AppContext& context, QWidget* parent = nullptr);
    ~Tform_orders() override;

    AppContext& context() { return m_context; }

    void BitBtn_Purchase_OrderClick();
    void BitBtn_Return_OrderClick();
    void BitBtn_ListClick();
    // The list page shown with its caption (after a save or a cancel too).
    void showListPage();

    // Status bar: panel 0 and 1, and both back to the texts at rest.
    void setStatus(const QString& panel0, const QString& panel1);
    void restoreHint();
    // Shows a figure on the customer display with a lamp (2: the total), or clears it (-1).
    void sendToDisplay(const QString& text, int mode);
    // The hint shown in status panel 1 while the mouse is over a control.
    void setHint(QWidget* control, const QString& hint);

    QWidget* Panel_Top;
    QPushButton* BitBtn_Purchase_Order;
    QPushButton* BitBtn_List;
    QPushButton* BitBtn_Return_Order;
    QPushButton* BitBtn_Close;
    QTabWidget* PageControl1;
    OrderEntryPage* TabSheet_Add;
    OrderListPage* TabSheet_List;
    QLabel* StatusBar1_Panel0;
    QLabel* StatusBar1_Panel1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FormKeyDown(int key);
    bool press(QPushButton* button);

    AppContext& m_context;
    KeyPreview m_keyPreview;
};
