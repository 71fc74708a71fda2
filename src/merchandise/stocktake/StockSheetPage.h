#pragma once

#include "merchandise/entry/DocumentListPage.h"

#include <QVariant>

class QLineEdit;
class QMenu;
class Report;
class Tform_stock_taking;

// The list page of the stock-taking window (TabSheet_List): the sheets of a date range, narrowed
// to an operator, with their totals; the lines of the current sheet under them; find, delete,
// print and export of both lists, and applying a sheet to the item stock ("更新").
class StockSheetPage : public DocumentListPage {
    Q_OBJECT
public:
    explicit StockSheetPage(Tform_stock_taking& form);

    TableQuery& ZQuery_PAN_DIAN_BIAO_GROUP() { return *m_group; }
    TableQuery& ZQuery_PAN_DIAN_BIAO_DETIAL() { return *m_detail; }

    void TabSheet_ListShow();
    void BitBtn_SearchClick() override;
    void BitBtn_Delete_Order_GroupClick() override;
    void BitBtn_Delete_Order_DetialClick() override;
    void BitBtn_Update_OrdersClick();
    // Moves the sheet list to the sheet of that number; false when it is not listed.
    bool locateSheet(qint64 number);
    // The printout of one saved sheet's lines, whatever the list shows.
    void printSheet(qint64 number);

    // The two printouts over the lists as shown; false when nothing can be printed (the
    // message has been shown).
    bool prepareGroupReport(Report& report);
    bool prepareDetailReport(Report& report, TableQuery& lines, const QVariant& number);

    QComboBox* ComboBox_Select_Person;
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
    void printGroup() override;
    void printDetail() override;
    void groupOpened() override;
    void detailOpened() override;

private:
    QWidget* buildFilters();
    QWidget* buildGroupTotals();
    QWidget* buildDetailBar();
    QWidget* buildDetailTotals();
    void buildMenus();
    void Datasource_PAN_DIAN_BIAO_GROUPDataChange();
    void Datasource_PAN_DIAN_BIAO_DETIALDataChange();
    void groupStatus();

    Tform_stock_taking& f;
};
