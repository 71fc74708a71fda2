#pragma once

#include "core/lists/ListGridColumns.h"
#include "core/windows/FormControls.h"

#include <QWidget>

#include <functional>
#include <initializer_list>

class EntryWindowFrame;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;
class QTableView;
class TableQuery;

// The list page of a document window (TabSheet_List): the documents of a date range over the
// lines of the current one, each list in its grid with its totals, its buttons and its menu.
// The window's page gives the queries' texts, the totals and the commands.
class DocumentListPage : public QWidget {
    Q_OBJECT
public:
    virtual void BitBtn_SearchClick() = 0;
    void BitBtn_Find_OrderClick();
    virtual void BitBtn_Delete_Order_GroupClick() = 0;
    virtual void BitBtn_Delete_Order_DetialClick() = 0;

    QComboBox* ComboBox_Select_Date = nullptr;
    QDateEdit* DateEdit_Min = nullptr;
    QDateEdit* DateEdit_Max = nullptr;
    QPushButton* BitBtn_Search = nullptr;
    QPushButton* BitBtn_Find_Order = nullptr;
    QPushButton* BitBtn_Print_Order_Group = nullptr;
    QPushButton* BitBtn_Delete_Order_Group = nullptr;
    QPushButton* BitBtn_Export_Order_Group = nullptr;
    QPushButton* BitBtn_Import_Order_Group = nullptr;

protected:
    struct Lists {
        const char* table;       // both lists read it
        const char* groupQuery;  // the queries' and the grids' names
        const char* detailQuery;
        const char* groupGrid;
        const char* detailGrid;
        ListGridColumns groupColumns;
        ListGridColumns detailColumns;
        const char* numberField;   // the document number, which find asks for
        const char16_t* notFound;  // find's message
        int narrowBelow;           // the filter buttons go under the filters below this width
    };
    DocumentListPage(EntryWindowFrame& frame, const Lists& lists);

    // Panel6 with the date range on this month; the page adds its own filters to it and then
    // ends it with the list buttons.
    QWidget* beginFilters();
    void endFilters(QWidget* panel, std::initializer_list<FormControls::Captioned> inputs);
    // The page: the filters over Splitter1, which holds the documents over their lines.
    void layOut(QWidget* filters, QWidget* groupPane, QWidget* detailPane);

    // A grid's menu: the entries, a separator, "最前" and "最后".
    struct Menu_Entry {
        const char* name;
        const char16_t* caption;
        std::function<void()> run;
        bool visible = true;
    };
    QMenu* makeMenu(const char* name, QTableView* grid, const TableQuery& list,
                    std::initializer_list<Menu_Entry> entries, const char* firstName, const char* lastName);

    virtual void printGroup() = 0;
    virtual void printDetail() = 0;
    virtual void groupOpened() = 0;
    virtual void detailOpened() = 0;

    void resizeEvent(QResizeEvent* event) override;
    void layOutGroupColumns();
    void layOutDetailColumns();
    // Runs a list command, showing a database error with `failed` in front.
    bool guarded(const QString& failed, const std::function<void()>& step);
    void exportList(TableQuery& list);

    EntryWindowFrame& m_frame;
    const Lists m_lists;
    TableQuery* m_group;
    TableQuery* m_detail;
    QTableView* m_groupGrid;
    QTableView* m_detailGrid;
    QBoxLayout* m_filterLayout = nullptr;
};
