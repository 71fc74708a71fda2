/*
 * Keeps an ordered list of texts with one selected index, a sorting switch and a snapshot to go
 * back to. Loading, adding, editing, removing and moving renew the snapshot; replaceLines and both
 * sorts leave it alone. While sorting is on, the selection follows its text through each re-sort.
 */
#include "merchandise/properties/PropertyList.h"

#include "core/logic/TextLists.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

void PropertyList::setLines(const QStringList& lines) {
    m_lines = lines;
    m_current = -1;
    if (m_sorted)
        sortKeepingSelection();
    takeSnapshot();
}

void PropertyList::replaceLines(const QStringList& lines) {
    m_lines = lines;
    m_current = -1;
    if (m_sorted)
        sortKeepingSelection();
}

void PropertyList::setCurrent(int index) {
    m_current = index >= 0 && index < m_lines.size() ? index : -1;
}

PropertyList::Added PropertyList::add(const QString& answer) {
    Added result = Added::Added;
    if (answer.trimmed().isEmpty()) {
        result = Added::Empty;
    } else if (TextLists::List_Contains(answer, m_lines)) {
        result = Added::Exists;
    } else {
        // With 5 lines, no selection gives index 5, the end; selection 2 gives 3.
        m_current = m_current < 0 ? int(m_lines.size()) : m_current + 1;
        m_lines.insert(m_current, answer);
        if (m_sorted)
            sortKeepingSelection();
    }
    // Taken for a refused answer too.
    takeSnapshot();
    return result;
}

bool PropertyList::edit(const QString& answer) {
    const bool changed = m_current >= 0 && !answer.trimmed().isEmpty();
    if (changed) {
        m_lines[m_current] = answer;
        if (m_sorted)
            sortKeepingSelection();
    }
    takeSnapshot();
    return changed;
}

bool PropertyList::remove() {
    if (m_current < 0)
        return false;
    m_lines.removeAt(m_current);
    // Removing the last of 3 lines moves the index from 2 to 1; an emptied list gives -1.
    m_current = std::min(m_current, int(m_lines.size()) - 1);
    takeSnapshot();
    return true;
}

bool PropertyList::moveUp() {
    if (m_current <= 0)
        return false;
    // Left on, sorting would undo the move at the next add.
    m_sorted = false;
    m_lines.swapItemsAt(m_current, m_current - 1);
    --m_current;
    takeSnapshot();
    return true;
}

bool PropertyList::moveDown() {
    if (m_current < 0 || m_current >= m_lines.size() - 1)
        return false;
    m_sorted = false;
    m_lines.swapItemsAt(m_current, m_current + 1);
    ++m_current;
    takeSnapshot();
    return true;
}

void PropertyList::sortAscending() {
    m_sorted = true;
    sortKeepingSelection();
}

void PropertyList::sortDescending() {
    m_sorted = false;
    std::reverse(m_lines.begin(), m_lines.end());
    // The selection follows its entry: of 5 lines, index 1 becomes 3.
    if (m_current >= 0)
        m_current = int(m_lines.size()) - 1 - m_current;
}

void PropertyList::restore() {
    m_lines = m_snapshot;
    // Keeps the index, not the text, cut to the snapshot's length.
    m_current = std::min(m_current, int(m_lines.size()) - 1);
    if (m_sorted)
        sortKeepingSelection();
}

void PropertyList::sortKeepingSelection() {
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Remembered as text, since sorting changes the indexes; among equal texts the first becomes
    // selected.
    const QString selected = m_current >= 0 ? m_lines.at(m_current) : QString();
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    if (m_current >= 0)
        m_current = int(m_lines.indexOf(selected));
}
