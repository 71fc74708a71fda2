#include "core/app/FocusChain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// The control that takes the focus for `w`: an editable combo box's own edit passes it on.
QWidget* focusTaker(QWidget* w) {
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

bool takesTab(const QWidget* scope, const QWidget* w) {
    return scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

// The Tab stops inside `w` in the order of its layout (Follow_Layout).
void collectStops(QWidget* w, QList<QWidget*>& stops);

void collectLayout(QLayout* layout, QList<QWidget*>& stops) {
    const auto collectItem = [&stops](QLayoutItem* item) {
        if (!item)
            return;
        if (QWidget* w = item->widget())
            collectStops(w, stops);
        else if (QLayout* inner = item->layout())
            collectLayout(inner, stops);
    };
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // Row by row, left to right; an item spanning cells is met once, at its first cell.
        QList<QLayoutItem*> seen;
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                QLayoutItem* item = grid->itemAtPosition(row, column);
                if (item && !seen.contains(item)) {
                    seen << item;
                    collectItem(item);
                }
            }
        }
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        collectItem(layout->itemAt(i));
}

void collectStops(QWidget* w, QList<QWidget*>& stops) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // The tabs (the widget's focus proxy), then the pages.
        stops << tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            collectStops(tabs->widget(i), stops);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            collectStops(stack->widget(i), stops);
    } else if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            collectStops(splitter->widget(i), stops);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
        collectStops(scroll->widget(), stops);
    } else if (w->focusPolicy() & Qt::TabFocus || w->focusProxy()) {
        // A control; Qt keeps the parts of a compound one (a combo box's edit) with it.
        if (!stops.contains(w))
            stops << w;
        return;
    } else if (w->layout()) {
        collectLayout(w->layout(), stops);
    }
    // Controls placed by hand, outside every layout, follow in the order they were made in.
    for (QWidget* child = w->nextInFocusChain(); child != w; child = child->nextInFocusChain()) {
        if (!w->isAncestorOf(child) || !(child->focusPolicy() & Qt::TabFocus) || child->focusProxy() ||
            stops.contains(child))
            continue;
        if (std::none_of(stops.cbegin(), stops.cend(),
                         [child](QWidget* stop) { return stop->isAncestorOf(child); }))
            stops << child;
    }
}

}  // namespace

namespace FocusChain {

QWidget* Next(QWidget* scope, QWidget* from, bool forward) {
    QWidget* w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        QWidget* taker = focusTaker(w);
        if (taker != from && !from->isAncestorOf(taker) && takesTab(scope, w))
            return taker;
    } while (w != from);
    return nullptr;
}

bool Is_Input(const QWidget* control) {
    if (qobject_cast<const QAbstractItemView*>(control))
        return true;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return !edit->isReadOnly();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return !text->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control);
}

QWidget* First_Input(QWidget* window) {
    QWidget* w = window;
    do {
        w = w->nextInFocusChain();
        QWidget* taker = focusTaker(w);
        if (takesTab(window, w) && Is_Input(taker))
            return taker;
    } while (w != window);
    return nullptr;
}

void Follow_Layout(QWidget* window) {
    QList<QWidget*> stops;
    collectStops(window, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

}  // namespace FocusChain
