/*
 * Breaks a row of controls into as many rows as the width demands. heightForWidth and setGeometry
 * both run arrange, the first only to measure and the second to place, so the height promised and
 * the height used follow the same rules.
 */
#include "core/windows/FlowStrip.h"

#include <QWidget>

FlowStrip::FlowStrip(QWidget* parent, bool alignRight) : QLayout(parent), m_alignRight(alignRight) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
}

FlowStrip::~FlowStrip() {
    // QLayout leaves its items to the subclass. takeAt returns null once the list is empty, which
    // ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowStrip::addItem(QLayoutItem* item) {
    m_items << item;
}

QLayoutItem* FlowStrip::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Wide enough for the widest single item, as the rest can wrap below it.
QSize FlowStrip::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowStrip::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Fills rows from the left; a row that is full starts the next one. Returns the height used.
int FlowStrip::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    QList<QList<QLayoutItem*>> rows(1);
    int x = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        // In a width of 100 with gap 6, items of 40 start at 0 and 46; a third would end at 132
        // and wraps. The x > 0 test keeps an item wider than the strip from leaving an empty row
        // before it.
        if (x > 0 && x + w > area.width()) {
            rows.append(QList<QLayoutItem*>());
            x = 0;
        }
        rows.last() << item;
        x += w + gap;
    }
    int y = area.y();
    for (const QList<QLayoutItem*>& row : rows) {
        int rowWidth = 0;
        int rowHeight = 0;
        for (const QLayoutItem* item : row) {
            rowWidth += item->sizeHint().width() + gap;
            rowHeight = qMax(rowHeight, item->sizeHint().height());
        }
        // rowWidth counts a gap after the last item too, so one is added back: 100 - 92 + 6 puts
        // two items of 40 at 14, ending at 100.
        int left = area.x() + (m_alignRight ? qMax(0, area.width() - rowWidth + gap) : 0);
        for (QLayoutItem* item : row) {
            const QSize hint = item->sizeHint();
            if (place)
                item->setGeometry(QRect(QPoint(left, y + (rowHeight - hint.height()) / 2), hint));
            left += hint.width() + gap;
        }
        y += rowHeight + gap;
    }
    const QMargins m = contentsMargins();
    return y - gap - area.y() + m.top() + m.bottom();
}
