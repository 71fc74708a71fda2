#pragma once

#include "core/windows/KeyPreview.h"

#include <QWidget>

class AppContext;
class QLabel;
class QPushButton;
class QTabWidget;
class StockCountPage;
class StockSheetPage;

// The stock-taking window form_stock_taking ("库存盘点"): the count collected on TabSheet_Add and
// saved as a sheet, the saved sheets on TabSheet_List. The tabs are hidden; the top buttons
// and the opener switch pages.
class Tform_stock_taking : public QWidget {
    Q_OBJECT
public:
    explicit Tform_stock_taking(AppContext& context, QWidget* parent = nullptr);
    ~Tform_stock_taking() override;

    AppContext& context() { return m_context; }

    void BitBtn_Purchase_OrderClick();
    void BitBtn_ListClick();

    // Status bar: panel 0 and 1, and both back to the texts at rest.
    void setStatus(const QString& panel0, const QString& panel1);
    void restoreHint();
    // The hint shown in status panel 1 while the mouse is over a control.
    void setHint(QWidget* control, const QString& hint);

    QWidget* Panel_Top;
    QPushButton* BitBtn_Purchase_Order;
    QPushButton* BitBtn_List;
    QPushButton* BitBtn_Close;
    QTabWidget* PageControl1;
    StockCountPage* TabSheet_Add;
    StockSheetPage* TabSheet_List;
    QLabel* StatusBar1_Panel0;
    QLabel* StatusBar1_Panel1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageShown();
    bool FormKeyDown(int key);
    bool press(QPushButton* button);

    AppContext& m_context;
    KeyPreview m_keyPreview;
};
