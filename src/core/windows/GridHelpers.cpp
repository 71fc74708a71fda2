/*
 * Moves a grid's current row the way a dataset cursor moves, builds and sizes list grids, saves
 * their column layout, and turns picture files into JPEG bytes. The navigation calls share one
 * piece of state, an end mark kept as a dynamic property on the grid itself, and all change it
 * through goToRow. Make_List_Grid's object name comes back in Save_Grid_Layout, where it names the
 * saved layout.
 */
#include "core/windows/GridHelpers.h"

#include "core/base/StationPaths.h"
#include "core/logic/SmallProcedures.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTableView>

namespace {

const char* const At_End = "datasetAtEnd";

int rowCount(const QAbstractItemView* grid) {
    return grid->model() ? grid->model()->rowCount() : 0;
}

void goToRow(QAbstractItemView* grid, int row, bool atEnd) {
    // The column is kept while the row changes; with no current cell it is -1 and becomes 0.
    const int column = qMax(grid->currentIndex().column(), 0);
    grid->setCurrentIndex(grid->model()->index(row, column));
    // Written after the move, so handlers of the row change still read the old mark.
    grid->setProperty(At_End, atEnd);
}

int alignmentCode(const QVariant& alignment) {
    // An unset alignment converts to 0 and so counts as left.
    const int a = alignment.toInt();
    if (a & Qt::AlignRight)
        return 3;
    if (a & Qt::AlignHCenter)
        return 2;
    return 1;
}

}  // namespace

namespace GridHelpers {

void Dataset_First(QAbstractItemView* grid) {
    if (rowCount(grid) > 0)
        goToRow(grid, 0, false);
}

void Dataset_Last(QAbstractItemView* grid) {
    if (rowCount(grid) > 0)
        goToRow(grid, rowCount(grid) - 1, true);
}

void Dataset_Prior(QAbstractItemView* grid) {
    // Without a current row the index is -1, and the bound turns -2 into row 0. Any Prior clears
    // the end mark.
    if (rowCount(grid) > 0)
        goToRow(grid, qMax(grid->currentIndex().row() - 1, 0), false);
}

void Dataset_Next(QAbstractItemView* grid) {
    const int rows = rowCount(grid);
    if (rows == 0)
        return;
    // With 3 rows and row 2 current, the first Next stays there and sets the mark, and the second
    // finds it and goes to row 0. A caller stepping through the rows can thus stop on
    // Dataset_At_End before the wrap.
    if (Dataset_At_End(grid)) {
        goToRow(grid, 0, false);
        return;
    }
    const int row = grid->currentIndex().row();
    if (row >= rows - 1)
        goToRow(grid, rows - 1, true);
    else
        goToRow(grid, row + 1, false);
}

bool Dataset_At_End(const QAbstractItemView* grid) {
    return grid->property(At_End).toBool();
}

QTableView* Make_List_Grid(QWidget* parent, const QString& name, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void Set_Column_Shares(QTableView* grid, std::span<const double> shares) {
    // The viewport must have its real width by now, so call this after the grid is laid out. At
    // 800 pixels a share of 0.1 gives 80, but a title needing 95 gets 95, so the columns may add
    // up to more than the viewport.
    const int width = grid->viewport()->width();
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < int(shares.size()); ++c)
        grid->setColumnWidth(c, qMax(qRound(width * shares[c]), header->sectionSizeHint(c)));
}

void Save_Grid_Layout(const QTableView* grid, const StationPaths& paths) {
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    QVector<SmallProcedures::GridColumn> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        SmallProcedures::GridColumn column;
        column.displayName = model->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (column.displayName.isEmpty())
            column.displayName = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        column.visible = !grid->isColumnHidden(c);
        column.width = grid->columnWidth(c);
        // The first row speaks for the whole column; a grid without rows is saved as left-aligned.
        column.alignment = alignmentCode(
            model->rowCount() > 0 ? model->data(model->index(0, c), Qt::TextAlignmentRole) : QVariant());
        column.titleAlignment = alignmentCode(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole));
        columns << column;
    }
    SmallProcedures::Save_Grid_Layout(paths, grid->objectName(), columns);
}

QByteArray Load_Picture_As_Jpeg(const QString& fileName, int width, int height, int quality) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    QByteArray format;
    if (ext == u"JPG" || ext == u"JPEG")
        format = "JPEG";
    else if (ext == u"BMP")
        format = "BMP";
    else
        return QByteArray();
    QImageReader reader(fileName, format);
    const QImage picture = reader.read();
    if (picture.isNull() || width <= 0 || height <= 0)
        return QByteArray();
    QImage canvas(width, height, QImage::Format_RGB32);
    // The canvas has no alpha, so transparent parts of a picture come out white.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), picture);
    // Painting has to be finished before the canvas is saved.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // QImage::save reads -1 as its default quality and rejects other values outside 0 to 100;
    // bounded, -1 becomes 0, the strongest compression.
    canvas.save(&buffer, "JPEG", qBound(0, quality, 100));
    return jpeg;
}

}  // namespace GridHelpers
