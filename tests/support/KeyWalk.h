#pragma once

#include "support/WindowKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// Presses `key` once in each control of `window` named in `controls` (each given the focus
// first) and lists the name of the control holding the focus after each press: the next input
// when the key moves on once, the same one when the key is dead, one further when it acts twice.
inline QStringList Focus_After_Each(QWidget* window, const QStringList& controls, Qt::Key key) {
    QStringList after;
    for (const QString& name : controls) {
        auto* control = window->findChild<QWidget*>(name);
        if (!control) {
            after << QStringLiteral("(no %1)").arg(name);
            continue;
        }
        Press_Key(control, key);
        QWidget* focus = QApplication::focusWidget();
        after << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    return after;
}

// The names of `controls` from the second on, then `last`: what Focus_After_Each gives when the
// key moves from each control to the next.
inline QStringList Next_Of_Each(const QStringList& controls, const QString& last) {
    return controls.mid(1) << last;
}

// The control that Tab moves to from `control`: the next one in the focus chain of its window
// that takes the focus by Tab, is shown and enabled.
inline QWidget* Tab_Next(QWidget* control) {
    QWidget* w = control;
    do {
        w = w->nextInFocusChain();
        QWidget* proxied = w;
        while (proxied->focusProxy())
            proxied = proxied->focusProxy();
        if (proxied != control && !control->isAncestorOf(proxied) &&
            control->window()->isAncestorOf(proxied) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled())
            return proxied;
    } while (w != control);
    return control;
}

// Presses Tab (Shift+Tab when `back`) where the focus is, as on a display, until `target` has the
// focus; returns the names of the controls the focus passed, ending in "(not reached)" when
// `most` presses did not get there.
inline QStringList Tab_To(const QWidget* target, bool back = false, int most = 60) {
    QStringList passed;
    for (int i = 0; i < most; ++i) {
        if (QApplication::focusWidget() == target)
            return passed;
        Press_At_Focus(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        passed << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    if (QApplication::focusWidget() != target)
        passed << QStringLiteral("(not reached)");
    return passed;
}

// A list window worked by keys alone, from `start` (a tool button) with the window active:
// Tab reaches the grid, Down moves its row, Tab leaves it and Shift+Tab comes back, and the menu
// key opens the grid's menu `menu` (then closed with Esc). Empty when all went so, else what did
// not.
inline QString List_Grid_By_Keys(QWidget* start, QAbstractItemView* grid, const QString& menu) {
    start->setFocus();
    const QStringList passed = Tab_To(grid);
    if (passed.endsWith(QStringLiteral("(not reached)")))
        return QStringLiteral("Tab does not reach the grid: ") + passed.join(u", ");
    const int row = grid->currentIndex().row();
    Press_At_Focus(Qt::Key_Down);
    if (grid->currentIndex().row() != row + 1)
        return QStringLiteral("Down does not move the row");
    Press_At_Focus(Qt::Key_Tab);
    if (QApplication::focusWidget() == grid)
        return QStringLiteral("Tab does not leave the grid");
    Press_At_Focus(Qt::Key_Backtab, Qt::ShiftModifier);
    if (QApplication::focusWidget() != grid)
        return QStringLiteral("Shift+Tab does not come back to the grid");
    Press_At_Focus(Qt::Key_Menu);
    QWidget* popup = QApplication::activePopupWidget();
    const QString opened = popup ? popup->objectName() : QStringLiteral("(none)");
    if (popup)
        Press_At_Focus(Qt::Key_Escape);
    if (opened != menu)
        return QStringLiteral("the menu key opens ") + opened;
    return QString();
}

// The typing inputs (line edits outside combo and spin boxes, and combo boxes) of `page` that
// are shown, enabled and take the focus by Tab, by name, in focus-chain order.
inline QStringList Shown_Inputs(QWidget* page) {
    QStringList names;
    QWidget* w = page;
    do {
        w = w->nextInFocusChain();
        const bool typing = (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                             !w->parentWidget()->inherits("QAbstractSpinBox")) ||
                            qobject_cast<QComboBox*>(w);
        if (typing && page->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            names << w->objectName();
    } while (w != page && names.size() < 200);
    return names;
}

// Presses `key` once in each control of `window` named in `controls` and lists those from which
// the focus did not go where Tab goes at that moment ("name: to X, Tab to Y"); empty when the
// key moves on once from every one. (Which radio button of a group Tab reaches changes as the
// focus passes, so the place is looked up before each press.)
inline QStringList Not_Moving_Like_Tab(QWidget* window, const QStringList& controls, Qt::Key key) {
    QStringList wrong;
    for (const QString& name : controls) {
        auto* control = window->findChild<QWidget*>(name);
        if (!control) {
            wrong << QStringLiteral("(no %1)").arg(name);
            continue;
        }
        control->setFocus(Qt::OtherFocusReason);
        const QString tab = Tab_Next(control)->objectName();
        Press_Key(control, key);
        QWidget* focus = QApplication::focusWidget();
        const QString after = focus ? focus->objectName() : QStringLiteral("(none)");
        if (after != tab)
            wrong << name + QStringLiteral(": to ") + after + QStringLiteral(", Tab to ") + tab;
    }
    return wrong;
}

// Presses `key` once in `control` and returns how often `button` was clicked meanwhile. The
// button's own handlers are disconnected first and stay so: a save or close button is only
// counted, and every key of a table can be tried in the same window. A letter with Alt (a
// mnemonic) clicks after the button's click animation: Press_Key returns once it has, and
// what the click queued runs before the count is taken.
inline int Clicks_Of(QAbstractButton* button, QWidget* control, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    int clicks = 0;
    const QMetaObject::Connection counted =
        QObject::connect(button, &QAbstractButton::clicked, button, [&clicks] { ++clicks; });
    Press_Key(control, key, modifiers);
    Run_Queued_Events();
    QObject::disconnect(counted);
    return clicks;
}

// One round of Tab through `window` from the control holding the focus, as on a display.
struct Tab_Round {
    QStringList stops;  // the controls in turn, the last the one the round started from
    int upward = 0;     // steps to a stop above the one before, or left of it on its row
    bool closed = false;
};

// Presses Tab until the focus comes back where it was (at most `most` times). On a window whose
// Tab order follows the screen only the step from the last stop back to the first goes up.
inline Tab_Round Tab_Round_Of(QWidget* window, int most = 60) {
    Tab_Round round;
    QWidget* const first = QApplication::focusWidget();
    if (!first || !window->isAncestorOf(first))
        return round;
    const auto place = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
    QWidget* previous = first;
    for (int i = 0; i < most && !round.closed; ++i) {
        Press_At_Focus(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || !window->isAncestorOf(now) || !now->isVisible()) {
            round.stops << QStringLiteral("(outside)");
            return round;
        }
        const QRect was = place(previous);
        const QRect is = place(now);
        if (is.center().y() < was.top() || (is.center().y() <= was.bottom() && is.left() < was.left()))
            ++round.upward;
        round.stops << now->objectName();
        round.closed = now == first;
        previous = now;
    }
    return round;
}
