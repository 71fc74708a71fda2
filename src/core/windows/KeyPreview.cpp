#include "core/windows/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

bool KeyPreview::seen(const QEvent* event) const {
    return event == m_press && static_cast<const QKeyEvent*>(event)->key() == m_key;
}

void KeyPreview::remember(const QEvent* event) {
    m_press = event;
    m_key = static_cast<const QKeyEvent*>(event)->key();
}

bool KeyPreview::filter(QObject* watched, QEvent* event, const Handler& handle, QWidget* scope) {
    if (event->type() == QEvent::KeyRelease) {
        m_press = nullptr;
        return false;
    }
    // A window system hands the press to the top-level QWindow first, then the same event to
    // the focused control: only the deliveries to widgets count. A press handed to a QWindow
    // is a new one, whatever the last press's release did (it may have come while a dialog the
    // press opened was up, before the press was remembered again; the next press, another
    // event at the same address, was then taken for it).
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
        m_press = nullptr;
        return false;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !control || seen(event))
        return false;
    remember(event);
    QWidget* focus = (scope ? scope : control->window())->focusWidget();
    if (control != (focus ? focus : control->window()))
        return false;
    const bool consumed = handle(static_cast<QKeyEvent*>(event), control);
    // Dialogs the command showed had key presses of their own; this one is still travelling.
    remember(event);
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

bool KeyPreview::filterDialog(QWidget* dialog, QObject* watched, QEvent* event, const Handler& handle) {
    return filter(
        watched, event,
        [&](QKeyEvent* key, QWidget* control) {
            QWidget* modal = QApplication::activeModalWidget();
            if ((control != dialog && !dialog->isAncestorOf(control)) || (modal && modal != dialog))
                return false;
            return handle(key, control);
        },
        dialog);
}

void KeyPreview::claimShortcut(QWidget* window, QObject* watched, QEvent* event,
                               const std::function<bool(const QKeyEvent* key)>& isTableKey) {
    if (event->type() != QEvent::ShortcutOverride)
        return;
    auto* w = qobject_cast<QWidget*>(watched);
    const QWidget* modal = QApplication::activeModalWidget();
    if (w && (w == window || window->isAncestorOf(w)) && (!modal || modal == window) &&
        isTableKey(static_cast<QKeyEvent*>(event)))
        event->accept();
}
