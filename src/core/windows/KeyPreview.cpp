#include "core/windows/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool KeyPreview::filter(QObject* watched, QEvent* event, const Handler& handle, QWidget* scope) {
    if (event->type() == QEvent::KeyRelease) {
        m_press = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || event == m_press)
        return false;
    m_press = event;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    QWidget* focus = (scope ? scope : control->window())->focusWidget();
    if (control != (focus ? focus : control->window()))
        return false;
    const bool consumed = handle(static_cast<QKeyEvent*>(event), control);
    // Dialogs the command showed had key presses of their own; this one is still travelling.
    m_press = event;
    return consumed;
}

bool KeyPreview::filterWindow(QWidget* window, QObject* watched, QEvent* event,
                              const std::function<bool(int key)>& handle) {
    return filter(
        watched, event,
        [&](QKeyEvent* key, QWidget* control) {
            if (QApplication::activeModalWidget() || (control != window && !window->isAncestorOf(control)))
                return false;
            return handle(key->key());
        },
        window);
}
