#pragma once

#include "core/windows/KeyPreview.h"

#include <QHash>
#include <QWidget>

class AppContext;
class EmployeeEditorPage;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QPushButton;
class Report;
class TableQuery;

// The employees window form_employees: the list of YUAN_GONG_BIAO with its tool bar (list,
// add, edit, delete, locate, search, sort, export, print, show all) and the editor page
// where one employee is added or changed with its rights.
class Tform_employees : public QWidget {
    Q_OBJECT
public:
    explicit Tform_employees(AppContext& context, QWidget* parent = nullptr);
    ~Tform_employees() override;

    TableQuery& list() { return *ZQuery_YUAN_GONG_BIAO; }
    EmployeeEditorPage& editor() { return *TabSheet_Add; }

    // Loads reports/employee.lrf with its memos and the rows the list shows now; false when
    // the template is missing (the message has been shown).
    bool prepareReport(Report& report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // List page (Tform_employees.cpp)
    void buildToolBar();
    void buildListPage();
    void buildGridMenu();
    QToolButton* toolButton(const char* name, const QString& caption, const QString& help);
    void Layout_Employee_Grid();
    void listOpened();
    void refillSortMenus();
    void updateStatus();
    void restoreHint();
    void showListPage();
    bool FormKeyDown(int key);
    void SpeedButton_ListClick();
    void SpeedButton_DeleteClick();
    void SpeedButton_LocateClick();
    void SpeedButton_SearchClick();
    void SpeedButton_SortClick();
    void SpeedButton_ExportClick();
    void SpeedButton_PrintClick();
    void SpeedButton_AllClick();
    void MenuItem_Edit_ModeClick();
    void MenuItem_Employee_RecordsClick();
    void sortBy(const QString& entryName);
    void setEditMode(bool on);
    // Editor page (EmployeesEditorCommands.cpp)
    void SpeedButton_AddClick();
    void SpeedButton_EditClick();
    void TabSheet_AddShow();
    void BitBtn_SaveClick(QPushButton* button);
    void BitBtn_CancelClick();
    void refreshReferenceLists();
    void loadPhoto();
    void carryRenameToSession(const QString& oldCode, const QString& newCode);
    bool editorKey(int key);

    AppContext& m_context;
    TableQuery* ZQuery_YUAN_GONG_BIAO;
    QWidget* Panel_Top;
    QTabWidget* PageControl1;
    QWidget* TabSheet_List;
    EmployeeEditorPage* TabSheet_Add;
    QTableView* DBGrid_YUAN_GONG_BIAO;
    QPushButton* BitBtn_Close;
    QLabel* m_statusCount;  // StatusBar1 panel 0
    QLabel* m_statusText;   // StatusBar1 panel 1
    QMenu* PopupMenu_Sort;
    QMenu* PopupMenu_DBGrid;
    QMenu* MenuItem_Sort;
    QAction* MenuItem_Edit_Mode;
    QHash<QString, QToolButton*> m_buttons;
    qint64 m_editId = 0;
    KeyPreview m_keyPreview;
};
