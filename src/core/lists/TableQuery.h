#pragma once

#include "core/base/Dataset.h"
#include "core/lists/RowSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Database;

// A list window's query over one table (ZQuery_YUAN_GONG_BIAO and its kind): a statement with
// bound values whose rows are read whole and the query released, a client-side sort, a filter
// that compares in code, and a current row. It is the grid's model and, through Dataset, what
// CSV export, import and reports read. Its first field is the table's ID.
//
// A long list may be read in portions (setPortions): the first portion in ID order is shown at
// once and the rest follows, portion by portion, whenever the event loop is free. Locating an ID
// that is not read yet, or going to the first or last row, holds the rows around it instead
// (base() rows lie before them) and reads on from there both ways. Whatever needs every row (a
// filter, export, printout) completes the read first; count() is the statement's number of rows
// meanwhile, rows added since it was counted (at another till too) taken in once a read finds
// them. A sort asked for while the read goes on is not waited for: the engine reads the
// list's first rows in the sort's order on a connection of its own while the window answers,
// they are shown once there, and the whole list, read on in ID order meanwhile, is sorted in
// memory once read.
class TableQuery : public QAbstractTableModel, public Dataset {
    Q_OBJECT
public:
    TableQuery(Database& db, QString table, QObject* parent = nullptr);
    ~TableQuery() override;

    const QString& table() const { return m_table; }
    Database& database() const { return m_db; }
    // "Select * from <table>", the statement a show-all command goes back to.
    QString defaultSql() const;
    void setSql(const QString& sql, const QVariantList& values = {});
    const QString& sql() const { return m_sql; }
    // The columns a statement that selects every column ("select * from <table> ...") reads
    // instead, such as all but a picture; empty reads every column.
    void setColumns(const QStringList& columns) { m_columns = columns; }
    // Every column of the table but these, in the table's order (read when the list first
    // opens).
    void leaveOutColumns(const QStringList& columns) { m_leftOut = columns; }
    // Reads a statement "select * from <table> [where ...]" in portions: `first` rows at once,
    // then `portion` rows at a time; `timed` lets a portion grow or shrink (a quarter to eight
    // times as many) so that each takes some 40 ms of the event loop. 0 reads every statement
    // whole (the default). A list with a filter, or sorted by anything but ID ascending, is read
    // whole when it opens.
    void setPortions(int first, int portion, bool timed = false);

    // Runs the statement and reads every row; throws DbError (the query then stays closed).
    void open();
    // Rows that code reads instead of the statement, for a list whose statement is too slow
    // as it stands: the statement stays the list's own (reopened, shown), and the reader gives
    // the same rows by another way. It gets the statement and its values; throws DbError.
    // A reader that hands over a source gets a windowed list: `rows` are its first rows, and
    // the list reads further portions from the source as the grid scrolls (see below).
    struct ReadRows {
        QVector<FieldDef> fields;
        QVector<QVector<QVariant>> rows;
        std::shared_ptr<RowSource> source{};
    };
    using RowReader = std::function<ReadRows(Database& db, const QString& sql, const QVariantList& values)>;
    void setRowReader(RowReader reader) { m_reader = std::move(reader); }
    // Runs a statement and reads its rows as a list reads them (NUMERIC columns as Money).
    static ReadRows Read_Rows(const Database& db, const QString& sql, const QVariantList& values);
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_view.isEmpty(); }
    // Whether every row of the statement has been read.
    bool complete() const { return m_complete; }
    // Reads the rows not read yet; throws DbError (the rows read so far stay).
    void completeRead();
    // The number of rows the list holds: those shown, or while the read is not complete, the
    // rows the statement gives (counted when it opened, less rows deleted since).
    int count() const;
    // Reads one row again by its ID after a save: the stored row replaces the listed one, a new
    // row joins the list in its sorted place, and a row the statement no longer gives leaves
    // it; the row becomes the current one when listed. Throws DbError.
    void refreshRow(qint64 id);

    // Presentation kept across reopens: labels, which fields the grid shows, alignment.
    void setDisplayLabel(const QString& field, const QString& label);
    void setVisibleFields(const QStringList& fields);
    void setAlignment(const QString& field, Qt::Alignment alignment);
    // The column that shows the row's position in the list instead of its value.
    void setRowNumberField(const QString& field) { m_rowNumberField = field; }

    // Client-side sort by one field, kept across reopens. On a list read in portions whose read
    // is not complete it is shown once the engine has read the first rows in that order
    // (sorting() meanwhile; sorted() then); a failure is told through readFailed.
    void setSortField(const QString& field, bool ascending);
    const QString& sortField() const { return m_sortField; }
    bool ascending() const { return m_ascending; }
    // A sort asked for is being read and not shown yet.
    bool sorting() const { return m_sortRequest != m_sortShown; }
    // A filter evaluated in code on each row's values; switched off by clearFilter. It needs
    // every row, so the read is completed first, unless the filter comes with a condition on
    // the table that gives at least its rows: then the list is read again, in portions, under
    // the statement's condition and that one. Column names in a condition come from code.
    using RowFilter = std::function<bool(const QVector<QVariant>& row)>;
    struct Condition {
        QString where;
        QVariantList values;
        bool isEmpty() const { return where.isEmpty(); }
    };
    void setFilter(RowFilter filter, Condition condition = {});
    void clearFilter();
    bool filtered() const { return bool(m_filter); }
    // The filter that lists the rows whose column holds exactly the text (letter case and
    // blanks count); an empty text also takes NULL.
    void setExactFilter(const QString& column, const QString& text);
    // The condition on the table that a text column equals the text exactly (trailing blanks
    // count, which the engine's "=" ignores); an empty text also takes NULL.
    static Condition Exact_Text_Condition(const QString& column, const QString& text);

    // The current row (position in the list shown), -1 when empty.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant currentValue(const QString& field) const;
    // Moves to the row whose field equals the value, reading on while the read is not complete
    // (an ID not read yet: the rows around it); false when none does, the list then unchanged.
    bool locate(const QString& field, const QVariant& value);

    // Deletes the current row from the table (by its ID); throws DbError.
    void deleteCurrent();
    // Gives the field of every listed row the value, after the caller wrote exactly that to
    // those rows of the table (a batch change); the list keeps its rows, order and current row.
    void assignListed(const QString& field, const QVariant& value);

    // A windowed list holds at most `capacity` rows of its source, read `portion` rows at a
    // time: further rows as the grid scrolls down (fetchMore), earlier ones on fetchBefore;
    // rows far from those read last are let go. Row positions (the row-number column, base)
    // count from the list's start. A failed read is told through readFailed.
    void setWindowSize(int portion, int capacity);
    bool windowed() const { return bool(m_source); }
    RowSource* source() const { return m_source.get(); }
    // The rows of the whole list: the source's count, else the rows held.
    qint64 total() const;
    // The list position of the first row held; -1 when not known (a window opened at a key).
    // Also a list read in portions may hold rows from the middle of the list on.
    qint64 base() const { return m_base; }
    bool hasRowsBefore() const { return m_before; }
    bool hasRowsAfter() const { return m_source ? m_after : !m_tailRead; }
    // Reads the portion before the rows held; false when there is none.
    bool fetchBefore();
    // Holds the list's first or last rows (the current row becomes the first or last); a list
    // that holds them already only moves there.
    void showFirstRows();
    void showLastRows();
    // Holds rows the caller read from the source, at list position `base` (-1: unknown).
    void showRows(QVector<QVector<QVariant>> rows, qint64 base);

    // In-place editing of the grid's cells (the ID column excepted), posted to the table.
    // A refused edit leaves the cell as it was and is told through editRefused.
    void setEditable(bool on);
    // Columns that tills change by their postings (a balance, points): a cell edit adds the
    // change typed to the value stored now (RegisterStore::Apply_Change), which the cell then
    // shows; a change refused there shows the value now.
    void setPostedColumns(const QStringList& columns) { m_posted = columns; }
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
    // Changes each row as it is read, before anything shows, exports or prints it (a value
    // the user may not see): asked once for each read (an opening, a portion, a row read
    // again), it gives the change to make to each of its rows. A row so changed must not be
    // written back by a cell edit: the row check should refuse edits of such rows.
    using RowMask = std::function<std::function<void(QVector<QVariant>& row)>()>;
    void setRowMask(RowMask mask) { m_rowMask = std::move(mask); }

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
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The list was opened, or holds rows of another part of it in place of those it held.
    void opened();
    // Rows of a later portion joined the list.
    void portionRead();
    // The list shows the sort asked for last, after sorting() was true.
    void sorted();
    // A later portion (or a windowed list's portion) could not be read; the message for the user.
    void readFailed(const QString& message);
    void currentRowChanged(int row);
    // A cell edit that was not written, with the message for the user.
    void editRefused(const QString& message);

private:
    // A cell's text as its field's value; false when it is no value of the field.
    bool cellFromText(const QModelIndex& index, const QString& text, QVariant* out) const;
    // A statement "select * from <table> [where ...]": its condition, empty for none.
    std::optional<QString> simpleCondition() const;
    // The statement's condition and the filter's that the rows are read under.
    Condition readCondition() const;
    ReadRows readWhole() const;
    // Where a portion lies: after an ID, from it on, or before it (all of them), in ID order.
    enum class Edge { After, AtOrAfter, Before };
    ReadRows readPortion(int size, const QVariant& id, Edge edge = Edge::After);
    ReadRows readBefore(int size, const QVariant& id, bool* first);
    // Counts the rows the list reads under the condition (m_total) and notes the highest ID
    // counted (m_countedId).
    void countRows(const Condition& c);
    // The rows added since the list was counted (at another till or here) that a read finds
    // join the count: the rows above the highest ID counted are counted again.
    void countRowsAdded(const QVector<QVector<QVariant>>& read);
    void countRowsAbove();
    QString columnList() const;
    void maskRows(QVector<QVector<QVariant>>& rows) const;
    void appendPortion(ReadRows read);
    void prependPortion(ReadRows read);
    void prependBefore(int size);
    bool readNextPortion();
    bool readFrontPortion();
    // Holds rows of a list read in portions in place of those held: when `before`, `base` rows
    // lie before them; the rows after them are read when `tailRead` is false; the stored row
    // `current` becomes the current row.
    void holdPortions(QVector<QVector<QVariant>> rows, qint64 base, bool before, bool tailRead, int current);
    bool jumpTo(const QVariant& id);
    void scheduleNextPortion();
    // The portions read from here on, those scheduled before dropped.
    void restartPortions();
    void rebuildView();
    void removeStored(int stored);
    void placeInView(int stored);
    bool lessInView(int a, int b) const;
    bool inIdOrder() const;
    // Whether the statement is read in portions (a filter under a condition or none).
    bool readsInPortions() const;
    // The statement giving the first `size` rows of the sort asked for; `bounded`: only rows
    // whose sort column is NULL or at most one more value ("?" after the condition's values).
    QString sortedHeadSql(int size, bool bounded) const;
    void startSortedHead();
    // The first rows in the sort's order replace those held; the rows read in ID order go on
    // being read as the whole list (m_pending).
    void holdSortedHead(ReadRows head);
    // The whole list is read: it replaces the first rows, sorted in memory.
    void finishSortedRead();
    QVector<QVariant>* pendingRow(const QVariant& id);
    // The window over a row source.
    int shownOf(const QVector<QVector<QVariant>>& rows) const;
    void insertHeld(QVector<QVector<QVariant>> rows, bool atFront);
    void trimHeld(bool fromFront);
    void resetHeld(QVector<QVector<QVariant>> rows, qint64 base, bool before, bool after, bool currentLast);
    QString displayText(int row, int field) const;

    Database& m_db;
    QString m_table;
    QString m_sql;
    QVariantList m_values;
    bool m_open = false;
    bool m_editable = false;
    QStringList m_posted;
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
    RowMask m_rowMask;
    RowReader m_reader;
    int m_current = -1;
    Condition m_filterCondition;
    bool m_readUnderFilter = false;  // the rows were read under m_filterCondition
    QStringList m_columns;
    QStringList m_leftOut;
    QHash<QString, int> m_lengths;  // text columns' lengths, read at the first opening
    static constexpr qint64 Portion_Ms = 40;
    int m_minPortion = 1;
    int m_maxPortion = 1;
    int m_firstPortion = 0;
    int m_portion = 0;
    bool m_complete = true;
    bool m_tailRead = true;    // the rows after the highest ID read are read (m_before: those before)
    int m_total = 0;           // rows the statement gives, while the read is not complete
    QVariant m_countedId;      // the highest ID m_total counts (null: none counted)
    QVariant m_lastReadId;     // the highest ID read, where the next portion starts
    QVariant m_firstReadId;    // the lowest ID read, where a portion before the rows held ends
    quint64 m_generation = 0;  // a reopen drops the portions scheduled before it
    // A sort of a list read in portions: m_rows hold the list's first rows in the sort's order,
    // read by the engine, while the whole list is read in ID order into m_pending.
    bool m_sortedHead = false;
    QVector<QVector<QVariant>> m_pending;
    // The sort asked for last, read on a connection of its own (m_sortRequest above
    // m_sortShown while it is read).
    QString m_wantedSort;
    bool m_wantedAscending = true;
    quint64 m_sortRequest = 0;
    quint64 m_sortShown = 0;
    QList<class QThread*> m_sortReaders;
    // The window over a row source: the list position of the first row held, whether rows
    // lie before or after those held, and the portion and most rows held.
    std::shared_ptr<RowSource> m_source;
    qint64 m_base = 0;
    bool m_before = false;
    bool m_after = false;
    int m_windowPortion = 500;
    int m_windowCapacity = 5000;
};
