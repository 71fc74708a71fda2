#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The manual sale line (无码销售): goods without a barcode, typed as name, price, quantity,
// purchase price and commission, added to the open sale.
class Tform_no_barcode_sales : public SaleDialogBase, public SaleDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog)
public:
    explicit Tform_no_barcode_sales(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    // BitBtn_OkClick and BitBtn_Add_NewClick: adds the line; `stayOpen` for the next one.
    void addLine(bool stayOpen);

    QLineEdit* Edit_Item_Name = nullptr;
    QLineEdit* Edit_Price = nullptr;
    QLineEdit* Edit_Quantity = nullptr;
    QLineEdit* Edit_Amount = nullptr;
    QLineEdit* Edit_Cost_Price = nullptr;
    QLineEdit* Edit_Ti_Cheng = nullptr;
    QPushButton* BitBtn_Ok = nullptr;
    QPushButton* BitBtn_Add_New = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QCheckBox* CheckBox_CAN_YU_DA_ZHE = nullptr;
    QCheckBox* CheckBox_CAN_YU_JI_FEN = nullptr;
    QCheckBox* CheckBox_CAN_YU_TI_CHENG = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    // The exit of the input last entered: the amount worked out, texts rewritten.
    void leaveCurrent();
    void resetForNext();

    QLineEdit* m_current = nullptr;
};
