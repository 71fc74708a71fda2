#pragma once

#include "core/windows/KeyPreview.h"
#include "members/balances/windows/RecordsParts.h"

#include <QWidget>

class AppContext;
class MemberPayments;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Report;

// The member payment records window form_member_payment (会员充值记录及储值卡消费记录): the
// stored-value top-ups and the sales paid from the stored value of one card in a date range,
// each with count, sum and balance, and the member's line; F1 searches, Esc closes, as the
// buttons say; each list exports and prints from its menu. The lists are MemberPayments'.
class Tform_member_payment : public QWidget {
    Q_OBJECT
public:
    explicit Tform_member_payment(AppContext& context, QWidget* parent = nullptr);
    ~Tform_member_payment() override;

    MemberPayments& payments() { return *m_payments; }

    enum class List { Charges, Payments };
    // Loads the list's template with its memos and rows; false when the template is missing
    // (the message has been shown).
    bool prepareReport(List list, Report& report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildList(List list);
    void BitBtn_SearchClick();
    void Edit_Card_IdChange();
    bool FormKeyDown(int key);
    void restoreHint();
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

    AppContext& m_context;
    MemberPayments* m_payments;
    bool m_shown = false;
    QWidget* Panel1;
    RecordsParts::DateStrip m_strip;
    QLabel* Panel_Member_Information;
    QPushButton* BitBtn_Search;
    QPushButton* BitBtn2;
    ListWidgets m_charges;
    ListWidgets m_paid;
    QLabel* m_statusCount;
    QLabel* m_statusText;
    KeyPreview m_keyPreview;
};
