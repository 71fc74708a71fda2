#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

// The incremental item list under an entry box (the sales window's barcode box, the entry
// boxes of the return window).
namespace ItemListPopup {

// Fills the list with the entries and shows it at `top` of its parent, from the box's left:
// as wide as the box, wider when the entries need it and the parent has room; as high as its
// rows and a half, at most down to the parent's bottom.
void Show(QListWidget* list, const QStringList& entries, const QWidget* box, int top);

// The picked row as an item reference ("@-" and the item id before the row's "<"); empty
// when no row is picked. A list without rows is hidden; otherwise it is hidden once a row
// is picked.
QString Picked_Reference(QListWidget* list);

}  // namespace ItemListPopup
