#pragma once

#include "core/windows/KeyPreview.h"

#include <QWidget>

class AppContext;
class DebtAccounts;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class Report;
class TableQuery;

// The receivables window Form_debts: the debtors of a date range, the selected customer's
// debts and repayments with their totals, the repayment command, three printouts and three
// exports. The lists and the repayment are DebtAccounts'.
class TForm_debts : public QWidget {
    Q_OBJECT
public:
    explicit TForm_debts(AppContext& context, QWidget* parent = nullptr);
    ~TForm_debts() override;

    DebtAccounts& accounts() { return *m_accounts; }

    // The three lists, for the printouts and exports.
    enum class List { Debt_Group, Debt_Detail, Pay_Detail };
    // Loads the list's template with its memos and rows; false when the list is closed or the
    // template missing (the message has been shown).
    bool prepareReport(List list, Report& report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildBottomBar();
    QTableView* buildGrid(const char* name, TableQuery& list);
    QMenu* buildMenu(const char* name, List list, QTableView* grid, bool separated = true);
    QLineEdit* totalBox(const char* name);
    void FormShow();
    bool FormKeyDown(int key);
    void BitBtn_SearchClick();
    void BitBtn_Pay_DebtsClick();
    void Datasource_Debt_GroupDataChange();
    void listOpened(List list);
    void Layout_Debt_Group_Grid_Columns();
    void Layout_Debt_Detail_Grid_Columns(QTableView* grid);
    void printList(List list);
    void exportList(List list);
    TableQuery& query(List list);

    AppContext& m_context;
    DebtAccounts* m_accounts;
    bool m_shown = false;
    QComboBox* ComboBox_Date;
    QDateEdit* DateEdit_Min;
    QDateEdit* DateEdit_Max;
    QPushButton* BitBtn_Search;
    QPushButton* BitBtn_Close;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QTableView* DBGrid_Debt_Group;
    QTableView* DBGrid_Debt_Detail;
    QTableView* DBGrid_Pay_Detail;
    QLabel* Label_total_Debt;
    QLabel* Label_Total_Debts;
    QLabel* Label_Pay_Debts;
    QLineEdit* Edit_Total_Debt;
    QLineEdit* Edit_Name;
    QLineEdit* Edit_Total_Debts;
    QLineEdit* Edit_Pay_Debts;
    QLineEdit* Edit_Current_Debts;
    QPushButton* BitBtn_Pay_Debts;
    KeyPreview m_keyPreview;
};
