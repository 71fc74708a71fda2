#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class Report;
class TableQuery;
class Tform_stock_taking;

// The list page of the stock-taking window (TabSheet_List): the sheets of a date range, narrowed
// to an operator, with their totals; the lines of the current sheet under them; find, delete,
// print and export of both lists, and applying a sheet to the item stock ("更新").
class StockSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit StockSheetPage(Tform_stock_taking& form);

    TableQuery& ZQuery_PAN_DIAN_BIAO_GROUP() { return *m_group; }
    TableQuery& ZQuery_PAN_DIAN_BIAO_DETIAL() { return *m_detail; }

    void TabSheet_ListShow();
    void BitBtn_SearchClick();
    void BitBtn_Find_OrderClick();
    void BitBtn_Delete_Order_GroupClick();
    void BitBtn_Delete_Order_DetialClick();
    void BitBtn_Update_OrdersClick();
    // Moves the sheet list to the sheet of that number; false when it is not listed.
    bool locateSheet(qint64 number);
    // The printout of one saved sheet's lines, whatever the list shows.
    void printSheet(qint64 number);

    // The two printouts over the lists as shown; false when nothing can be printed (the
    // message has been shown).
    bool prepareGroupReport(Report& report);
    bool prepareDetailReport(Report& report, TableQuery& lines, const QVariant& number);

    QComboBox* ComboBox_Select_Date;
    QDateEdit* DateEdit_Min;
    QDateEdit* DateEdit_Max;
    QComboBox* ComboBox_Select_Person;
    QPushButton* BitBtn_Search;
    QPushButton* BitBtn_Find_Order;
    QPushButton* BitBtn_Print_Order_Group;
    QPushButton* BitBtn_Delete_Order_Group;
    QPushButton* BitBtn_Export_Order_Group;
    QPushButton* BitBtn_Import_Order_Group;
    QLineEdit* Edit_GROUP_Records_Count;
    QLineEdit* Edit_KU_CUN_SHU_LIANG1;
    QLineEdit* Edit_PAN_DIAN_SHU_LIANG1;
    QLineEdit* Edit_PAN_CUN_CHA_E1;
    QTableView* DBGrid_PAN_DIAN_BIAO_GROUP;
    QPushButton* BitBtn_Delete_Order_Detial;
    QPushButton* BitBtn_Print_Order_Detial;
    QPushButton* BitBtn_Update_Orders;
    QPushButton* BitBtn_Export_Order_Detial;
    QTableView* DBGrid_PAN_DIAN_BIAO_DETIAL;
    QLineEdit* Edit_DETIAL_Records_Count;
    QLineEdit* Edit_KU_CUN_SHU_LIANG2;
    QLineEdit* Edit_PAN_DIAN_SHU_LIANG2;
    QLineEdit* Edit_PAN_CUN_CHA_E2;
    QMenu* PopupMenu_DBGrid_PAN_DIAN_BIAO_GROUP;
    QMenu* PopupMenu_DBGrid_PAN_DIAN_BIAO_DETIAL;

signals:
    // The list's current sheet changed (the entry page shows the next number).
    void currentSheetChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* buildGroupTotals();
    QWidget* buildDetailBar();
    QWidget* buildDetailTotals();
    void buildMenus();
    void groupOpened();
    void detailOpened();
    void Datasource_PAN_DIAN_BIAO_GROUPDataChange();
    void Datasource_PAN_DIAN_BIAO_DETIALDataChange();
    void groupStatus();
    void Layout_Group_Grid_Columns();
    void Layout_Detail_Grid_Columns();
    void printGroup();
    void printDetail();
    void exportList(TableQuery& list);
    // Runs a list command, showing a database error with `failed` in front.
    bool guarded(const QString& failed, const std::function<void()>& step);

    Tform_stock_taking& f;
    QBoxLayout* m_filterLayout = nullptr;
    TableQuery* m_group;
    TableQuery* m_detail;
};
