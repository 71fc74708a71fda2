#pragma once

#include "core/windows/KeyPreview.h"
#include "statistics/daily/logic/DailySearch.h"
#include "statistics/daily/logic/DailyTexts.h"
#include "statistics/daily/logic/DailyTotals.h"

#include <QHash>
#include <QWidget>

#include <memory>

class AppContext;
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

// The daily sales detail form_end_of_day ("每日明细"): the filters on top; on the first page
// the receipts of the search with their totals and the takings per tender, and the lines of
// the selected receipt below; on the second page every line of the search. Each list has its
// menu of commands (find, print, export, member, delete); the receipts and all-lines lists
// are read a portion at a time, so a search over years stays within memory.
class Tform_end_of_day : public QWidget {
    Q_OBJECT
public:
    explicit Tform_end_of_day(AppContext& context, QWidget* parent = nullptr);
    ~Tform_end_of_day() override;

    // The three lists, named as the refresh of open lists finds them.
    TableQuery& receipts() { return *ZQuery_XIAO_SHOU_BIAO_GROUP; }
    TableQuery& receiptLines() { return *ZQUERY_XIAO_SHOU_BIAO_DETIAL; }
    TableQuery& allLines() { return *ZQUERY_XIAO_SHOU_BIAO_DETIAL1; }

    // The filters as the inputs hold them.
    DailySearch::Filters filters() const;
    // What a control shows, by component name (captions of labels, texts of inputs).
    QString shown(const QString& name) const;

    // Commands, as their buttons and menu entries run them.
    void BitBtn_SearchClick();
    void BitBtn_PrintClick();
    void BitBtn_Print_ReceiptClick();
    void BitBtn_Show_ProfitClick();
    void MenuItem_Print_Receipt2Click();
    void MenuItem_Print_All_ReceiptClick();
    void MenuItem_Find_ReceiptClick();
    void MenuItem_Find_ItemClick();
    void MenuItem_View_OrdersClick();
    void MenuItem_Member_Information1Click();
    void MenuItem_MemberInformation1Click();
    void MenuItem_Member_RecordClick();
    void MenuItem_Refersh_Detail1Click();
    void MenuItem_DELETE_DETIALClick();
    void MenuItem_DELETE_DETIAL1Click();
    void MenuItem_Delete_GroupClick();
    void MenuItem_Print_Detial_Report1Click();
    void MenuItem_Print_Detial_ReportClick();
    void MenuItem_Print_Group_ReportClick();
    void MenuItem_Print_OrdersClick();
    void MenuItem_Print_ShippingClick();
    void PopupMenu_XIAO_SHOU_BIAO_GROUPPopup();

    // Loads a printout's template with its memos and rows; false when the template is
    // missing (the message has been shown). The rows must stay while the report is used.
    bool prepareReport(Report& report, const DailyTexts::Printout& printout, const Dataset* rows);
    // The printouts of the commands above, prepared but not shown.
    DailyTexts::Printout allLinesPrintout() const;
    DailyTexts::Printout receiptLinesPrintout() const;
    DailyTexts::Printout receiptsPrintout() const;
    DailyTexts::Printout salesListPrintout() const;

    // The profit figures under the all-lines list are revealed.
    bool profitShown() const { return m_profitShown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Layout (Tform_end_of_day.cpp)
    QWidget* buildFilters();
    QWidget* buildSummaryPage();
    QWidget* buildLinesPage();
    QLineEdit* addTotal(QWidget* panel, const QString& name, const QString& caption, const QString& help,
                        bool shown);
    QMenu* buildMenu(const QString& name, const QList<std::pair<const char*, const char16_t*>>& entries);
    void connectMenus();
    void fillFilterLists();
    bool FormKeyDown(QWidget* focus, int key);
    void restoreHint();

    // Lists (EndOfDayLists.cpp)
    void openLongLists(const SearchClauses::Statement& where, const DailyTotals::SearchTotals& totals);
    void writeFigures(const PaymentFigures::Figures& figures);
    void receiptsOpened();
    void allLinesOpened();
    void receiptChanged();
    void receiptLinesOpened();
    void updateReceiptsStatus();
    void updateLinesStatus(TableQuery& list);
    void writeTotals(const QString& suffix, const DailyTotals::ListTotals& totals);
    void maskProfit(bool masked);
    void layoutGroupColumns();
    void layoutDetailColumns(QTableView* grid, TableQuery& list);
    void showError(const QString& what, const QString& message);

    // Commands (EndOfDayCommands.cpp)
    bool adminPasswordPasses();
    void exportList(TableQuery& list, int firstField);
    void reopenAllLines();
    bool goToReceipt(const QVariant& number);
    void showMember(const QVariant& card);
    void printText(const QString& text);
    void printStoredReceipt(const QVariant& number);
    void showPrintout(const DailyTexts::Printout& printout, const TableQuery* list);

    AppContext& m_context;
    TableQuery* ZQuery_XIAO_SHOU_BIAO_GROUP;
    TableQuery* ZQUERY_XIAO_SHOU_BIAO_DETIAL;
    TableQuery* ZQUERY_XIAO_SHOU_BIAO_DETIAL1;

    QComboBox* ComboBox_Company_Name = nullptr;
    QComboBox* ComboBox_Cashier_ID = nullptr;
    QComboBox* ComboBox_Cashier = nullptr;
    QComboBox* ComboBox_Salesman = nullptr;
    QComboBox* ComboBox_Date = nullptr;
    QDateEdit* DateEdit_Min = nullptr;
    QDateEdit* DateEdit_Max = nullptr;
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Print = nullptr;
    QPushButton* BitBtn_Print_Receipt = nullptr;
    QPushButton* BitBtn_Show_Profit = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableView* DBGrid_XIAO_SHOU_BIAO_GROUP = nullptr;
    QTableView* DBGrid_XIAO_SHOU_BIAO_DETIAL = nullptr;
    QTableView* DBGrid_XIAO_SHOU_BIAO_DETIAL1 = nullptr;
    QMenu* PopupMenu_XIAO_SHOU_BIAO_GROUP = nullptr;
    QMenu* PopupMenu_XIAO_SHOU_BIAO_DETIAL = nullptr;
    QMenu* PopupMenu_XIAO_SHOU_BIAO_DETIAL1 = nullptr;
    QHash<QString, QLineEdit*> m_edits;  // totals and figures by name
    QHash<QString, QLabel*> m_labels;    // their captions and the filter labels by name
    QLabel* m_statusCount = nullptr;     // StatusBar1 panel 0
    QLabel* m_statusText = nullptr;      // StatusBar1 panel 1
    // The search the long lists were read for, and whether the profit figures are shown.
    SearchClauses::Statement m_where;
    DailyTotals::SearchTotals m_totals;
    bool m_shown = false;
    bool m_profitShown = false;
    KeyPreview m_keyPreview;
};
