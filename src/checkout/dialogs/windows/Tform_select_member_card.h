#pragma once

#include "checkout/dialogs/windows/SaleDialogBase.h"
#include "sales/windows/SaleDocument.h"

class QLineEdit;
class QPushButton;

// The member card entry (会员刷卡): a card typed or swiped goes to the sales window's member
// look-up.
class Tform_select_member_card : public SaleDialogBase, public SaleDialog {
    Q_OBJECT
    Q_INTERFACES(SaleDialog)
public:
    explicit Tform_select_member_card(AppContext& context);

    void setTarget(SaleDocument& sale) override { takeSale(sale); }
    void BitBtn_OKClick();

    QLineEdit* Edit_Card_Id = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

protected:
    bool previewKey(QKeyEvent* event) override;
};
