/*
 * Connects a table view to a TableQuery, covering column titles, order and widths, the current
 * row, and lists that hold only a portion of their rows. Setup_Columns puts the column description
 * into the list, and Layout_Columns then applies it to the grid once the list is open.
 * Follow_Window keeps the current row the same on both sides, holds the visible rows still when a
 * portion is added or removed in front, and reads further portions as keys or the scroll bar reach
 * an edge.
 */
#include "core/lists/ListGridColumns.h"

#include "core/lists/TableQuery.h"
#include "core/windows/GridHelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

// The grid's row keys on a list that holds only part of its rows: Home and End go to the list's
// first and last row, and moving up from the first row held or down from the last reads the
// portion beyond it first, so that the key moves on as it would over the whole list.
class WindowKeys : public QObject {
public:
    // The grid owns the filter, so both go together. The list is held by reference and has to
    // outlive the grid's key events.
    WindowKeys(QTableView* grid, TableQuery& list) : QObject(grid), m_grid(grid), m_list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_grid || event->type() != QEvent::KeyPress || !m_list.isOpen())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // This is -1 when the grid has no current cell, which the tests below treat like the first
        // row.
        const int row = m_grid->currentIndex().row();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            // Where single cells are selected, Home and End are left to the grid, as is any key on
            // an empty list.
            if (m_grid->selectionBehavior() != QAbstractItemView::SelectRows || m_list.rowCount() == 0)
                return false;
            if (key == Qt::Key_Home)
                m_list.showFirstRows();
            else
                m_list.showLastRows();
            // Worked out after the read above, because showing the last rows can change how many
            // rows are held.
            const int to = key == Qt::Key_Home ? 0 : m_list.rowCount() - 1;
            // Without a current cell the column is -1, which would give an invalid index; column 0
            // is used instead.
            m_grid->setCurrentIndex(m_grid->model()->index(to, qMax(0, m_grid->currentIndex().column())));
            return true;
        }
        // The portion is read before the grid handles the key. If 200 rows come in front of
        // current row 0, that row becomes 200, and Up then moves to 199 instead of stopping.
        if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && row <= 0 && m_list.hasRowsBefore())
            m_list.fetchBefore();
        else if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && row >= m_list.rowCount() - 1 &&
                 m_list.hasRowsAfter())
            m_list.fetchMore(QModelIndex());
        return false;
    }

private:
    QTableView* m_grid;
    TableQuery& m_list;
};

}  // namespace

namespace ListGrid {

void Setup_Columns(TableQuery& list, ListGridColumns columns) {
    QStringList shown;
    for (const ListGridColumn& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        list.setDisplayLabel(field, QString::fromUtf16(c.title));
        list.setAlignment(field, c.alignment);
        // A share of 0 still sets title and alignment but leaves the field out of the visible
        // ones.
        if (c.share > 0)
            shown << field;
    }
    list.setVisibleFields(shown);
}

void Layout_Columns(QTableView* grid, const TableQuery& list, ListGridColumns columns, int width) {
    if (!list.isOpen() || list.fieldCount() == 0)
        return;
    // A negative width stands for the grid's present inner width.
    if (width < 0)
        width = grid->viewport()->width();
    Hide_Unshown_Fields(grid, list);
    QHeaderView* header = grid->horizontalHeader();
    int position = 0;
    for (const ListGridColumn& c : columns) {
        const int column = list.fieldIndex(QString::fromLatin1(c.field));
        if (column < 0 || c.share <= 0)
            continue;
        // moveSection works on visual positions, so the column's place is looked up again after
        // each move. For fields A, B, C wanted as C, A: C goes from 2 to 0, which pushes A to 1,
        // where it stays. Skipped columns use up no position.
        header->moveSection(header->visualIndex(column), position++);
        Set_Share_Width(grid, column, c.share, width);
    }
}

void Hide_Unshown_Fields(QTableView* grid, const TableQuery& list) {
    for (int i = 0; i < list.fieldCount(); ++i)
        grid->setColumnHidden(i, !list.field(i).visible);
}

void Set_Share_Width(QTableView* grid, int column, double share, int width) {
    // The title's own width is the lower bound: a share of 0.05 of 1000 pixels gives 50, but a
    // title needing 64 gets 64. The columns together can therefore be wider than the grid.
    grid->setColumnWidth(column,
                         qMax(qRound(width * share), grid->horizontalHeader()->sectionSizeHint(column)));
}

QTableView* Make_Grid(QWidget* parent, const QString& name, TableQuery& list) {
    QTableView* grid = GridHelpers::Make_List_Grid(parent, name, &list);
    // Tied to the selection model the grid has now; setting another model on the grid would bring
    // a new one without this link.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &list,
                     [&list](const QModelIndex& current) { list.setCurrentRow(current.row()); });
    QObject::connect(&list, &TableQuery::currentRowChanged, grid, [grid](int row) {
        if (row >= 0)
            grid->selectRow(row);
    });
    return grid;
}

void Follow_Window(QTableView* grid, TableQuery& list) {
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &list,
                     [&list](const QModelIndex& current) { list.setCurrentRow(current.row()); });
    // A row the grid already stands on is not selected again, which ends the echo when the change
    // came from the grid itself.
    QObject::connect(&list, &TableQuery::currentRowChanged, grid, [grid](int row) {
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
    // After an open the list's row is selected without comparing it with the grid's, since an
    // equal number may now mean another record.
    QObject::connect(&list, &TableQuery::opened, grid, [grid, &list] {
        if (list.currentRow() >= 0)
            grid->selectRow(list.currentRow());
    });
    // The row at the top of the view before a change in front, or -1 when there is nothing to
    // hold. It is shared because the handlers below outlive this call.
    auto top = std::make_shared<int>(-1);
    auto keepTop = [grid, top, &list](int shift) {
        if (*top < 0)
            return;
        // With row 5 on top and rows 0 to 99 inserted, the shift of 100 makes it row 105. With
        // rows 0 to 49 removed, row 80 becomes 30, and row 20 is held at 0.
        const int row = qBound(0, *top + shift, list.rowCount() - 1);
        // Scrolling to the leftmost visible column keeps the grid from jumping sideways.
        const int column = qMax(0, grid->columnAt(0));
        grid->scrollTo(grid->model()->index(row, column), QAbstractItemView::PositionAtTop);
        *top = -1;
    };
    // The top row has to be noted before the insertion, while the view still shows the old rows.
    // Rows inserted further down need no correction.
    QObject::connect(
        &list, &QAbstractItemModel::rowsAboutToBeInserted, grid,
        [grid, top](const QModelIndex&, int first, int) { *top = first == 0 ? grid->rowAt(0) : -1; });
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, grid,
                     [keepTop](const QModelIndex&, int first, int last) {
                         if (first == 0)
                             keepTop(last + 1);
                     });
    QObject::connect(
        &list, &QAbstractItemModel::rowsAboutToBeRemoved, grid,
        [grid, top](const QModelIndex&, int first, int) { *top = first == 0 ? grid->rowAt(0) : -1; });
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, grid,
                     [keepTop](const QModelIndex&, int first, int last) {
                         if (first == 0)
                             keepTop(-(last + 1));
                     });
    grid->installEventFilter(new WindowKeys(grid, list));
    // Scrolling with the bar or wheel does not move the current row, so the key filter would not
    // notice the top being reached.
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid, [grid, &list](int value) {
        if (value == grid->verticalScrollBar()->minimum() && list.hasRowsBefore())
            list.fetchBefore();
    });
}

void Attach_Menu(QTableView* grid, QMenu* menu, const TableQuery& list) {
    // Under this policy the grid sends the signal connected below instead of handling the menu
    // request itself.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu, &list](const QPoint& at) {
        // The point is in viewport coordinates, so it is the viewport that maps it; mapping by the
        // grid would be off by the header's size.
        if (list.rowCount() > 0)
            menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

QWidget* Stacked_Pane(QWidget* parent, std::initializer_list<QWidget*> parts, QWidget* stretched) {
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget* part : parts)
        layout->addWidget(part, part == stretched ? 1 : 0);
    return pane;
}

}  // namespace ListGrid
