#include "core/lists/ListGridColumns.h"

#include "core/lists/TableQuery.h"
#include "core/windows/GridHelpers.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace ListGrid {

void Setup_Columns(TableQuery& list, ListGridColumns columns) {
    QStringList shown;
    for (const ListGridColumn& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        list.setDisplayLabel(field, QString::fromUtf16(c.title));
        list.setAlignment(field, c.alignment);
        if (c.share > 0)
            shown << field;
    }
    list.setVisibleFields(shown);
}

void Layout_Columns(QTableView* grid, const TableQuery& list, ListGridColumns columns, int width) {
    if (!list.isOpen() || list.fieldCount() == 0)
        return;
    if (width < 0)
        width = grid->viewport()->width();
    Hide_Unshown_Fields(grid, list);
    QHeaderView* header = grid->horizontalHeader();
    int position = 0;
    for (const ListGridColumn& c : columns) {
        const int column = list.fieldIndex(QString::fromLatin1(c.field));
        if (column < 0 || c.share <= 0)
            continue;
        header->moveSection(header->visualIndex(column), position++);
        Set_Share_Width(grid, column, c.share, width);
    }
}

void Hide_Unshown_Fields(QTableView* grid, const TableQuery& list) {
    for (int i = 0; i < list.fieldCount(); ++i)
        grid->setColumnHidden(i, !list.field(i).visible);
}

void Set_Share_Width(QTableView* grid, int column, double share, int width) {
    grid->setColumnWidth(column,
                         qMax(qRound(width * share), grid->horizontalHeader()->sectionSizeHint(column)));
}

QTableView* Make_Grid(QWidget* parent, const QString& name, TableQuery& list) {
    QTableView* grid = GridHelpers::Make_List_Grid(parent, name, &list);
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
    QObject::connect(&list, &TableQuery::currentRowChanged, grid, [grid](int row) {
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->selectRow(row);
    });
    QObject::connect(&list, &TableQuery::opened, grid, [grid, &list] {
        if (list.currentRow() >= 0)
            grid->selectRow(list.currentRow());
    });
    auto top = std::make_shared<int>(-1);
    auto keepTop = [grid, top, &list](int shift) {
        if (*top < 0)
            return;
        const int row = qBound(0, *top + shift, list.rowCount() - 1);
        const int column = qMax(0, grid->columnAt(0));
        grid->scrollTo(grid->model()->index(row, column), QAbstractItemView::PositionAtTop);
        *top = -1;
    };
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
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid, [grid, &list](int value) {
        if (value == grid->verticalScrollBar()->minimum() && list.hasRowsBefore())
            list.fetchBefore();
    });
}

void Attach_Menu(QTableView* grid, QMenu* menu, const TableQuery& list) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu, &list](const QPoint& at) {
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
