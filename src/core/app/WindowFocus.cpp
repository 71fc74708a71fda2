/*
 * Two hooks on the application share one table: focusChanged records the control that last took
 * the focus in a window, and the event filter looks it up when that window is shown. giveFocus
 * prefers a focus already inside the window, then the remembered control, then the first input.
 * The filter returns false on every path, so it holds no event back.
 */
#include "core/app/WindowFocus.h"

#include "core/app/FocusChain.h"
#include "core/app/WindowRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowFocus::WindowFocus(const WindowRegistry& windows) : m_windows(windows) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

WindowFocus::~WindowFocus() {
    qApp->removeEventFilter(this);
}

void WindowFocus::focusChanged(QWidget* now) {
    if (!now)
        return;
    QWidget* window = m_windows.windowOf(now);
    // Connects once per window, not at each focus change. The entry must go with the window, as a
    // later one could get the same address.
    if (!m_last.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_last.remove(window); });
    m_last.insert(window, now);
}

bool WindowFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    // An embedded window, or a top-level window of the program (registered by its name).
    const bool page = !w->isWindow() && m_windows.windowOf(w) == w;
    const bool ownWindow = w->isWindow() &&
                           !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) &&
                           m_windows.has(w->objectName());
    if (page || ownWindow)
        giveFocus(w);
    return false;
}

void WindowFocus::giveFocus(QWidget* window) {
    // A window shows its children before itself: they can take the focus now.
    const QWidget* focus = window->window()->focusWidget();
    // The pages of one top-level window share its focus widget, so it may lie in another page and
    // then does not count.
    if (focus && window->isAncestorOf(focus) && focus->isVisible())
        return;
    QWidget* target = m_last.value(window);
    // The remembered control may since have been destroyed (the QPointer is then null), moved,
    // hidden or disabled.
    if (!target || !window->isAncestorOf(target) || !target->isVisible() || !target->isEnabled())
        target = FocusChain::First_Input(window);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}
