#pragma once

#include "checkout/posting/CheckoutLookups.h"
#include "checkout/posting/CheckoutSale.h"
#include "checkout/posting/RechargeRequest.h"
#include "checkout/posting/TenderRules.h"
#include "sales/windows/PaymentHandOver.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <optional>

class AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct FinishRefusal;

// The payment window (结账): the amount due, the seven tenders and the change; it settles the
// sales window's open sale (sale mode) or a member's recharge (recharge mode) and stores it.
// The tender rules live in the checkout's logic library; the window reads its inputs, asks the
// rules and writes the answers back. Finishing stores everything in one transaction first;
// drawer, receipt, display and the sales window's next step follow the commit.
class Tform_payment : public QDialog, public PaymentDialog {
    Q_OBJECT
    Q_INTERFACES(PaymentDialog)
public:
    explicit Tform_payment(AppContext& context, QWidget* parent = nullptr);
    ~Tform_payment() override;

    // PaymentDialog: sale mode, shown modally.
    SalePaymentResult paySale(PaymentSale& sale) override;
    // Recharge mode, shown modally; the member is credited as the request says.
    RechargeResult payRecharge(const RechargeRequest& request);

    // The set-up of either mode without showing the window (the callers above show it).
    void setUpSale(PaymentSale& sale);
    void setUpRecharge(const RechargeRequest& request);
    const SalePaymentResult& saleResult() const { return m_saleResult; }
    const RechargeResult& rechargeResult() const { return m_rechargeResult; }

    // Finishing buttons (clicked by their keys as well).
    void BitBtn_OKClick();
    void BitBtn_PaymentClick();
    void BitBtn_Print_OrderClick();
    void BitBtn_DebtClick();
    void BitBtn_CancelClick();

    // Components.
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_YING_SHOU_JIN_E = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_XIAN_JIN_JIN_E = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit_CHU_ZHI_KA_JIN_E = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_XIN_YONG_KA_JIN_E = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit_ZHAO_LING_JIN_E = nullptr;
    // Tenders and numbers kept hidden.
    QLineEdit* Edit_JIE_JI_KA_JIN_E = nullptr;
    QLineEdit* Edit_ZHI_PIAO_JIN_E = nullptr;
    QLineEdit* Edit_LI_PIN_KA_JIN_E = nullptr;
    QLineEdit* Edit_DIAN_ZI_ZHANG_HU_JIN_E = nullptr;
    QLineEdit* Edit_XIN_YONG_KA_HAO = nullptr;
    QLineEdit* Edit_JIE_JI_KA_HAO = nullptr;
    QLineEdit* Edit_ZHI_PIAO_HAO = nullptr;
    QLineEdit* Edit_LI_PIN_KA_HAO = nullptr;
    QLineEdit* Edit_CHU_ZHI_KA_HAO = nullptr;
    QLineEdit* Edit_DIAN_ZI_ZHANG_HU_HAO = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Debt = nullptr;
    QPushButton* BitBtn_Print_Order = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QPushButton* BitBtn_Payment = nullptr;
    QLabel* Label_Hint = nullptr;
    QComboBox* ComboBox_YE_WU_LEI_XING = nullptr;

    // Window fields.
    bool Tenders_Valid = true;
    QDateTime Payment_Time;
    bool Payment_Time_Refreshed = false;
    bool Receipt_Printed = false;
    int Receipt_Copies = 1;
    QString Till_Id;
    QString Member_Card_Id;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Finish { Receipt, NoReceipt, SalesOrder, Credit };

    // Layout and bindings.
    void buildLayout();
    void bindInputs();
    void FormShow();
    // The window's keys, typed into `control`; true when the key is consumed.
    bool FormKeyDown(QKeyEvent* event, QWidget* control);
    void receiptNote();
    void placeCancelButton();

    // Tender inputs.
    QLineEdit* amountInput(Tender t) const;
    QList<QLineEdit*> moneyInputs() const;
    PaymentTexts texts() const;
    PaymentAmounts amounts() const { return Read_Amounts(texts()); }
    void setAmount(QLineEdit* edit, Money value);
    void zeroTenders(bool cashToo);
    StoredValueContext storedValueContext() const;
    // The value of the gift card found by its number; none while no card is found.
    std::optional<Money> giftCardBalance() const;
    const SaleMember* saleMember() const;
    void inputChanged(QLineEdit* edit);
    void changeChanged();
    void enterInput(QLineEdit* edit);
    void leaveInput(QLineEdit* edit);
    void keepFocus(QLineEdit* edit);
    void runPendingExitRule();
    void giftCardNumberEntered();
    void storedValueCardEntered();
    void sendToDisplay(const QString& text, int mode);

    // Finishing.
    void finish(Finish button);
    void refuse(const FinishRefusal& refusal);
    bool askDebtor(Debtor* debtor);
    void enableFinishButtons(bool on);
    CheckoutPayment payment(const PaymentAmounts& a) const;
    CheckoutSale saleSnapshot() const;
    bool post(Finish button, const CheckoutPayment& pay);
    void afterSale(Finish button, const CheckoutSale& sale, const CheckoutPayment& pay, qint64 number);
    void afterRecharge(const CheckoutPayment& pay);
    void afterCommit(const QString& what, const std::function<void()>& step);
    void printReceipt(const QString& text);
    void Print_Sales_Order(const CheckoutSale& sale, qint64 number);
    void Close_Windows_After_Sale();

    AppContext& m_context;
    BusinessType m_type = BusinessType::Sale;
    PaymentSale* m_sale = nullptr;
    std::optional<RechargeRequest> m_recharge;
    SalePaymentResult m_saleResult;
    RechargeResult m_rechargeResult;
    std::optional<CheckoutLookups::GiftCard> m_giftCard;
    QString m_companyName;
    bool m_creditAllowed = false;
    bool m_shown = false;
    bool m_done = false;
    QLineEdit* m_entered = nullptr;  // the input whose exit rule runs when it is left
    bool m_returningFocus = false;   // the focus goes back to an input: no entry rule
    // A disabled member's stop was told on entering the stored value (once: the message box
    // gives the focus back to the input, which would tell it again).
    bool m_stopTold = false;
    // The input whose check failed last, and its text then: unchanged, it is not checked again.
    QLineEdit* m_failedInput = nullptr;
    QString m_failedText;
};
