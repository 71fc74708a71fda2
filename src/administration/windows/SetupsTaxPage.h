#pragma once

#include <QWidget>

class AppContext;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class Report;
class TableQuery;

// The tax page of the settings window: the shop's tax rates (SHUI_LV_BIAO) as a list with its
// tool bar and grid menu. Taxes are added and edited in the tax-rate dialog and imported
// through the tax store, so every way in keeps the same rules; deleting, moving, sorting,
// searching, exporting and printing work on the list. The window puts its tax-mode panel
// under the grid.
class SetupsTaxPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupsTaxPage(AppContext& context, QWidget* parent = nullptr);

    TableQuery& list() { return *ZQuery_SHUI_LV_BIAO; }
    QTableView* grid() const { return DBGrid_SHUI_LV_BIAO; }
    // The window's status panels, which the list writes while the page is shown.
    void setStatusPanels(QLabel* panel0, QLabel* panel1);
    // Writes the count and the current row into the status panels.
    void updateStatus();
    // Loads taxes.lrf with its memos over the list as shown; false when the template is
    // missing (the message has been shown).
    bool prepareReport(Report& report);
    // Labels of the list's fields and the grid's column widths as shares of its width.
    void Set_Tax_Grid_Columns();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildGridMenu();
    void ZQuery_SHUI_LV_BIAOAfterOpen();
    void SpeedButton_AddClick();
    void SpeedButton_EditClick();
    void SpeedButton_DeleteClick();
    void SpeedButton_AllClick();
    void SpeedButton_ExportClick();
    void SpeedButton_ImportClick();
    void SpeedButton_PrintClick();
    void SpeedButton_SearchClick();
    void SpeedButton_SortMouseUp();
    void SpeedButton_Menu_ItemClick(const QString& itemName);
    // Runs a command that reads or writes the database; an engine error is shown.
    template <class F>
    void guarded(F&& command);

    AppContext& m_context;
    TableQuery* ZQuery_SHUI_LV_BIAO;
    QTableView* DBGrid_SHUI_LV_BIAO;
    QMenu* PopupMenu_DBGrid;
    QMenu* PopupMenu_Sort;
    QMenu* MenuItem_Sort;
    QLabel* m_status0 = nullptr;
    QLabel* m_status1 = nullptr;
};
