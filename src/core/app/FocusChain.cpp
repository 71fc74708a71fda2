#include "core/app/FocusChain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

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

}  // namespace FocusChain
