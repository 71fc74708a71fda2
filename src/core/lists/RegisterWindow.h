#pragma once

#include "core/lists/ExactFilterTarget.h"
#include "core/lists/RegisterSpec.h"
#include "core/lists/RegisterStore.h"
#include "core/windows/KeyPreview.h"

#include <QHash>
#include <QWidget>

class AppContext;
class Database;
class MemDataset;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class RegisterEditorPage;
class Report;
class StepProgress;
class TableQuery;

// The frame of the register windows (gift cards, promo codes, suppliers, tax rates, members,
// employees): a tool bar, a list page with the grid of one table, an editor page, a status
// bar with hover hints, the grid's pop-up and sort menus, and the commands every such window
// shares (list, add, edit, save, save-and-add, copy-and-add, cancel, delete, locate, search,
// sort, go to, in-grid editing, show all, export, list printout, labels). A window gives its
// fill-ins as a RegisterSpec and adds what is its own: further tool buttons, menu items and
// pages, inputs on the editor page, widgets under the grid (listBottom), a whole editor page
// of its own, and overrides of the commands below. The filter picker narrows its list
// (ExactFilterTarget).
class RegisterWindow : public QWidget, public ExactFilterTarget {
    Q_OBJECT
public:
    // `editorPage` replaces the frame's editor page built from the RegisterSpec's inputs; it holds the
    // buttons BitBtn_Save, BitBtn_Save_New, the cancel button (and BitBtn_Copy_One) and the
    // hidden RadioButton_Tian_Jia / RadioButton_Bian_Ji.
    RegisterWindow(AppContext& context, RegisterSpec spec, QWidget* editorPage = nullptr,
                   QWidget* parent = nullptr);
    ~RegisterWindow() override;

    const RegisterSpec& spec() const { return m_spec; }
    TableQuery& list() { return *m_list; }
    QTableView* grid() const { return m_grid; }
    QTabWidget* pages() const { return PageControl1; }
    QWidget* listPage() const { return TabSheet_List; }
    QWidget* editorPage() const { return TabSheet_Add; }
    // The frame's own editor page; nullptr when the window brought its own.
    RegisterEditorPage* editor() const { return m_editor; }
    // The panel under the grid (Panel1, with BitBtn_Close on its right), for a window's own
    // controls such as mode buttons.
    QWidget* listBottom() const { return Panel1; }
    QToolButton* toolButton(const QString& name) const { return m_toolButtons.value(name); }
    QAction* menuItem(const QString& name) const { return m_menuItems.value(name); }
    // Adds a page (a service page of the window) with its caption; the page's keys come from
    // the RegisterSpec's keys with the page's component name.
    void addPage(QWidget* page, const QString& caption);

    // Loads the list printout's template with its memos over the list as shown; false when
    // the template is missing (the message has been shown).
    bool prepareReport(Report& report);
    // Loads the label template over `rows`; false when it is missing (message shown).
    bool prepareLabels(Report& report, const MemDataset& rows);

    // Shows only the rows of the table that meet `where` (bound `values`), read with the
    // list's own columns and whole at once, until the list is reloaded (a birthday reminder
    // narrows it so).
    void narrowList(const QString& where, const QVariantList& values);

    // The editor's mode: edit (true) or add.
    virtual bool editMode() const;

    // ExactFilterTarget: show-all, then the list's filter on one value.
    void showAll() override { SpeedButton_AllClick(); }
    void setExactFilter(const QString& column, const QString& value) override;

    // Said when an edited row was deleted meanwhile (by another till); nothing is saved.
    static const QString Row_Gone_Text;
    // Said when a save's new name is saved but not yet written into every row that holds it
    // (CarryStep): the rest is written later, by itself.
    static const QString Carry_Unfinished_Text;

protected:
    // Commands a window may extend or replace; each is what the frame does by default.
    virtual void SpeedButton_ListClick();
    virtual void SpeedButton_AddClick();
    virtual void SpeedButton_EditClick();
    virtual void SpeedButton_DeleteClick();
    virtual void SpeedButton_Print_LabelClick();
    virtual void SpeedButton_LocateClick();
    virtual void SpeedButton_SearchClick();
    virtual void SpeedButton_SortClick();
    virtual void SpeedButton_ExportClick();
    virtual void SpeedButton_PrintClick();
    virtual void SpeedButton_AllClick();
    virtual void BitBtn_SaveClick(QAbstractButton* pressed);
    virtual void BitBtn_CancelClick();
    virtual void TabSheet_AddShow();
    virtual void TabSheet_ListShow();
    // Another page of the window is shown: its caption by default.
    virtual void pageShown(QWidget* page);
    // Enter, Up and Down on the editor page; true when the key was used.
    virtual bool editorKey(int key);
    // A key on a page the window added (a service page); true when it was used.
    virtual bool pageKey(QWidget* page, int key);
    // The columns the frame's save writes besides the key, from the editor's inputs.
    virtual QVector<std::pair<QString, QVariant>> rowValues() const;
    // What runs inside the save's transaction before the row is written. It may run on another
    // connection in another thread (a rename carried into many rows), so it reads nothing from
    // the window: what it needs of the inputs is taken when it is made.
    using SaveStep = std::function<void(Database& db, const RegisterRow& row, StepProgress* progress)>;
    virtual SaveStep saveStep() const;
    // Whether saving `row` carries a rename into other tables: the save then runs apart from the
    // window with a progress dialog (Save_Apart).
    virtual bool carriesRename(const RegisterRow& row) const;
    // What carries a rename after the save's commit, in steps of their own (CarriedRename), on
    // the save's connection; none when the rename is carried inside the save's transaction. The
    // progress of such a save cannot be stopped (the new name is saved first); a carrying that
    // fails leaves the rest to be finished later, and the save stands.
    using CarryStep = std::function<void(Database& db, StepProgress* progress)>;
    virtual CarryStep carryStep() const;
    // After a save: the list is reopened on the saved row. A window whose save changes what
    // other windows show refreshes them too.
    virtual void listsAfterSave(qint64 id);

    // Helpers for the commands.
    AppContext& context() const { return m_context; }
    void showListPage();
    void showEditorPage();
    // The caption gets the table's row count after a save.
    void showCountInCaption();
    // The ID the editor was opened on (edit mode), 0 in add mode.
    qint64 editId() const { return m_editId; }
    void setEditId(qint64 id) { m_editId = id; }
    void Set_Grid_Columns();
    void setEditMode(bool on);
    bool gridEditing() const;
    // The first or the last row of the list becomes the current one.
    void goTo(bool last);
    // Clicks a button when it is visible and enabled.
    static bool press(QAbstractButton* button);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildListPage();
    void buildGridMenu();
    void buildStatusBar();
    void connectEditorButtons();
    void addPicture();
    void listOpened();
    void refillSortMenus();
    void updateStatus();
    void restoreHint();
    void currentPageChanged();
    bool FormKeyDown(int key);
    void commandTriggered(const QString& name);
    void MenuItem_Edit_ModeClick();
    void sortBy(const QString& entryName);

    AppContext& m_context;
    RegisterSpec m_spec;
    TableQuery* m_list;
    QWidget* Panel_Top;
    QTabWidget* PageControl1;
    QWidget* TabSheet_List;
    QWidget* TabSheet_Add;
    RegisterEditorPage* m_editor = nullptr;
    QTableView* m_grid;
    QWidget* Panel1;
    QAbstractButton* BitBtn_Close;
    QLabel* m_statusCount;  // StatusBar1 panel 0
    QLabel* m_statusText;   // StatusBar1 panel 1
    QMenu* PopupMenu_Sort;
    QMenu* PopupMenu_DBGrid;
    QMenu* MenuItem_Sort = nullptr;
    QAction* MenuItem_Edit_Mode = nullptr;
    QHash<QString, QToolButton*> m_toolButtons;
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QString> m_pageCaptions;  // of pages added by the window
    qint64 m_editId = 0;
    bool m_savingApart = false;
    KeyPreview m_keyPreview;
};
