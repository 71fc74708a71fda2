#pragma once

#include <QByteArray>
#include <QString>

#include <span>

class QAbstractItemModel;
class QAbstractItemView;
class QTableView;
class QWidget;
class StationPaths;

// Record navigation, the list windows' grid, column layouts of grids over any item model, and
// the picture helper of the photo fields. (List queries delete through ListCommands.)
namespace GridHelpers {

// Moves the grid's current row. Next past the last row first marks the end, and the call
// after that wraps round to the first row; Last marks the end at once. An empty grid stays.
void Dataset_First(QAbstractItemView* grid);
void Dataset_Last(QAbstractItemView* grid);
void Dataset_Prior(QAbstractItemView* grid);
void Dataset_Next(QAbstractItemView* grid);
// True after Last, or after Next on the last row.
bool Dataset_At_End(const QAbstractItemView* grid);

// A list window's grid over the model: whole rows selected one at a time, no editing, no row
// header, alternate row colours, the last column stretched.
QTableView* Make_List_Grid(QWidget* parent, const QString& name, QAbstractItemModel* model);

// Column c takes shares[c] of the grid's width, never less than its title needs, so that a
// small screen still shows every caption whole.
void Set_Column_Shares(QTableView* grid, std::span<const double> shares);

// Writes privates\<grid name>.ini: per column its field name, visibility, width and the
// alignment of its cells and title (1 left, 2 centre, 3 right). Fields are named by the
// header's Qt::UserRole when set, else by the header text, else "GridColumn".
void Save_Grid_Layout(const QTableView* grid, const StationPaths& paths);

// A picture file (JPEG or BMP, by extension) drawn stretched over width x height and saved
// as JPEG with the given quality; empty for other extensions or an unreadable file.
QByteArray Load_Picture_As_Jpeg(const QString& fileName, int width, int height, int quality);

}  // namespace GridHelpers
