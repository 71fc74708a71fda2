/*
 * Serves a subclass's lines to Qt views and keeps one of them current. The subclass supplies
 * counts and texts and calls lineChanged or settle after altering its lines; both announce the
 * current row first and then emit changed.
 */
#include "merchandise/entry/LineTable.h"

LineTable::LineTable(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns) {}

void LineTable::setCurrentRow(int row) {
    if (row < -1 || row >= lineCount())
        return;
    if (row == -1 && lineCount() > 0)
        row = 0;
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void LineTable::lineChanged(int row) {
    emit dataChanged(index(row, 0), index(row, m_columns - 1));
    settle(row);
}

void LineTable::settle(int row) {
    // No row that setCurrentRow accepts equals -2, so its "already current" test cannot swallow
    // the signal.
    m_current = -2;  // always tell the views
    setCurrentRow(row);
    emit changed();
}

int LineTable::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : lineCount();
}

int LineTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant LineTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return alignment(column);
    if (role != Qt::DisplayRole)
        return {};
    // The number comes from the position, so it stays consecutive when lines go; cellText is never
    // asked for column 0.
    if (column == 0)
        return QString::number(index.row() + 1);
    return cellText(index.row(), column);
}

QVariant LineTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    if (role == Qt::TextAlignmentRole)
        return alignment(section);
    return {};
}
