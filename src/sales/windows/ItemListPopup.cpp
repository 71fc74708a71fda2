/*
 * Sizes and places a suggestion list inside its parent below an entry box, and turns the picked
 * row into an item reference.
 */
#include "sales/windows/ItemListPopup.h"

#include <QListWidget>

namespace ItemListPopup {

void Show(QListWidget* list, const QStringList& entries, const QWidget* box, int top) {
    QWidget* parent = list->parentWidget();
    list->clear();
    list->addItems(entries);
    // An empty list has no row hint (-1), so the font height stands in.
    const int rowHeight =
        list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    // Four rows of 20 pixels with a frame of 1 give 90 + 2 = 92.
    const int height = qRound((list->count() + 0.5) * rowHeight) + 2 * list->frameWidth();
    const int boxLeft = box->mapTo(parent, QPoint(0, 0)).x();
    const int wanted = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8;
    // With a box of 200, entries wanting 320 and a parent of 300, the width is 292 and the left
    // edge 4.
    const int width = qMax(box->width(), qMin(wanted, parent->width() - 8));
    const int left = qMax(4, qMin(boxLeft, parent->width() - width - 4));
    list->setGeometry(left, top, width, qMin(height, parent->height() - top - 4));
    list->raise();
    list->show();
}

QString Picked_Reference(QListWidget* list) {
    if (list->currentRow() < 0)
        return QString();
    if (list->count() == 0) {
        list->hide();
        return QString();
    }
    const QString entry = list->currentItem()->text();
    if (entry.isEmpty())
        return QString();
    list->hide();
    // An entry without "<" is used whole, as left(-1) returns the full text.
    return QStringLiteral("@-") + entry.left(entry.indexOf(u'<')).trimmed();
}

}  // namespace ItemListPopup
