/*
 * Runs two queries on one table, each shown in its own grid, and leaves the totals and most
 * commands to the derived page through pure virtuals. The derived page calls beginFilters(), makes
 * its own inputs, then calls endFilters() and layOut(). An opened query calls back groupOpened()
 * or detailOpened(), and a resize refits the filters and both grids. The database and the prompts
 * come from the frame's context.
 */
#include "merchandise/entry/DocumentListPage.h"

#include "core/app/AppContext.h"
#include "core/lists/TableQuery.h"
#include "merchandise/entry/DocumentPages.h"
#include "merchandise/entry/EntryWindowFrame.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace FormControls;

// Copying Lists copies its text pointers, not the texts. numberField and notFound are read again
// on each find, so they have to outlive the page, as string literals do.
DocumentListPage::DocumentListPage(EntryWindowFrame& frame, const Lists& lists)
    : m_frame(frame),
      m_lists(lists),
      m_group(new TableQuery(frame.context().db(), QString::fromLatin1(lists.table), this)),
      m_detail(new TableQuery(frame.context().db(), QString::fromLatin1(lists.table), this)) {
    setObjectName(QStringLiteral("TabSheet_List"));
    m_group->setObjectName(QString::fromLatin1(lists.groupQuery));
    m_detail->setObjectName(QString::fromLatin1(lists.detailQuery));
    ListGrid::Setup_Columns(*m_group, lists.groupColumns);
    ListGrid::Setup_Columns(*m_detail, lists.detailColumns);
    m_detail->setRowNumberField(QStringLiteral("ID"));
    m_groupGrid = ListGrid::Make_Grid(this, QString::fromLatin1(lists.groupGrid), *m_group);
    m_detailGrid = ListGrid::Make_Grid(this, QString::fromLatin1(lists.detailGrid), *m_detail);
    // groupOpened() and detailOpened() are pure virtual in this class, so neither query may open
    // until this constructor has finished.
    connect(m_group, &TableQuery::opened, this, [this] { groupOpened(); });
    connect(m_detail, &TableQuery::opened, this, [this] { detailOpened(); });
}

// The panel has no layout yet. The date inputs get a place in it only if the page lists them among
// the inputs it gives to endFilters().
QWidget* DocumentListPage::beginFilters() {
    auto* panel = Named(new QWidget(this), "Panel6");
    const DocumentPages::Date_Range range = DocumentPages::Make_Date_Range(panel);
    ComboBox_Select_Date = range.preset;
    DateEdit_Min = range.min;
    DateEdit_Max = range.max;
    return panel;
}

void DocumentListPage::endFilters(QWidget* panel, std::initializer_list<Captioned> inputs) {
    const DocumentPages::List_Buttons buttons = DocumentPages::Make_List_Buttons(panel);
    BitBtn_Search = buttons.search;
    BitBtn_Find_Order = buttons.find;
    BitBtn_Print_Order_Group = buttons.print;
    BitBtn_Delete_Order_Group = buttons.remove;
    BitBtn_Export_Order_Group = buttons.exportList;
    BitBtn_Import_Order_Group = buttons.import;
    // The buttons beside the filters, or under them on a narrow screen (resizeEvent).
    m_filterLayout = DocumentPages::Lay_Out_Filters(
        panel, inputs,
        {BitBtn_Search, BitBtn_Find_Order, BitBtn_Print_Order_Group, BitBtn_Delete_Order_Group,
         BitBtn_Export_Order_Group, BitBtn_Import_Order_Group});
    // Search and delete reach the derived page's overrides, while find is handled in this class.
    // The import button starts hidden and gets no connection here.
    connect(BitBtn_Search, &QPushButton::clicked, this, [this] { BitBtn_SearchClick(); });
    connect(BitBtn_Find_Order, &QPushButton::clicked, this, [this] { BitBtn_Find_OrderClick(); });
    connect(BitBtn_Print_Order_Group, &QPushButton::clicked, this, [this] { printGroup(); });
    connect(BitBtn_Delete_Order_Group, &QPushButton::clicked, this,
            [this] { BitBtn_Delete_Order_GroupClick(); });
    connect(BitBtn_Export_Order_Group, &QPushButton::clicked, this, [this] { exportList(*m_group); });
}

void DocumentListPage::layOut(QWidget* filters, QWidget* groupPane, QWidget* detailPane) {
    DocumentPages::Lay_Out_List_Page(this, filters, groupPane, detailPane);
}

QMenu* DocumentListPage::makeMenu(const char* name, QTableView* grid, const TableQuery& list,
                                  std::initializer_list<Menu_Entry> entries, const char* firstName,
                                  const char* lastName) {
    auto* menu = Named(new QMenu(this), name);
    // An entry whose visible is false still gets its action, which is then hidden.
    for (const Menu_Entry& e : entries)
        Menu_Item(menu, e.name, QString::fromUtf16(e.caption), this, e.run)->setVisible(e.visible);
    menu->addSeparator();
    DocumentPages::Add_Move_Items(menu, grid, this, firstName, lastName);
    ListGrid::Attach_Menu(grid, menu, list);
    return menu;
}

void DocumentListPage::BitBtn_Find_OrderClick() {
    DocumentPages::Find_Number(m_frame.context().prompts(), *m_group,
                               QString::fromLatin1(m_lists.numberField),
                               QString::fromUtf16(m_lists.notFound));
}

// Qt has already set the new size when this runs, so width() is the current one. m_filterLayout is
// null until endFilters() and Fit_Width() uses it unchecked, so the filters must be finished
// before the page is first shown or resized.
void DocumentListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DocumentPages::Fit_Width(m_filterLayout, width(), m_lists.narrowBelow);
    layOutGroupColumns();
    layOutDetailColumns();
}

void DocumentListPage::layOutGroupColumns() {
    ListGrid::Layout_Columns(m_groupGrid, *m_group, m_lists.groupColumns);
}

void DocumentListPage::layOutDetailColumns() {
    ListGrid::Layout_Columns(m_detailGrid, *m_detail, m_lists.detailColumns);
}

// The result tells the caller whether the step ran to its end, so work that depends on it can be
// skipped on false.
bool DocumentListPage::guarded(const QString& failed, const std::function<void()>& step) {
    return DocumentPages::Guarded(m_frame.context().prompts(), failed, step);
}

void DocumentListPage::exportList(TableQuery& list) {
    DocumentPages::Export_List(m_frame.context().prompts(), list);
}
