/*
 * Keeps one grid's lines and its cursor and tells views of changes by signal. A post is cut to
 * length, checked (except by rewrite), stored if accepted and then announced with `posted`, at
 * once or when the outermost batch closes. The vector changes before its signal goes out, so a
 * slot reads the new lines.
 */
#include "sales/engine/SaleLineTable.h"

void SaleLineTable::setCurrent(int row) {
    const int wanted = m_lines.isEmpty() ? -1 : qBound(0, row, count() - 1);
    if (wanted == m_current)
        return;
    m_current = wanted;
    emit currentChanged(m_current);
}

bool SaleLineTable::passes(const SaleLine& line) {
    if (!m_check)
        return true;
    const LineCheck check = m_check(line);
    if (check.ok())
        return true;
    emit refused(check, line);
    return false;
}

void SaleLineTable::afterPost() {
    if (m_batch > 0) {
        m_postPending = true;
        return;
    }
    emit posted();
}

bool SaleLineTable::append(SaleLine line) {
    line.cutTexts();
    const bool stored = passes(line);
    if (stored) {
        m_lines.append(line);
        emit rowInserted(count() - 1);
        setCurrent(count() - 1);
    }
    afterPost();
    return stored;
}

bool SaleLineTable::replace(int row, SaleLine line) {
    if (row < 0 || row >= count())
        return false;
    line.cutTexts();
    const bool stored = passes(line);
    // Compared after the cut: a difference only in text beyond the limit sends no rowChanged.
    if (stored && !(m_lines[row] == line)) {
        m_lines[row] = line;
        emit rowChanged(row);
    }
    afterPost();
    return stored;
}

void SaleLineTable::rewrite(int row, SaleLine line) {
    if (row < 0 || row >= count())
        return;
    line.cutTexts();
    if (!(m_lines[row] == line)) {
        m_lines[row] = line;
        emit rowChanged(row);
    }
    afterPost();
}

void SaleLineTable::remove(int row) {
    if (row < 0 || row >= count())
        return;
    m_lines.removeAt(row);
    emit rowRemoved(row);
    m_current = -2;  // force the signal: the line under the cursor changed
    // Removing row 2 of rows 0 to 2 leaves the cursor on 1; removing the only row gives -1.
    setCurrent(qMin(row, count() - 1));
    afterPost();
}

void SaleLineTable::clear() {
    m_lines.clear();
    m_current = -1;
    emit reset();
    emit currentChanged(-1);
    afterPost();
}

SaleLineTable::Batch::~Batch() {
    if (--m_table.m_batch == 0 && m_table.m_postPending) {
        // Cleared before the signal, so a slot that opens and closes an empty batch does not send
        // `posted` again.
        m_table.m_postPending = false;
        emit m_table.posted();
    }
}
