#pragma once

#include <QStringList>

// Repeats the item-line block (the lines from the first to the last line that still holds
// a "[") once per line of receipts/items_list.txt, filled with that item's fields and
// trimmed at its end. No item lines leave one empty line where the block was; a text
// without "[" stays as it is. Takes and returns the receipt's lines.
QStringList Expand_Receipt_Item_Block(const QStringList& lines, const QStringList& itemLines);
