#pragma once

#include <QStringList>

// Repeats the item-line block, lines `first` to `last` of the receipt's lines, once per line
// of receipts/items_list.txt, filled with that item's fields and trimmed at its end. No item
// lines leave one empty line where the block was; a `first` below 0 (no block) leaves the
// lines as they are. Takes and returns the receipt's lines.
QStringList Expand_Receipt_Item_Block(const QStringList& lines, qsizetype first, qsizetype last,
                                      const QStringList& itemLines);
