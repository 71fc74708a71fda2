#pragma once

#include <QString>
#include <QVector>

#include <optional>

// The row rules the document windows' line tables share (purchase lines, stock count).
namespace LineRows {

// The line an item goes to: with accumulation the current line when it holds the item, else
// the first line that does; -1 for a new line (also without accumulation).
template <class Line>
int Line_For(const QVector<Line>& lines, int current, const QString& itemId, bool accumulate) {
    if (!accumulate || current < 0 || lines.at(current).ID1.isEmpty())
        return -1;
    if (lines.at(current).ID1 == itemId)
        return current;
    for (int row = 0; row < lines.size(); ++row) {
        if (lines.at(row).ID1 == itemId)
            return row;
    }
    return -1;
}

// The current row after asking for `row`: -1 means the first line while there are lines;
// nothing when the row is out of range or already current.
inline std::optional<int> Next_Current(int row, int current, int count) {
    if (row < -1 || row >= count)
        return std::nullopt;
    if (row == -1 && count > 0)
        row = 0;
    if (row == current)
        return std::nullopt;
    return row;
}

}  // namespace LineRows
