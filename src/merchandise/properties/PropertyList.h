#pragma once

#include <QString>
#include <QStringList>

// The entries of one reference list while the list editor works on them, without widgets:
// add after the selected entry (refusing one the list already holds), edit, delete, move,
// sort ascending (and keep sorting what comes later), reverse, and restore the snapshot taken
// after the last change of content or order by hand.
class PropertyList {
public:
    // Loads the lines and takes the snapshot; nothing is selected.
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    // Replaces the lines (the refill) keeping the snapshot; sorted while sorting is on.
    void replaceLines(const QStringList& lines);

    // The selected entry's index, -1 for none.
    int current() const { return m_current; }
    void setCurrent(int index);
    bool sorted() const { return m_sorted; }

    enum class Added { Added, Empty, Exists };
    // Inserts the answer, as typed, after the selected entry (at the end when none is
    // selected, in its sorted place while sorting is on) and selects it. A blank answer adds
    // nothing; one that equals an entry after trimming, letter case aside, is refused.
    Added add(const QString& answer);
    // Replaces the selected entry by a non-blank answer, as typed; no test for duplicates.
    bool edit(const QString& answer);
    // Removes the selected entry; the entry now at its index (or the last) is selected.
    bool remove();
    // Swaps the selected entry with its neighbour, which ends sorting; it stays selected.
    bool moveUp();
    bool moveDown();
    // Sorts ascending (Chinese by pinyin, letter case aside) and keeps sorting later entries.
    void sortAscending();
    // Ends sorting and reverses the present order.
    void sortDescending();
    // Puts back the snapshot (sorted while sorting is on).
    void restore();
    // Takes the snapshot of the present entries.
    void takeSnapshot() { m_snapshot = m_lines; }

private:
    void sortKeepingSelection();

    QStringList m_lines;
    QStringList m_snapshot;
    int m_current = -1;
    bool m_sorted = false;
};
