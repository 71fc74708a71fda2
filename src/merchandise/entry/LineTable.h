#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// The line table of a document's entry page and its grid's model: a line a row, the first
// column its number, one current line. Every change of lines is followed by `changed`.
class LineTable : public QAbstractTableModel {
    Q_OBJECT
public:
    int currentRow() const { return m_current; }
    // -1 means the first line while there are lines; a row out of range changes nothing.
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void changed();
    void currentChanged(int row);

protected:
    LineTable(int columns, QObject* parent);

    virtual int lineCount() const = 0;
    // A cell's text past the number column.
    virtual QString cellText(int row, int column) const = 0;
    virtual QString title(int column) const = 0;
    // A column's alignment, of its cells and its title.
    virtual int alignment(int column) const = 0;

    // The line an item goes to: with accumulation the current line when it holds the item,
    // else the first line that does; -1 for a new line (also without accumulation).
    template <class Line>
    static int Line_For(const QVector<Line>& lines, int current, const QString& itemId, bool accumulate) {
        if (!accumulate || current < 0 || lines.at(current).ID1.isEmpty())
            return -1;
        if (lines.at(current).ID1 == itemId)
            return current;
        for (int row = 0; row < lines.size(); ++row) {
            if (lines.at(row).ID1 == itemId)
                return row;
        }
        return -1;
    }

    // After a line changed in place or was added: the views show it, it becomes current.
    void lineChanged(int row);
    // After lines went: `row` becomes current and the views are told even when it was.
    void settle(int row);

    int m_current = -1;

private:
    const int m_columns;
};
