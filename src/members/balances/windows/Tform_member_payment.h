#pragma once

#include "members/balances/windows/RecordsFrame.h"

class MemberPayments;
class QLabel;
class QLineEdit;
class QTableView;
class Report;

// The member payment records window form_member_payment (会员充值记录及储值卡消费记录): the
// stored-value top-ups and the sales paid from the stored value of one card in a date range,
// each with count, sum and balance, and the member's line; F1 searches, Esc closes, as the
// buttons say; each list exports and prints from its menu. The lists are MemberPayments'.
class Tform_member_payment : public RecordsFrame {
    Q_OBJECT
public:
    explicit Tform_member_payment(AppContext& context, QWidget* parent = nullptr);

    MemberPayments& payments() { return *m_payments; }

    enum class List { Charges, Payments };
    // Loads the list's template with its memos and rows; false when the template is missing
    // (the message has been shown).
    bool prepareReport(List list, Report& report);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void BitBtn_SearchClick() override;

private:
    QWidget* buildList(List list);
    void Edit_Card_IdChange();
    void layoutGrids();
    void exportList(List list);
    void printList(List list);

    struct ListWidgets {
        QTableView* grid = nullptr;
        QLabel* countLabel = nullptr;
        QLabel* sumLabel = nullptr;
        QLabel* balanceLabel = nullptr;
        QLineEdit* count = nullptr;
        QLineEdit* sum = nullptr;
        QLineEdit* balance = nullptr;
    };
    ListWidgets& widgets(List list) { return list == List::Charges ? m_charges : m_paid; }

    MemberPayments* m_payments;
    bool m_shown = false;
    QWidget* Panel1;
    QLabel* Panel_Member_Information;
    ListWidgets m_charges;
    ListWidgets m_paid;
};
