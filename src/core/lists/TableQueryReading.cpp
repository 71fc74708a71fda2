// How a list query reads its rows: whole, or in portions in ID order, and one row again.
#include "core/db/Database.h"
#include "core/db/IscApi.h"
#include "core/db/KeyProbes.h"
#include "core/lists/TableQuery.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

void TableQuery::setPortions(int first, int portion, bool timed) {
    m_firstPortion = qMax(0, first);
    m_portion = qMax(1, portion);
    m_minPortion = timed ? qMax(1, m_portion / 4) : m_portion;
    m_maxPortion = timed ? m_portion * 8 : m_portion;
}

// The condition of "select * from <table> [where <condition>]" of this list's table, with
// nothing after it that a portion's own FIRST, ID and ORDER BY would change; nothing for a
// statement of another form or rows that code reads.
std::optional<QString> TableQuery::simpleCondition() const {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+)(?:\s+where\s+(.+?))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tail(QStringLiteral(R"(\b(order\s+by|group\s+by|union|plan|rows)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (m_reader)
        return std::nullopt;
    const QRegularExpressionMatch m = form.match(m_sql);
    if (!m.hasMatch() || m.captured(1).compare(m_table, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString where = m.captured(2);
    if (where.contains(tail))
        return std::nullopt;
    return where;
}

TableQuery::Condition TableQuery::readCondition() const {
    Condition c{simpleCondition().value_or(QString()), m_values};
    if (m_readUnderFilter) {
        c.where = c.where.isEmpty() ? m_filterCondition.where
                                    : u'(' + c.where + QStringLiteral(") AND ") + m_filterCondition.where;
        c.values << m_filterCondition.values;
    }
    return c;
}

QString TableQuery::columnList() const {
    return m_columns.isEmpty() ? QStringLiteral("*") : m_columns.join(u',');
}

// The statement as it stands, with the list's columns in place of "*".
TableQuery::ReadRows TableQuery::readWhole() const {
    static const QRegularExpression star(QStringLiteral(R"(^\s*select\s+\*\s+from\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString sql = m_sql;
    if (m_readUnderFilter) {
        const Condition c = readCondition();
        sql = QStringLiteral("select * from ") + m_table + QStringLiteral(" where ") + c.where;
        return Read_Rows(
            m_db, sql.replace(star, QStringLiteral("select ") + columnList() + QStringLiteral(" from ")),
            c.values);
    }
    if (!m_columns.isEmpty())
        sql.replace(star, QStringLiteral("select ") + columnList() + QStringLiteral(" from "));
    return m_reader ? m_reader(m_db, sql, m_values) : Read_Rows(m_db, sql, m_values);
}

// Up to `size` rows in ID order (all when size is 0) next to the ID `id`; with a null ID the
// list's first rows.
TableQuery::ReadRows TableQuery::readPortion(int size, const QVariant& id, Edge edge) {
    Condition c = readCondition();
    if (id.isValid()) {
        const QString test = edge == Edge::After       ? QStringLiteral("ID > ?")
                             : edge == Edge::AtOrAfter ? QStringLiteral("ID >= ?")
                                                       : QStringLiteral("ID < ?");
        c.where = c.where.isEmpty() ? test : u'(' + c.where + QStringLiteral(") AND ") + test;
        c.values << id;
    }
    const QString sql = QStringLiteral("SELECT ") +
                        (size > 0 ? QStringLiteral("FIRST ") + QString::number(size) + u' ' : QString()) +
                        columnList() + QStringLiteral(" FROM ") + m_table +
                        (c.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.where) +
                        QStringLiteral(" ORDER BY ID");
    ReadRows read = Read_Rows(m_db, sql, c.values);
    countRowsAdded(read.rows);
    return read;
}

// About `size` rows just before the ID (the list's last rows when it is null), in ID order.
// The ID index serves ascending reads only (read descending, every row before the ID would be
// sorted first), so the rows are read by a range of IDs below it, widened until it holds rows or
// reaches the lowest ID; `first` tells whether it did, so that no row lies before those read.
TableQuery::ReadRows TableQuery::readBefore(int size, const QVariant& id, bool* first) {
    const Condition c = readCondition();
    const QString from = QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ");
    const QString where = c.where.isEmpty() ? QString() : u'(' + c.where + QStringLiteral(") AND ");
    const auto bound = [&](const QString& function) {
        return m_db.scalar(QStringLiteral("SELECT ") + function + QStringLiteral("(ID)") + from + where +
                               QStringLiteral("ID IS NOT NULL"),
                           c.values);
    };
    const QVariant lowest = bound(QStringLiteral("MIN"));
    const qint64 upper = id.isValid() ? id.toLongLong() : bound(QStringLiteral("MAX")).toLongLong() + 1;
    const qint64 low = lowest.isNull() ? upper : lowest.toLongLong();
    for (qint64 span = qMax(1, size);; span *= 8) {
        const qint64 lower = qMax(low, upper - span);
        QVariantList values = c.values;
        values << lower << upper;
        ReadRows read = Read_Rows(m_db,
                                  QStringLiteral("SELECT ") + columnList() + from + where +
                                      QStringLiteral("ID >= ? AND ID < ? ORDER BY ID"),
                                  values);
        *first = lower <= low;
        if (!read.rows.isEmpty() || *first) {
            countRowsAdded(read.rows);
            return read;
        }
    }
}

void TableQuery::countRows(const Condition& c) {
    qint64 total = 0;
    QVariant highest;
    if (c.isEmpty()) {
        // The count visits every row without reading its values; the highest ID read with it
        // would read every row's values (three times as long). The rows have distinct IDs from
        // the lowest on, so the highest is at least lowest + count - 1: from the first ID there
        // the ID index is probed upwards (KeyProbes). One snapshot for the count and the search,
        // so that a row another till adds meanwhile is either counted or above the highest ID
        // counted (a read-only one of its own: a row of a caller's transaction not committed yet
        // is counted once a read finds it).
        const QString block =
            QStringLiteral(
                "EXECUTE BLOCK RETURNS (N BIGINT, TOP BIGINT) AS\n%2"
                "BEGIN\n"
                "SELECT COUNT(*) FROM %1 INTO :N;\n"
                "SELECT MIN(ID) FROM %1 INTO :TOP;\n"
                "IF (TOP IS NOT NULL) THEN BEGIN\n"
                "SELECT FIRST 1 ID FROM %1 WHERE ID >= :TOP + :N - 1 ORDER BY ID INTO :TOP;\n"
                "%3"
                "END\n"
                "SUSPEND;\n"
                "END")
                .arg(m_table, KeyProbes::Variables(),
                     KeyProbes::Raise_To_Highest(m_table, QStringLiteral("ID")));
        IscRows r(m_db, block, {}, true);
        if (r.next()) {
            total = r.integer(0);
            highest = r.isNull(1) ? QVariant() : QVariant(r.integer(1));
        }
    } else {
        // Under a condition the rows' values are read to test it: one pass counts the rows and
        // takes the highest ID.
        const QVariantList r = m_db.rows(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM ") + m_table +
                                             QStringLiteral(" WHERE ") + c.where,
                                         c.values, 2)
                                   .value(0);
        total = r.value(0).toLongLong();
        highest = r.value(1);
    }
    m_total = int(total);
    // An empty list counts from below every ID.
    m_countedId = highest.isNull() ? QVariant(std::numeric_limits<qint64>::min()) : highest;
}

void TableQuery::countRowsAdded(const QVector<QVector<QVariant>>& read) {
    if (m_complete || read.isEmpty() || !m_countedId.isValid())
        return;
    // Rows come in ID order: the last read is the highest.
    if (read.last().at(0).toLongLong() > m_countedId.toLongLong())
        countRowsAbove();
}

void TableQuery::countRowsAbove() {
    if (!m_countedId.isValid())
        return;
    Condition c = readCondition();
    c.where = c.where.isEmpty() ? QStringLiteral("ID > ?") : u'(' + c.where + QStringLiteral(") AND ID > ?");
    c.values << m_countedId;
    const QVariantList r = m_db.rows(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM ") + m_table +
                                         QStringLiteral(" WHERE ") + c.where,
                                     c.values, 2)
                               .value(0);
    if (r.value(1).isNull())
        return;
    m_total += r.value(0).toInt();
    m_countedId = r.value(1);
}

bool TableQuery::inIdOrder() const {
    return m_sortField.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && m_ascending;
}

bool TableQuery::readsInPortions() const {
    return m_firstPortion > 0 && !m_source && simpleCondition() && (!m_filter || m_readUnderFilter);
}

// The engine sorts only each row's ID and key (a sort of whole rows costs seconds on a long
// table); the rows of the first IDs are then read by their IDs. NULL comes first ascending and
// last descending, rows of equal value in ID order, as the sort in memory has them.
QString TableQuery::sortedHeadSql(int size, bool bounded) const {
    const Condition c = readCondition();
    QStringList where;
    if (!c.where.isEmpty())
        where << u'(' + c.where + u')';
    if (bounded)
        where << u'(' + m_wantedSort + QStringLiteral(" IS NULL OR ") + m_wantedSort +
                     QStringLiteral(" <= ?)");
    const QString order =
        m_wantedAscending ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST");
    const QString columns = m_columns.isEmpty()
                                ? QStringLiteral("L.*")
                                : QStringLiteral("L.") + m_columns.join(QStringLiteral(",L."));
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + m_table +
           QStringLiteral(" L JOIN (SELECT FIRST ") + QString::number(size) + QStringLiteral(" ID, ") +
           m_wantedSort + QStringLiteral(" AS SORT_KEY FROM ") + m_table +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
           QStringLiteral(" ORDER BY ") + m_wantedSort + order +
           QStringLiteral(", ID) S ON L.ID = S.ID ORDER BY S.SORT_KEY") + order + QStringLiteral(", S.ID");
}

// Reads the first rows of the sort asked for on a connection of its own, in a thread of its
// own, so that the window answers meanwhile; the read in ID order waits until they are shown.
// Ascending by a text column with an index of its own, the engine first walks the index to the
// value of the last of those rows, so that only the rows up to it are sorted (a long text
// column of few values, such as a category, takes seconds to sort over the whole table).
void TableQuery::startSortedHead() {
    static std::atomic_int readers{0};
    const quint64 request = ++m_sortRequest;
    struct Result {
        ReadRows rows;
        QString failure;
    };
    struct Statements {
        QString indexed;  // whether the column has an ascending index of its own
        QString last;     // the value of the last of the first rows, walking that index
        QString head;
        QString boundedHead;
        QVariantList values;
        QVariantList indexValues;
    };
    const Condition c = readCondition();
    Statements statements{
        QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                       "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = ? AND S.RDB$FIELD_NAME = ? AND "
                       "I.RDB$SEGMENT_COUNT = 1 AND COALESCE(I.RDB$INDEX_TYPE, 0) = 0 AND "
                       "COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"),
        QStringLiteral("SELECT FIRST 1 SKIP ") + QString::number(m_firstPortion - 1) + u' ' + m_wantedSort +
            QStringLiteral(" FROM ") + m_table +
            (c.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.where) +
            QStringLiteral(" ORDER BY ") + m_wantedSort,
        sortedHeadSql(m_firstPortion, false),
        sortedHeadSql(m_firstPortion, true),
        c.values,
        {m_table.toUpper(), m_wantedSort.toUpper()}};
    const int key = fieldIndex(m_wantedSort);
    if (!m_wantedAscending || key < 0 || m_fields.at(key).kind != FieldKind::Text)
        statements.indexed.clear();
    auto result = std::make_shared<Result>();
    QThread* reader = QThread::create([result, target = m_db.target(), statements, run = ++readers] {
        // A connection belongs to the thread that opens it: opened, used and closed here.
        Database connection(QStringLiteral("SortedHead_%1").arg(run));
        try {
            QString message;
            if (!connection.openAt(target, &message))
                throw DbError(message);
            if (!statements.indexed.isEmpty() &&
                connection.scalar(statements.indexed, statements.indexValues).toInt() > 0) {
                const ReadRows last = Read_Rows(connection, statements.last, statements.values);
                if (!last.rows.isEmpty()) {
                    result->rows = Read_Rows(connection, statements.boundedHead,
                                             statements.values + QVariantList{last.rows.first().first()});
                    return;
                }
            }
            result->rows = Read_Rows(connection, statements.head, statements.values);
        } catch (const DbError& e) {
            result->failure = Engine_Error_Text(e);
        }
    });
    m_sortReaders << reader;
    connect(reader, &QThread::finished, this, [this, reader, result, request] {
        m_sortReaders.removeOne(reader);
        reader->deleteLater();
        // A later sort, or a reopen, has taken its place.
        if (request != m_sortRequest)
            return;
        m_sortShown = request;
        if (!result->failure.isEmpty()) {
            restartPortions();
            emit readFailed(result->failure);
            emit sorted();
            return;
        }
        if (m_open && !m_complete && readsInPortions()) {
            m_sortField = m_wantedSort;
            m_ascending = m_wantedAscending;
            holdSortedHead(std::move(result->rows));
        } else {
            // The list was read whole meanwhile: it is sorted in memory.
            setSortField(m_wantedSort, m_wantedAscending);
        }
        emit sorted();
    });
    reader->start();
}

void TableQuery::holdSortedHead(ReadRows head) {
    maskRows(head.rows);
    const QVariant id = currentValue(QStringLiteral("ID"));
    if (!m_sortedHead) {
        if (m_before) {
            // Rows from the middle of the list: the whole list is read from its start.
            m_pending.clear();
            m_before = false;
            m_base = 0;
            m_tailRead = false;
            m_lastReadId = m_firstReadId = QVariant();
        } else {
            m_pending = std::move(m_rows);
        }
        m_sortedHead = true;
    }
    const bool whole = head.rows.size() < m_firstPortion;
    if (whole) {
        // The first rows are every row: nothing more to read.
        m_pending.clear();
        m_sortedHead = false;
        m_complete = m_tailRead = true;
    }
    beginResetModel();
    m_rows = std::move(head.rows);
    if (whole) {
        m_lastReadId = m_rows.isEmpty() ? QVariant() : m_rows.last().at(0);
        m_firstReadId = m_rows.isEmpty() ? QVariant() : m_rows.first().at(0);
    }
    rebuildView();
    m_current = -1;
    endResetModel();
    restartPortions();
    int row = m_view.isEmpty() ? -1 : 0;
    for (int r = 0; id.isValid() && r < m_view.size(); ++r) {
        if (value(r, 0) == id) {
            row = r;
            break;
        }
    }
    setCurrentRow(row);
}

void TableQuery::finishSortedRead() {
    const QVariant id = currentValue(QStringLiteral("ID"));
    beginResetModel();
    m_rows = std::exchange(m_pending, {});
    m_sortedHead = false;
    m_complete = m_tailRead = true;
    m_lastReadId = m_rows.isEmpty() ? QVariant() : m_rows.last().at(0);
    m_firstReadId = m_rows.isEmpty() ? QVariant() : m_rows.first().at(0);
    rebuildView();
    m_current = -1;
    endResetModel();
    if (!id.isValid() || !locate(QStringLiteral("ID"), id))
        setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

QVector<QVariant>* TableQuery::pendingRow(const QVariant& id) {
    if (!m_sortedHead || !id.isValid())
        return nullptr;
    const qint64 wanted = id.toLongLong();
    for (QVector<QVariant>& row : m_pending) {
        if (row.at(0).toLongLong() == wanted)
            return &row;
    }
    return nullptr;
}

void TableQuery::open() {
    close();
    ++m_generation;
    if (m_columns.isEmpty() && !m_leftOut.isEmpty()) {
        for (const QVariant& c :
             m_db.column(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                        "WHERE RDB$RELATION_NAME=? ORDER BY RDB$FIELD_POSITION"),
                         {m_table.toUpper()})) {
            if (!m_leftOut.contains(c.toString(), Qt::CaseInsensitive))
                m_columns << c.toString();
        }
    }
    const bool simple = simpleCondition().has_value();
    m_readUnderFilter = simple && m_filter && !m_filterCondition.isEmpty();
    const bool portions = simple && m_firstPortion > 0 && inIdOrder() && (!m_filter || m_readUnderFilter);
    ReadRows read;
    m_total = 0;
    m_countedId = QVariant();
    if (portions) {
        countRows(readCondition());
        // Counted while the list is not read whole, so that the first portion adds what was
        // added meanwhile.
        m_complete = false;
        read = readPortion(m_firstPortion, QVariant());
    } else {
        read = readWhole();
    }
    // The columns' lengths do not change while the program runs.
    if (m_lengths.isEmpty())
        m_lengths = m_db.Column_Lengths(m_table);
    const QHash<QString, int>& lengths = m_lengths;
    beginResetModel();
    m_fields = std::move(read.fields);
    m_rows = std::move(read.rows);
    if (m_rowMask) {
        const auto mask = m_rowMask();
        for (QVector<QVariant>& row : m_rows)
            mask(row);
    }
    m_source = std::move(read.source);
    m_base = 0;
    m_before = false;
    m_after = m_source && m_rows.size() < m_source->total();
    m_open = true;
    m_complete = !portions || m_rows.size() < m_firstPortion;
    m_tailRead = m_complete;
    m_lastReadId = m_rows.isEmpty() || m_fields.isEmpty() ? QVariant() : m_rows.last().at(0);
    m_firstReadId = m_rows.isEmpty() || m_fields.isEmpty() ? QVariant() : m_rows.first().at(0);
    for (FieldDef& f : m_fields) {
        f.length = lengths.value(f.name.toUpper());
        f.label = m_labels.value(f.name.toUpper());
        f.visible = m_visible.isEmpty() || m_visible.contains(f.name.toUpper());
    }
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : 0;
    endResetModel();
    if (!m_complete)
        scheduleNextPortion();
    emit opened();
    emit currentRowChanged(m_current);
}

void TableQuery::maskRows(QVector<QVector<QVariant>>& rows) const {
    if (!m_rowMask)
        return;
    const auto mask = m_rowMask();
    for (QVector<QVariant>& row : rows)
        mask(row);
}

// Rows of a portion go after the rows shown: while the read is not complete the list is in ID
// order, so the view takes them in the order read, those the filter lets through.
void TableQuery::appendPortion(ReadRows read) {
    if (read.rows.isEmpty())
        return;
    QVector<int> listed;
    for (int i = 0; i < read.rows.size(); ++i) {
        if (!m_filter || m_filter(read.rows.at(i)))
            listed << int(m_rows.size()) + i;
    }
    maskRows(read.rows);
    for (QVector<QVariant>& row : read.rows)
        m_rows << std::move(row);
    m_lastReadId = m_rows.last().at(0);
    if (listed.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_view.size()), int(m_view.size() + listed.size() - 1));
    m_view << listed;
    endInsertRows();
}

// Rows of a portion before the rows held go in front of them; the current row stays on its row.
void TableQuery::prependPortion(ReadRows read) {
    if (read.rows.isEmpty())
        return;
    const int n = int(read.rows.size());
    QVector<int> listed;
    for (int i = 0; i < n; ++i) {
        if (!m_filter || m_filter(read.rows.at(i)))
            listed << i;
    }
    maskRows(read.rows);
    if (!listed.isEmpty())
        beginInsertRows(QModelIndex(), 0, int(listed.size()) - 1);
    read.rows += m_rows;
    m_rows = std::move(read.rows);
    for (int& v : m_view)
        v += n;
    m_view = listed + m_view;
    m_base = qMax<qint64>(0, m_base - n);
    m_firstReadId = m_rows.first().at(0);
    if (m_current >= 0)
        m_current += int(listed.size());
    if (!listed.isEmpty())
        endInsertRows();
}

// The next portion: first those before the rows held, then those after them.
bool TableQuery::readNextPortion() {
    if (!m_open || m_complete)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int size = m_portion;
    if (m_sortedHead) {
        // The whole list read on in ID order behind the first rows of a sort.
        ReadRows read = readPortion(size, m_lastReadId);
        m_tailRead = read.rows.size() < size;
        maskRows(read.rows);
        for (QVector<QVariant>& row : read.rows)
            m_pending << std::move(row);
        if (!m_pending.isEmpty())
            m_lastReadId = m_pending.last().at(0);
        if (m_tailRead)
            finishSortedRead();
    } else if (m_before) {
        prependBefore(size);
    } else {
        ReadRows read = readPortion(size, m_lastReadId);
        m_tailRead = read.rows.size() < size;
        appendPortion(std::move(read));
        m_complete = m_tailRead && !m_before;
    }
    // The portion grows or shrinks so that each takes a moment of the event loop: on a busy
    // machine the window still answers keys, on an idle one the list is read sooner.
    const qint64 ms = clock.elapsed();
    if (ms < Portion_Ms / 2)
        m_portion = qMin(m_portion * 2, m_maxPortion);
    else if (ms > Portion_Ms * 2)
        m_portion = qMax(m_portion / 2, m_minPortion);
    emit portionRead();
    return true;
}

// A portion before the rows held; at the list's start no rows lie before them any more.
void TableQuery::prependBefore(int size) {
    bool first = false;
    prependPortion(readBefore(size, m_firstReadId, &first));
    if (first) {
        m_before = false;
        m_base = 0;
    }
    m_complete = m_tailRead && !m_before;
}

// One portion before the rows held, as the grid is scrolled up to them.
bool TableQuery::readFrontPortion() {
    if (!m_open || !m_before)
        return false;
    prependBefore(m_portion);
    emit portionRead();
    return true;
}

void TableQuery::scheduleNextPortion() {
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        // A sort being read goes first: the read goes on once its first rows are shown.
        if (generation != m_generation || !m_open || m_complete || sorting())
            return;
        try {
            readNextPortion();
        } catch (const DbError& e) {
            // The rows read so far stay; what needs the rest reads it again and reports.
            emit readFailed(Engine_Error_Text(e));
            return;
        }
        if (!m_complete)
            scheduleNextPortion();
    });
}

void TableQuery::restartPortions() {
    ++m_generation;
    if (m_open && !m_complete)
        scheduleNextPortion();
}

void TableQuery::completeRead() {
    if (!m_open || m_complete)
        return;
    if (m_sortedHead) {
        if (!m_tailRead) {
            ReadRows read = readPortion(0, m_lastReadId);
            maskRows(read.rows);
            for (QVector<QVariant>& row : read.rows)
                m_pending << std::move(row);
            m_tailRead = true;
        }
        finishSortedRead();
        emit portionRead();
        return;
    }
    if (m_before) {
        prependPortion(readPortion(0, m_firstReadId, Edge::Before));
        m_before = false;
        m_base = 0;
    }
    if (!m_tailRead) {
        appendPortion(readPortion(0, m_lastReadId));
        m_tailRead = true;
    }
    m_complete = true;
    emit portionRead();
}

void TableQuery::holdPortions(QVector<QVector<QVariant>> rows, qint64 base, bool before, bool tailRead,
                              int current) {
    maskRows(rows);
    ++m_generation;
    beginResetModel();
    m_rows = std::move(rows);
    m_base = before ? qMax<qint64>(0, base) : 0;
    m_before = before;
    m_tailRead = tailRead;
    m_complete = m_tailRead && !m_before;
    m_lastReadId = m_rows.isEmpty() ? QVariant() : m_rows.last().at(0);
    m_firstReadId = m_rows.isEmpty() ? QVariant() : m_rows.first().at(0);
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : qMax(0, int(m_view.indexOf(current)));
    endResetModel();
    if (!m_complete)
        scheduleNextPortion();
    emit opened();
    emit currentRowChanged(m_current);
}

// Holds the rows around the ID, a first portion's worth each way, when the list gives it;
// the rows before them are counted, so that positions and row numbers stay those of the list.
bool TableQuery::jumpTo(const QVariant& id) {
    ReadRows tail = readPortion(m_firstPortion, id, Edge::AtOrAfter);
    if (tail.rows.isEmpty() || tail.rows.first().at(0).toLongLong() != id.toLongLong())
        return false;
    bool first = false;
    ReadRows head = readBefore(m_firstPortion, id, &first);
    qint64 base = 0;
    if (!first) {
        // The engine visits every row it counts: the side of the ID that is likely the smaller
        // is counted (by the spread of the IDs), the other follows from the list's count.
        Condition c = readCondition();
        const QString from = QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ") +
                             (c.where.isEmpty() ? QString() : u'(' + c.where + QStringLiteral(") AND "));
        const qint64 lowest =
            m_db.scalar(QStringLiteral("SELECT MIN(ID)") + from + QStringLiteral("ID IS NOT NULL"), c.values)
                .toLongLong();
        const bool nearEnd = id.toLongLong() - lowest > m_total / 2;
        // Counted from the end, the list's count takes in the rows added since it was counted.
        if (nearEnd)
            countRowsAbove();
        c.values << id;
        const qint64 counted =
            m_db.scalar(QStringLiteral("SELECT COUNT(*)") + from +
                            (nearEnd ? QStringLiteral("ID >= ?") : QStringLiteral("ID < ?")),
                        c.values)
                .toLongLong();
        base = (nearEnd ? m_total - counted : counted) - head.rows.size();
    }
    const int current = int(head.rows.size());
    const bool tailRead = tail.rows.size() < m_firstPortion;
    head.rows += tail.rows;
    holdPortions(std::move(head.rows), base, !first, tailRead, current);
    return true;
}

int TableQuery::count() const {
    return m_complete ? int(m_view.size()) : qMax(m_total, int(m_view.size()));
}

void TableQuery::refreshRow(qint64 id) {
    if (!m_open)
        return;
    // The first rows of a sort: the row joins the whole list, read first.
    if (m_sortedHead)
        completeRead();
    if (!simpleCondition()) {
        // A statement of another form is read again whole.
        open();
        locate(QStringLiteral("ID"), id);
        return;
    }
    Condition c = readCondition();
    c.where = c.where.isEmpty() ? QStringLiteral("ID = ?") : u'(' + c.where + QStringLiteral(") AND ID = ?");
    c.values << id;
    ReadRows read = Read_Rows(m_db,
                              QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM ") + m_table +
                                  QStringLiteral(" WHERE ") + c.where,
                              c.values);
    if (m_rowMask && !read.rows.isEmpty())
        m_rowMask()(read.rows.first());
    int stored = -1;
    for (int i = 0; i < m_rows.size() && stored < 0; ++i) {
        if (m_rows.at(i).at(0).toLongLong() == id)
            stored = i;
    }
    if (read.rows.isEmpty()) {
        if (stored < 0)
            return;
        const int row = m_current;
        const int currentStored = row >= 0 ? m_view.at(row) : -1;
        removeStored(stored);
        m_current = -1;
        if (currentStored == stored)
            setCurrentRow(m_view.isEmpty() ? -1 : std::min(row, int(m_view.size()) - 1));
        else if (currentStored >= 0)
            setCurrentRow(int(m_view.indexOf(currentStored - (currentStored > stored ? 1 : 0))));
        return;
    }
    if (stored < 0) {
        // A row before the rows held comes with its portion.
        if (m_before && id < m_firstReadId.toLongLong())
            return;
        // A new row: above the highest ID counted it is counted with the others added since
        // (at another till too), below it alone.
        if (!m_complete) {
            if (m_countedId.isValid() && id > m_countedId.toLongLong())
                countRowsAbove();
            else
                ++m_total;
        }
        // A new row beyond the rows read comes with its portion.
        if (!m_complete && id > m_lastReadId.toLongLong())
            return;
        m_rows << read.rows.first();
        stored = int(m_rows.size()) - 1;
    } else {
        m_rows[stored] = read.rows.first();
    }
    placeInView(stored);
    const int row = int(m_view.indexOf(stored));
    if (row >= 0)
        setCurrentRow(row);
}
