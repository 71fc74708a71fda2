#pragma once

#include "members/balances/windows/RecordsFrame.h"

class MemberRecords;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class Report;

// The member records window form_member_records (会员消费记录和积分记录): the sales lines and
// the points exchanges of one card in a date range with their totals and the member's line;
// F1 searches, F2 opens the points exchange dialog, Esc closes; each list exports and prints
// from its menu. The lists are MemberRecords'.
class Tform_member_records : public RecordsFrame {
    Q_OBJECT
public:
    explicit Tform_member_records(AppContext& context, QWidget* parent = nullptr);

    MemberRecords& records() { return *m_records; }

    enum class List { Sales, Exchanges };
    // Loads the list's template with its memos and rows; false when the template is missing
    // (the message has been shown).
    bool prepareReport(List list, Report& report);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void BitBtn_SearchClick() override;
    bool extraKey(int key) override;

private:
    QWidget* buildSalesPanel();
    QWidget* buildExchangePanel();
    void FormShow();
    void BitBtn_Change_PointClick();
    void showTotals();
    void Datasource_Member_RecordsDataChange();
    void layoutGrids();
    void exportList(List list);
    void printList(List list);

    MemberRecords* m_records;
    bool m_shown = false;
    QPushButton* BitBtn_Change_Point;
    QSplitter* Splitter1;
    QWidget* Panel1;
    QWidget* Panel3;
    QLabel* Panel_Member_Information;
    QTableView* DBGrid_Member_Records;
    QTableView* DBGrid_JI_FEN_DUI_HUAN = nullptr;
    QLabel* Label_Sales_Quantity;
    QLabel* Label_Sales_Amount;
    QLabel* Label_Point_Amount;
    QLabel* Label_Sales_Quantity1 = nullptr;
    QLabel* Label_Sales_Amount1 = nullptr;
    QLabel* Label_Point_Amount1 = nullptr;
    QLineEdit* Edit_Sales_Quantity;
    QLineEdit* Edit_Sales_Amount;
    QLineEdit* Edit_Cost_Amount;
    QLineEdit* Edit_Profit_Amount;
    QLineEdit* Edit_Point_Amount;
    QLineEdit* Edit_Dui_Huan_Ci_Shu = nullptr;
    QLineEdit* Edit_Dui_Huan_Ji_Fen = nullptr;
    QLineEdit* Edit_Ke_Yong_Ji_Fen = nullptr;
};
