// A list over a row source holds a window of its rows: portions read as the grid scrolls,
// rows far from those read last let go.
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"

#include <algorithm>

// Two portions is the least capacity: insertHeld() trims the far end after a join, so a full
// portion can come in and still leave a portion of earlier rows beside it. A portion of 200 with a
// capacity of 300 gives 400.
void TableQuery::setWindowSize(int portion, int capacity) {
    m_windowPortion = qMax(1, portion);
    m_windowCapacity = qMax(2 * m_windowPortion, capacity);
}

qint64 TableQuery::total() const {
    return m_source ? m_source->total() : qint64(m_view.size());
}

// Row signals count rows of the view, not rows held, so the callers need to know how many of these
// pass the filter.
int TableQuery::shownOf(const QVector<QVector<QVariant>>& rows) const {
    if (!m_filter)
        return int(rows.size());
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [this](const QVector<QVariant>& r) { return m_filter(r); }));
}

// Rows read from the source join the window at one end; the current row keeps its row.
void TableQuery::insertHeld(QVector<QVector<QVariant>> rows, bool atFront) {
    const int shown = shownOf(rows);
    if (rows.isEmpty())
        return;
    const int at = atFront ? 0 : int(m_view.size());
    // Qt takes no empty range, so a portion the filter hides entirely joins without a signal. The
    // count was taken above because the rows are moved away below.
    if (shown > 0)
        beginInsertRows(QModelIndex(), at, at + shown - 1);
    if (atFront) {
        rows += m_rows;
        m_rows = std::move(rows);
    } else {
        m_rows += rows;
    }
    // The view must have its new rows before endInsertRows(), when attached views start to read
    // them.
    rebuildView();
    if (atFront && m_current >= 0)
        m_current += shown;
    if (shown > 0)
        endInsertRows();
    trimHeld(!atFront);
}

// Lets go of the rows at one end beyond the window's capacity.
void TableQuery::trimHeld(bool fromFront) {
    const int extra = int(m_rows.size()) - m_windowCapacity;
    if (extra <= 0)
        return;
    const QVector<QVector<QVariant>> gone =
        fromFront ? m_rows.mid(0, extra) : m_rows.mid(m_rows.size() - extra);
    const int shown = shownOf(gone);
    const int first = fromFront ? 0 : int(m_view.size()) - shown;
    if (shown > 0)
        beginRemoveRows(QModelIndex(), first, first + shown - 1);
    if (fromFront) {
        m_rows.remove(0, extra);
        // m_base counts the rows before the first one held, filtered or not, hence extra and not
        // shown; a negative base means the position is unknown and stays so.
        if (m_base >= 0)
            m_base += extra;
        m_before = true;
    } else {
        m_rows.remove(m_rows.size() - extra, extra);
        m_after = true;
    }
    rebuildView();
    if (m_current >= 0) {
        // With 50 shown rows gone from the front, current row 70 becomes 20, while row 30 went
        // with them and becomes -1 until the nearest end row is chosen below.
        if (fromFront)
            m_current = m_current >= shown ? m_current - shown : -1;
        else if (m_current >= int(m_view.size()))
            m_current = -1;
    }
    if (shown > 0)
        endRemoveRows();
    if (m_current < 0 && !m_view.isEmpty())
        setCurrentRow(fromFront ? 0 : int(m_view.size()) - 1);
}

bool TableQuery::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_open && hasRowsAfter();
}

void TableQuery::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    if (!m_source) {
        // A list read in portions: the next portion as the grid reaches the last row held; after
        // the first rows of a sort, the rest of the list.
        try {
            if (m_sortedHead) {
                completeRead();
                return;
            }
            ReadRows read = readPortion(m_portion, m_lastReadId);
            // Taken before the move empties the rows. A portion short of m_portion is the last; a
            // full one may be too, and then the next read comes back short.
            m_tailRead = read.rows.size() < m_portion;
            appendPortion(std::move(read));
            m_complete = m_tailRead && !m_before;
            emit portionRead();
        } catch (const DbError& e) {
            emit readFailed(Engine_Error_Text(e));
        }
        return;
    }
    try {
        QVector<QVector<QVariant>> rows =
            m_source->after(m_rows.isEmpty() ? nullptr : &m_rows.last(), m_windowPortion);
        // A short portion still leaves this true; only a read that finds nothing clears it.
        m_after = !rows.isEmpty();
        insertHeld(std::move(rows), false);
    } catch (const DbError& e) {
        m_after = false;
        emit readFailed(e.message());
    }
}

bool TableQuery::fetchBefore() {
    if (!m_open || !m_before)
        return false;
    if (!m_source) {
        try {
            return readFrontPortion();
        } catch (const DbError& e) {
            emit readFailed(Engine_Error_Text(e));
            return false;
        }
    }
    try {
        QVector<QVector<QVariant>> rows =
            m_source->before(m_rows.isEmpty() ? nullptr : &m_rows.first(), m_windowPortion);
        if (rows.isEmpty()) {
            m_before = false;
            if (m_base > 0)
                m_base = 0;
            return false;
        }
        // 200 rows read before a base of 150 give 0, not -50, which would mean an unknown
        // position.
        if (m_base >= 0)
            m_base = qMax<qint64>(0, m_base - rows.size());
        // An unknown base leaves this true, so the next call asks the source again and an empty
        // read settles it.
        m_before = m_base != 0;
        insertHeld(std::move(rows), true);
        return true;
    } catch (const DbError& e) {
        // Until a trim or a reset sets it again, further calls return at the guard above and do
        // not repeat the failing read.
        m_before = false;
        emit readFailed(e.message());
        return false;
    }
}

void TableQuery::resetHeld(QVector<QVector<QVariant>> rows, qint64 base, bool before, bool after,
                           bool currentLast) {
    beginResetModel();
    m_rows = std::move(rows);
    m_base = base;
    m_before = before;
    m_after = after;
    rebuildView();
    // Dropped before endResetModel(), as the old number may lie outside the new rows; the new
    // current row is set once the reset has been announced.
    m_current = -1;
    endResetModel();
    setCurrentRow(m_view.isEmpty() ? -1 : (currentLast ? int(m_view.size()) - 1 : 0));
}

void TableQuery::showFirstRows() {
    if (!m_open)
        return;
    if (!m_source && m_before) {
        try {
            ReadRows read = readPortion(m_firstPortion, QVariant());
            const bool tailRead = read.rows.size() < m_firstPortion;
            holdPortions(std::move(read.rows), 0, false, tailRead, 0);
        } catch (const DbError& e) {
            emit readFailed(Engine_Error_Text(e));
        }
        return;
    }
    // The first rows are already held here, so only the current row moves.
    if (!m_source || m_base == 0) {
        setCurrentRow(m_view.isEmpty() ? -1 : 0);
        return;
    }
    try {
        QVector<QVector<QVariant>> rows = m_source->after(nullptr, m_windowPortion);
        const bool after = rows.size() < m_source->total();
        resetHeld(std::move(rows), 0, false, after, false);
    } catch (const DbError& e) {
        emit readFailed(e.message());
    }
}

void TableQuery::showLastRows() {
    if (!m_open)
        return;
    if (m_sortedHead) {
        try {
            completeRead();
        } catch (const DbError& e) {
            emit readFailed(Engine_Error_Text(e));
        }
    }
    if (!hasRowsAfter()) {
        setCurrentRow(int(m_view.size()) - 1);
        return;
    }
    if (!m_source) {
        try {
            bool first = false;
            ReadRows read = readBefore(m_firstPortion, QVariant(), &first);
            const int current = int(read.rows.size()) - 1;
            // The count takes in the rows added since it was made (read with the last rows).
            const qint64 base = m_total - read.rows.size();
            holdPortions(std::move(read.rows), base, !first, true, current);
        } catch (const DbError& e) {
            emit readFailed(Engine_Error_Text(e));
        }
        return;
    }
    try {
        QVector<QVector<QVariant>> rows = m_source->before(nullptr, m_windowPortion);
        // With a total of 5000 and 200 rows read, the first row held is number 4800, counted from
        // 0.
        const qint64 base = qMax<qint64>(0, m_source->total() - rows.size());
        resetHeld(std::move(rows), base, base > 0, false, true);
    } catch (const DbError& e) {
        emit readFailed(e.message());
    }
}

void TableQuery::showRows(QVector<QVector<QVariant>> rows, qint64 base) {
    if (!m_open || !m_source)
        return;
    // Whether rows follow these is not known, so they are assumed; the next fetch clears the flag
    // if it finds none. A base of -1 likewise leaves rows before them open.
    resetHeld(std::move(rows), base, base != 0, true, false);
}
