#pragma once

#include <Qt>

#include <initializer_list>
#include <span>

class QMenu;
class QString;
class QTableView;
class QWidget;
class TableQuery;

// A list grid over a TableQuery: its shown columns (which fields, their titles, their shares of
// the grid's width and their alignment), its current row and its popup menu.
struct ListGridColumn {
    const char* field;
    const char16_t* title;
    double share;  // of the grid's width; 0: titled and aligned, but not shown
    Qt::Alignment alignment;
};
using ListGridColumns = std::span<const ListGridColumn>;

namespace ListGrid {

// The list's titles, alignments and shown fields (those with a share; kept across reopens).
void Setup_Columns(TableQuery& list, ListGridColumns columns);
// Every field hidden but the shown ones, shown in the listed order with their shares of `width`
// (-1: the grid's own width), never narrower than the title. Nothing while the list is closed.
void Layout_Columns(QTableView* grid, const TableQuery& list, ListGridColumns columns, int width = -1);
// The parts of that layout, for grids that keep the list's own order: the grid's columns of
// the fields the list does not show hidden; a column's share of `width`, never narrower than
// its title, so a small screen still shows every caption whole.
void Hide_Unshown_Fields(QTableView* grid, const TableQuery& list);
void Set_Share_Width(QTableView* grid, int column, double share, int width);

// The list window's grid over the list, its selected row and the list's current row kept
// together both ways.
QTableView* Make_Grid(QWidget* parent, const QString& name, TableQuery& list);
// A grid over the list (its model, or a proxy of it row for row): the current row kept together
// both ways; while a windowed list lets go of rows above those on screen or reads earlier ones,
// the rows on screen stay where they are, and scrolled to the top it reads the rows before.
// Home and End go to the list's first and last row, reading them when they are not held.
void Follow_Window(QTableView* grid, TableQuery& list);
// The grid's popup menu, shown only while the list has rows.
void Attach_Menu(QTableView* grid, QMenu* menu, const TableQuery& list);
// A pane of parts stacked without margins, `stretched` (one of them) taking the height left.
QWidget* Stacked_Pane(QWidget* parent, std::initializer_list<QWidget*> parts, QWidget* stretched);

}  // namespace ListGrid
