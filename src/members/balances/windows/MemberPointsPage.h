#pragma once

#include "members/balances/windows/MemberPageLinks.h"

#include <QWidget>

class AppContext;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The points exchange page TabSheet_JI_FEN_DUI_HUAN of the members window: a card, the points
// to spend, the goods and the date; the exchange is PointsExchange's with the page's rules.
// The daily detail and statistics windows are closed first, after asking.
class MemberPointsPage : public QWidget {
    Q_OBJECT
public:
    MemberPointsPage(AppContext& context, MemberPageLinks links, QWidget* parent = nullptr);

    // The tool bar's 积分兑换: the page for the list's current member, points at 0.00.
    void SpeedButton_Point_ChargeClick();
    // Set-up each time the window switches to the page.
    void TabSheet_JI_FEN_DUI_HUANShow();
    // Enter, Up and Down on the page; true when the key was used.
    bool pageKey(int key);

    void BitBtn_Point_ChangeClick();
    void BitBtn_Point_Change_CancelClick();

    QWidget* Panel_Center2;
    QGroupBox* GroupBox_JI_FEN_DUI_HUAN;
    QLineEdit* Edit_Dui_Huan_Ka_Hao;
    QLabel* LabelInformation1;
    QLineEdit* Edit_Dui_Huan_Ji_Fen;
    QLabel* Label22;
    QLineEdit* Edit_Dui_Huan_Nei_Rong;
    QLabel* Label24;
    QDateEdit* DateEdit1;
    QWidget* Panel_JI_FEN_DUI_HUAN;
    QPushButton* BitBtn_Point_Change;
    QPushButton* BitBtn_Point_Change_Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void Edit_Dui_Huan_Ka_HaoChange();
    void clearInputs();

    AppContext& m_context;
    MemberPageLinks m_links;
};
