#pragma once

#include "checkout/dialogs/logic/ShippingInfo.h"
#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The shipping dialog (送货信息): where the goods of the open sale go. OK writes the station's
// shipping file, the sales window's summary and shipping charge; another button copies the
// address into the record of the member at the sale.
class Tform_shipping_information : public SaleDialogBase, public ShippingDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog ShippingDialog)
public:
    explicit Tform_shipping_information(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    void startNew() override;
    void startFromFile() override;

    void BitBtn_OKClick();
    void BitBtn_SaveClick();
    ShippingInfo info() const;

    QLineEdit* Edit_Name = nullptr;
    QLineEdit* Edit_Address = nullptr;
    QComboBox* ComboBox_Country = nullptr;
    QComboBox* ComboBox_State = nullptr;
    QComboBox* ComboBox_City = nullptr;
    QLineEdit* Edit_Zip = nullptr;
    QLineEdit* Edit_Phone = nullptr;
    QLineEdit* Edit_IM = nullptr;
    QLineEdit* Edit_Email = nullptr;
    QPushButton* BitBtn_Save = nullptr;
    QLineEdit* Edit_Send_Company = nullptr;
    QLineEdit* Edit_Send_PO = nullptr;
    QLineEdit* Edit_Send_Amount = nullptr;
    QDateEdit* DateEdit_Send_Date = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool previewKey(QKeyEvent* event) override;

private:
    void buildLayout();
    void setInfo(const ShippingInfo& s);
    QString filePath() const;
};
