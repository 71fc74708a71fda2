// How a list query reads its rows: whole, or in portions in ID order, and one row again.
#include "core/db/Database.h"
#include "core/lists/TableQuery.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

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

// Up to `size` rows in ID order (all when size is 0), after the ID `after` when it is valid.
TableQuery::ReadRows TableQuery::readPortion(int size, const QVariant& after) const {
    Condition c = readCondition();
    if (after.isValid()) {
        c.where =
            c.where.isEmpty() ? QStringLiteral("ID > ?") : u'(' + c.where + QStringLiteral(") AND ID > ?");
        c.values << after;
    }
    const QString sql = QStringLiteral("SELECT ") +
                        (size > 0 ? QStringLiteral("FIRST ") + QString::number(size) + u' ' : QString()) +
                        columnList() + QStringLiteral(" FROM ") + m_table +
                        (c.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.where) +
                        QStringLiteral(" ORDER BY ID");
    return Read_Rows(m_db, sql, c.values);
}

bool TableQuery::inIdOrder() const {
    return m_sortField.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 && m_ascending;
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
    int total = 0;
    if (portions) {
        const Condition c = readCondition();
        total = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_table +
                                (c.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.where),
                            c.values)
                    .toInt();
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
    m_total = total;
    m_lastReadId = m_rows.isEmpty() || m_fields.isEmpty() ? QVariant() : m_rows.last().at(0);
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
    std::function<void(QVector<QVariant>&)> mask;
    if (m_rowMask)
        mask = m_rowMask();
    for (QVector<QVariant>& row : read.rows) {
        if (mask)
            mask(row);
        m_rows << std::move(row);
    }
    m_lastReadId = m_rows.last().at(0);
    if (listed.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_view.size()), int(m_view.size() + listed.size() - 1));
    m_view << listed;
    endInsertRows();
}

bool TableQuery::readNextPortion() {
    if (!m_open || m_complete)
        return false;
    QElapsedTimer clock;
    clock.start();
    const int size = m_portion;
    ReadRows read = readPortion(size, m_lastReadId);
    m_complete = read.rows.size() < size;
    appendPortion(std::move(read));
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

void TableQuery::scheduleNextPortion() {
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation || !m_open || m_complete)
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

void TableQuery::completeRead() {
    if (!m_open || m_complete)
        return;
    ReadRows read = readPortion(0, m_lastReadId);
    m_complete = true;
    appendPortion(std::move(read));
    emit portionRead();
}

int TableQuery::count() const {
    return m_complete ? int(m_view.size()) : qMax(m_total, int(m_view.size()));
}

void TableQuery::refreshRow(qint64 id) {
    if (!m_open)
        return;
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
        if (!m_complete)
            ++m_total;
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
