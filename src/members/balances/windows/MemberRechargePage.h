#pragma once

#include "members/balances/windows/MemberPageLinks.h"

#include <QWidget>

class AppContext;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The recharge page TabSheet_CHONG_ZHI_JIAO_FEI of the members window: a card, a stored-value
// top-up (amount and bonus) or a count-card purchase (uses and amount); the money is taken in
// the payment window's recharge mode, which posts the payment and credits the member.
class MemberRechargePage : public QWidget {
    Q_OBJECT
public:
    MemberRechargePage(AppContext& context, MemberPageLinks links, QWidget* parent = nullptr);

    // The tool bar's 会员充值: the page for the list's current member, amounts at 0.00.
    void SpeedButton_Member_ChargeClick();
    // Set-up each time the window switches to the page.
    void TabSheet_CHONG_ZHI_JIAO_FEIShow();
    // Enter, Up and Down on the page; true when the key was used.
    bool pageKey(int key);

    void BitBtn_ChargeClick();
    void BitBtn_Cancel_ChargeClick();

    QWidget* Panel_Center1;
    QGroupBox* GroupBox_HUI_YUAN_XIN_XI;
    QLineEdit* Edit_Chong_Zhi_Ka_Hao;
    QLabel* LabelInformation;
    QRadioButton* RadioButton_Chu_Zhi_Ka;
    QGroupBox* GroupBox_CHU_ZHI_KA;
    QLineEdit* Edit_Jiao_Fei_Jin_E;
    QLineEdit* Edit_Zeng_Song_Jin_E;
    QLineEdit* Edit_Bei_Zhu2;
    QRadioButton* RadioButton_Ji_Ci_Ka;
    QGroupBox* GroupBox_JI_CI_KA;
    QLineEdit* Edit_Ke_Yong_Ci_Shu;
    QLineEdit* Edit_Jiao_Fei_Jin_E1;
    QLineEdit* Edit_Bei_Zhu1;
    QWidget* Panel4;
    QPushButton* BitBtn_Charge;
    QPushButton* BitBtn_Cancel_Charge;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void Edit_Chong_Zhi_Ka_HaoChange();
    void kindClicked(QRadioButton* radio);
    void showOnDisplay(const QString& text);
    void zeroAmounts();
    QLineEdit* amountInput() const;

    AppContext& m_context;
    MemberPageLinks m_links;
};
