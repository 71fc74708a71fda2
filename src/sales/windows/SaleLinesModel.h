#pragma once

#include "sales/engine/SaleLineTable.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// How one grid shows a line table: its columns (fields, titles, width fractions, alignment).
// The sales grid, the return and exchange grids and the held-order preview are the same model
// with different profiles.
struct SaleGridProfile {
    struct Column {
        int field;  // position in the sale-line record
        QString title;
        double width;             // fraction of the grid's width
        Qt::Alignment alignment;  // of the title and the cells
    };
    QVector<Column> columns;
    // The first column (field ID) shows the line's number, 1 for the first line.
    bool numbersInIdColumn = true;
    // Lines whose quantity is 0 are drawn in red.
    bool redZeroQuantity = true;

    // The sales grid: the 11 columns from 序号 to 库存.
    static SaleGridProfile sales();

    // Pixel widths of the columns in a grid `width` wide: each column its fraction, but never
    // less than it `needs` to show its title and texts whole; the column of the name (PIN_MING)
    // gives up what the others take beyond their fraction, down to what it needs. When even
    // that does not fit, the other text columns (left-aligned) shrink, then the name, and then
    // every column in proportion.
    QVector<int> fitWidths(int width, const QVector<int>& needs) const;
    // The narrowest a text column is made, and the grid's least section width.
    static constexpr int Least_Column_Width = 4;
};

// A read-only grid model over a line table. Money-format fields show "0.00"; the cells of
// the ID column show the line number.
class SaleLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SaleLinesModel(const SaleLineTable& table, SaleGridProfile profile, QObject* parent = nullptr);

    const SaleGridProfile& profile() const { return m_profile; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text a field of a line shows.
    static QString fieldText(const SaleLine& line, int field);
    // The line's details (商品详情): one "title : value" line per column of the profile.
    static QString detailsText(const SaleLine& line, const SaleGridProfile& profile);

private:
    const SaleLineTable& m_table;
    SaleGridProfile m_profile;
};
