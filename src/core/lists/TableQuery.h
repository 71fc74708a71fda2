#pragma once

#include "core/base/Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;

// A list window's query over one table (ZQuery_YUAN_GONG_BIAO and its kind): a statement with
// bound values whose rows are read whole and the query released, a client-side sort, a filter
// that compares in code, and a current row. It is the grid's model and, through Dataset, what
// CSV export, import and reports read. Its first field is the table's ID.
class TableQuery : public QAbstractTableModel, public Dataset {
    Q_OBJECT
public:
    TableQuery(Database& db, QString table, QObject* parent = nullptr);

    const QString& table() const { return m_table; }
    // "Select * from <table>", the statement a show-all command goes back to.
    QString defaultSql() const;
    void setSql(const QString& sql, const QVariantList& values = {});
    const QString& sql() const { return m_sql; }

    // Runs the statement and reads every row; throws DbError (the query then stays closed).
    void open();
    // Rows that code reads instead of the statement, for a list whose statement is too slow
    // as it stands: the statement stays the list's own (reopened, shown), and the reader gives
    // the same rows by another way. It gets the statement and its values; throws DbError.
    struct ReadRows {
        QVector<FieldDef> fields;
        QVector<QVector<QVariant>> rows;
    };
    using RowReader = std::function<ReadRows(Database& db, const QString& sql, const QVariantList& values)>;
    void setRowReader(RowReader reader) { m_reader = std::move(reader); }
    // Runs a statement and reads its rows as a list reads them (NUMERIC columns as Money).
    static ReadRows Read_Rows(const Database& db, const QString& sql, const QVariantList& values);
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_view.isEmpty(); }

    // Presentation kept across reopens: labels, which fields the grid shows, alignment.
    void setDisplayLabel(const QString& field, const QString& label);
    void setVisibleFields(const QStringList& fields);
    void setAlignment(const QString& field, Qt::Alignment alignment);
    // The column that shows the row's position in the list instead of its value.
    void setRowNumberField(const QString& field) { m_rowNumberField = field; }

    // Client-side sort by one field, kept across reopens.
    void setSortField(const QString& field, bool ascending);
    const QString& sortField() const { return m_sortField; }
    // A filter evaluated in code on each row's values; switched off by clearFilter and reopen.
    using RowFilter = std::function<bool(const QVector<QVariant>& row)>;
    void setFilter(RowFilter filter);
    void clearFilter();
    bool filtered() const { return bool(m_filter); }

    // The current row (position in the list shown), -1 when empty.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant currentValue(const QString& field) const;
    // Moves to the row whose field equals the value; false when none does.
    bool locate(const QString& field, const QVariant& value);

    // Deletes the current row from the table (by its ID); throws DbError.
    void deleteCurrent();

    // In-place editing of the grid's cells (the ID column excepted), posted to the table.
    // A refused edit leaves the cell as it was and is told through editRefused.
    void setEditable(bool on);
    // A check of a whole row before it is written by a cell edit or appendRow (the row's
    // values by field, its ID in field 0): a non-empty text refuses the row. The list windows
    // set their table's rules here, so that every way into the table keeps them.
    using RowCheck = std::function<QString(const QVector<QVariant>& row)>;
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    // Completes a row before appendRow checks and writes it (a value the table's default
    // would get wrong); the list windows set it for their imports.
    using RowFill = std::function<void(QVector<QVariant>& row)>;
    void setRowFill(RowFill fill) { m_rowFill = std::move(fill); }
    bool editable() const { return m_editable; }

    // Dataset: the rows shown, in the order shown. appendRow inserts into the table; a
    // refused row or an engine error comes back as the message for the user.
    int fieldCount() const override { return int(m_fields.size()); }
    FieldDef field(int index) const override { return m_fields.at(index); }
    int rowCount() const override { return int(m_view.size()); }
    QVariant value(int row, int field) const override;
    QString appendRow(const QVector<QVariant>& values) override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void opened();
    void currentRowChanged(int row);
    // A cell edit that was not written, with the message for the user.
    void editRefused(const QString& message);

private:
    void rebuildView();
    QString displayText(int row, int field) const;

    Database& m_db;
    QString m_table;
    QString m_sql;
    QVariantList m_values;
    bool m_open = false;
    bool m_editable = false;
    QVector<FieldDef> m_fields;
    QVector<QVector<QVariant>> m_rows;  // as read
    QVector<int> m_view;                // indexes into m_rows, filtered and sorted
    QHash<QString, QString> m_labels;   // by upper-cased field name
    QStringList m_visible;              // upper-cased; empty shows every field
    QHash<QString, Qt::Alignment> m_alignments;
    QString m_rowNumberField;
    QString m_sortField;
    bool m_ascending = true;
    RowFilter m_filter;
    RowCheck m_rowCheck;
    RowFill m_rowFill;
    RowReader m_reader;
    int m_current = -1;
};
