#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "returns/logic/LineGrid.h"
#include "returns/windows/LineGridView.h"
#include "sales/windows/SaleDocument.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;

// The size of the held-order window on a screen of the given size.
QSize Held_Order_Window_Size(const QSize& screen);

// The held-order window (取单): the held sales of this station's orders folder, newest name
// first; the selected one previewed in a grid where its lines can still be changed, and on OK
// handed back to the sale (after holding the sale that is open there). The preview and the
// sale check the lines with the held sale's price type. A line that the preview or the sale
// refuses stays in the held order's file, alone, so no line comes back twice; the file is
// deleted when every line reached the sale.
class Tform_unhold_order : public SaleDialogBase, public HeldOrderPicker {
    Q_OBJECT
    Q_INTERFACES(SaleDialog HeldOrderPicker)
public:
    Tform_unhold_order(AppContext& context, SaleDocument& sale);

    // SaleDialog: the sale is the one the window was made for.
    void setTarget(SaleDocument&) override {}
    // HeldOrderPicker: the names, sorted newest first; the first one selected and previewed.
    void setOrderNames(const QStringList& names) override;

    LineGrid& preview() { return *m_preview; }
    LineGridView& previewView() { return *m_view; }

    // ListBox_Hold_OrdersClick: the selected held order into the preview.
    void loadSelected();
    void BitBtn_Delete_OrderClick();
    void BitBtn_Empty_OrderClick();
    void BitBtn_OKClick();

    QLabel* Label1 = nullptr;
    QListWidget* ListBox_Hold_Orders = nullptr;
    QPushButton* BitBtn_Delete_Order = nullptr;
    QPushButton* BitBtn_Empty_Order = nullptr;
    QLabel* Label2 = nullptr;
    QTableView* DBGrid_Unhold_Order = nullptr;
    QPushButton* BitBtn_Delete_Record = nullptr;
    QPushButton* BitBtn_Empty_Records = nullptr;
    QLabel* Label_Information = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QMenu* PopupMenu_Delete = nullptr;

protected:
    bool previewKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QString selectedPath() const;
    // Hands the preview to the sale; the lines it refused.
    QVector<SaleLine> recall();

    SaleDocument& m_saleDocument;
    LineGrid* m_preview = nullptr;
    LineGridView* m_view = nullptr;
    // The selected order's file did not read whole: it is kept as it is after a recall.
    bool m_readWhole = true;
    // The boxes of the selected order, and its lines the preview's checks refused.
    HeldSale m_sale;
    QVector<SaleLine> m_notPreviewed;
};
