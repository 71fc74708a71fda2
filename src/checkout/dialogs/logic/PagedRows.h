#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class Database;

// The list of a picker over one table (items, members): the rows of a condition read a page
// at a time in id order as the grid scrolls, each page read whole and its query released, so
// a large table opens at once and no read stays open. The grid shows chosen columns; a row
// hands over every column but the photo. Money columns show with Money_Format; one column may
// show the row's position instead of its value.
class PagedRows : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;  // column of the table
        QString title;
        bool money = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    PagedRows(const Database& db, QString table, QVector<Column> columns, QObject* parent = nullptr);

    // Lists the rows that meet `where` (bound values; empty: every row) and reads the first
    // page. Throws DbError; the list is then empty.
    void open(const QString& where, const QVariantList& values = {});
    bool isOpen() const { return m_open; }
    // The rows that meet the condition (read when the list opens).
    int total() const { return m_total; }
    // The rows read so far.
    int loaded() const { return int(m_rows.size()); }
    // Reads every remaining row (a "select all").
    void loadAll();
    // A row by its position: column name -> value.
    QVariantMap row(int position) const;
    QVariant value(int position, const QString& field) const;
    const QVector<Column>& columns() const { return m_columns; }
    // The column that shows the row's position (1, 2, ...) instead of its value.
    void setRowNumberField(const QString& field) { m_rowNumberField = field; }

    static constexpr int Page_Size = 100;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void readPage();

    const Database& m_db;
    QString m_table;
    QVector<Column> m_columns;
    QStringList m_fields;  // every column read, in table order
    QString m_where;
    QVariantList m_values;
    QVector<QVariantList> m_rows;
    QString m_rowNumberField;
    int m_idField = -1;
    int m_total = 0;
    bool m_open = false;
    bool m_atEnd = true;
};
