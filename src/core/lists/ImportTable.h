#pragma once

#include "core/base/Money.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>

// One column of a batch import table (items, members).
struct ImportColumn {
    // Key: each pasted line makes a new row; Text: the trimmed line; Number: an amount.
    enum Kind { Key, Text, Number };
    QString field;  // TIAO_MA, KA_HAO
    QString title;  // grid title
    QString word;   // the paste dialog's column word ("kahao"); empty: filled by grid editing only
    Kind kind = Text;
    double widthShare = 0.08;   // of the grid's width
    bool amountFormat = false;  // a number shown with two decimals, else as plain as it is
    bool shown = true;
};

// The in-memory table of a batch import window (MemDataset1): a first column ID that shows
// the row's position, then the import's columns. It is filled one column at a time from
// text pasted out of a spreadsheet (the column paste dialog) and can be edited in the grid.
// A cell never filled holds an invalid value; texts are QString, numbers Money. A number cell
// pasted as a text that is no number keeps that text (a QString) and is shown as it is: its
// row is not imported until the cell is mended in the grid.
class ImportTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ImportTable(QVector<ImportColumn> columns, QObject* parent = nullptr);

    const QVector<ImportColumn>& columns() const { return m_columns; }
    int rows() const { return int(m_rows.size()); }
    // The grid column of a field (1 for the first import column), -1 when unknown.
    int columnOf(const QString& field) const;
    // A cell by field; invalid when never filled or the field is unknown.
    QVariant cell(int row, const QString& field) const;
    // The cell's text: a text as it is, a number in its plain form, empty when never filled.
    QString cellText(int row, const QString& field) const;

    // Applies pasted text to the column named by `word`: the key column appends one row per
    // line, any other fills the rows in order from the first line (lines beyond the last row
    // are ignored). Lines are split at CR, LF or CR LF; a line break at the end starts no
    // line. Text is trimmed and cut to 255 bytes. A number line reads as a number box reads
    // it (Read_Number_Text: "1,280.00", "¥5", full-width digits); a blank line gives 0, any
    // other line that is no number stays as it was pasted and is told in `unread`.
    // Returns the refusing message (empty paste, fewer lines than rows; nothing is changed),
    // empty when applied.
    QString pasteColumn(const QString& word, const QString& text, QStringList* unread = nullptr);

    // False while a number cell of the row holds a text that is no number.
    bool rowReadable(int row) const;
    // Every number cell that holds a text that is no number, in row order, named by its row
    // and column (Unread_Number).
    QStringList unreadCells() const;
    // Keeps only the rows that are not readable (after an import, the rows left to mend).
    void keepUnreadableRows();

    void removeRow(int row);
    void clear();
    // Cells may be changed in the grid (the ID column excepted).
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }

    // A number cell edited in the grid to a text that is no number: the cell keeps its value.
    static QString Not_A_Number(const QString& text);
    // A number cell that holds a text that is no number: 第3行“零售价”的“abc”不是数字
    static QString Unread_Number(int row, const QString& title, const QString& text);
    static const QString Paste_Unread_Head;

    static const QString Paste_Empty;
    static const QString Paste_Too_Few_Lines;
    static constexpr int Text_Bytes = 255;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A grid edit was refused; the message says why.
    void editRefused(const QString& message);

private:
    int alignment(int column) const;

    QVector<ImportColumn> m_columns;
    QVector<QVector<QVariant>> m_rows;  // one value per import column
    bool m_editable = false;
};
