#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "returns/logic/LineGrid.h"
#include "returns/windows/EntryBox.h"
#include "returns/windows/LineGridView.h"
#include "sales/engine/ItemCatalog.h"
#include "sales/engine/ItemSearch.h"
#include "sales/windows/SaleDocument.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
struct ReceiptRead;

// The size of the return window on a screen of the given size.
QSize Return_Window_Size(const QSize& screen);

// The return window (退货换货): the goods a customer brings back (typed, scanned or read from a
// past receipt) in the return grid, the goods taken instead in the exchange grid; OK hands
// both to the open sale, where the difference is paid or paid out. The window writes nothing
// to the database itself.
class Tform_return_exchange_item : public SaleDialogBase, public SaleDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog)
public:
    // Needs the open sale; the factory makes none without a sales window.
    Tform_return_exchange_item(AppContext& context, SaleDocument& sale);
    ~Tform_return_exchange_item() override;

    // SaleDialog: the sale is the one the window was made for.
    void setTarget(SaleDocument&) override {}

    LineGrid& returns() { return *m_return; }
    LineGrid& exchange() { return *m_exchange; }
    LineGridView& returnView() { return *m_returnView; }
    LineGridView& exchangeView() { return *m_exchangeView; }

    // BitBtn_Read_Order_IDClick: the receipt numbered in Edit_Enter into the return grid.
    void BitBtn_Read_Order_IDClick();
    // BitBtn_OKClick: the return lines, then the exchange lines, to the sale; the window closes
    // when the sale took them all.
    void BitBtn_OKClick();
    // The salesman picker for every return line (Alt+S, a double click in the salesman box).
    void openSalesmanPicker();

    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_Enter = nullptr;
    QListWidget* ListBox_Barcodes = nullptr;
    QPushButton* BitBtn_Read_Barcode = nullptr;
    QPushButton* BitBtn_Select_Items = nullptr;
    QPushButton* BitBtn_Read_Order_ID = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox_Salesman = nullptr;
    QTableView* DBGrid_Return = nullptr;
    QPushButton* BitBtn_Delete = nullptr;
    QPushButton* BitBtn_Empty = nullptr;
    QLabel* Label_Information_Return = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_Enter1 = nullptr;
    QListWidget* ListBox_Barcodes1 = nullptr;
    QPushButton* BitBtn_Read_Barcode1 = nullptr;
    QPushButton* BitBtn_Select_Items1 = nullptr;
    QTableView* DBGrid_Exchange = nullptr;
    QPushButton* BitBtn_Delete1 = nullptr;
    QPushButton* BitBtn_Empty1 = nullptr;
    QLabel* Label_Information_Exchange = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

protected:
    bool previewKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int result) override;

private:
    void buildLayout();
    void bindGrids();
    EntryBox& boxOf(const QLineEdit* edit);
    // The member of a receipt read comes to the sale; false, the cashier told, when the sale
    // returns goods of a receipt of another member.
    bool takeReceiptMember(const ReceiptRead& read);

    SaleDocument& m_saleDocument;
    ItemCatalog m_catalog;
    std::unique_ptr<ItemSearch> m_ownSearch;
    KeyTiming m_timing;
    LineGrid* m_return = nullptr;
    LineGrid* m_exchange = nullptr;
    LineGridView* m_returnView = nullptr;
    LineGridView* m_exchangeView = nullptr;
    EntryBox* m_returnBox = nullptr;
    EntryBox* m_exchangeBox = nullptr;
};
