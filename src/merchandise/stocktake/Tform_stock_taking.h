#pragma once

#include "merchandise/entry/EntryWindowFrame.h"

class QPushButton;
class QTabWidget;
class StockCountPage;
class StockSheetPage;

// The stock-taking window form_stock_taking ("库存盘点"): the count collected on TabSheet_Add and
// saved as a sheet, the saved sheets on TabSheet_List. The tabs are hidden; the top buttons
// and the opener switch pages.
class Tform_stock_taking : public EntryWindowFrame {
    Q_OBJECT
public:
    explicit Tform_stock_taking(AppContext& context, QWidget* parent = nullptr);

    void BitBtn_Purchase_OrderClick();
    void BitBtn_ListClick();

    QWidget* Panel_Top;
    QPushButton* BitBtn_Purchase_Order;
    QPushButton* BitBtn_List;
    QPushButton* BitBtn_Close;
    QTabWidget* PageControl1;
    StockCountPage* TabSheet_Add;
    StockSheetPage* TabSheet_List;

private:
    void pageShown();
};
