#pragma once

#include "merchandise/entry/DocumentListPage.h"

class QLineEdit;
class QMenu;
class Report;
class Tform_orders;

// The list page of the purchase window (TabSheet_List): the documents of a date range, narrowed
// by supplier and barcode, with their totals; the lines of the current document under them;
// find, delete (the stock given back), print and export of both lists.
class OrderListPage : public DocumentListPage {
    Q_OBJECT
public:
    explicit OrderListPage(Tform_orders& form);

    TableQuery& ZQuery_JIN_HUO_BIAO_GROUP() { return *m_group; }
    TableQuery& ZQuery_JIN_HUO_BIAO_DETIAL() { return *m_detail; }

    // The search run when the window is created: this month's documents.
    void firstSearch();
    void TabSheet_ListShow();
    void BitBtn_SearchClick() override;
    void BitBtn_Delete_Order_GroupClick() override;
    void BitBtn_Delete_Order_DetialClick() override;
    // After a save: the list read again as it was searched, on its last document; the range
    // back to this month and the filters emptied (no new search); the page shown.
    void afterSave();
    // The printout of one saved document's lines, whatever the list shows.
    void printDocument(qint64 number);

    // The two printouts over the lists as shown; false when nothing can be printed (the
    // message has been shown).
    bool prepareGroupReport(Report& report);
    bool prepareDetailReport(Report& report, TableQuery& lines);

    QComboBox* ComboBox_Select_Supplier;
    QComboBox* ComboBox_Select_Barcode;
    QTableView* DBGrid_JIN_HUO_BIAO_GROUP;
    QLineEdit* Edit_GROUP_Quantity;
    QLineEdit* Edit_GROUP_Total;
    QLineEdit* Edit_GROUP_Avg_Cost_Price;
    QLineEdit* Edit_GROUP_Records_Count;
    QPushButton* BitBtn_Delete_Order_Detial;
    QPushButton* BitBtn_Print_Order_Detial;
    QPushButton* BitBtn_Export_Order_Detial;
    QPushButton* BitBtn_Edit_Order_Detial;
    QPushButton* BitBtn_Import_Order_Detial;
    QTableView* DBGrid_JIN_HUO_BIAO_DETAIL;
    QLineEdit* Edit_DETIAL_Quantity;
    QLineEdit* Edit_DETIAL_Total;
    QLineEdit* Edit_DETIAL_Avg_Cost_Price;
    QLineEdit* Edit_DETIAL_Records_Count;
    QMenu* PopupMenu_DBGrid_JIN_HUO_BIAO_GROUP;
    QMenu* PopupMenu_DBGrid_JIN_HUO_BIAO_DETIAL;

signals:
    // The list's current document changed (the entry page shows the next number).
    void currentDocumentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void Datasource_JIN_HUO_BIAO_GROUPDataChange();
    void Datasource_JIN_HUO_BIAO_DETIALDataChange();
    // The status bar on the current document.
    void groupStatus();

    Tform_orders& f;
};
