#include "core/app/KeyboardRules.h"

#include "core/app/FocusChain.h"
#include "core/app/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <ctime>

namespace {

// One physical key: X names it by its key code, which Shift does not change; a platform
// without one by Qt's key.
quint64 keyOf(const QKeyEvent* key) {
    if (key->nativeScanCode())
        return (quint64(1) << 32) | key->nativeScanCode();
    return quint64(uint(key->key()));
}

// The control a key typed into `window` goes to, as Qt hands it on.
QWidget* receiverIn(QWindow* window) {
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top->focusWidget() ? top->focusWidget() : top;
    }
    return nullptr;
}

// The choice box whose open list `view` is, or nullptr.
QComboBox* comboOfList(const QWidget* view) {
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->view() == view ? combo : nullptr;
    }
    return nullptr;
}

const char* const Later_Keys_Only = "takesOnlyLaterKeys";

// The keyboard's clock now: the one X and libinput stamp key events with.
quint32 keyboardNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000);
}

// How long ago, by the keyboard's clock, a key event was sent (negative: stamped ahead).
qint32 ageOf(const QKeyEvent* key) {
    return qint32(keyboardNow() - quint32(key->timestamp()));
}

// A button that Enter presses, as Space does (a check box or a radio button is an input).
bool isButton(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

}  // namespace

KeyboardRules::KeyboardRules(const WindowRegistry& windows) : m_windows(windows) {
    qApp->installEventFilter(this);
}

KeyboardRules::~KeyboardRules() {
    qApp->removeEventFilter(this);
}

void KeyboardRules::takeOnlyLaterKeys(QWidget* window) {
    window->setProperty(Later_Keys_Only, true);
}

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w->isWindow() || m_windows.windowOf(w) == w))
                rememberShown(w);
            return false;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A window system hands a key to the top-level QWindow first, then to the control.
            if (auto* window = qobject_cast<QWindow*>(watched))
                return heldFromBefore(window, static_cast<QKeyEvent*>(event));
            if (event->type() != QEvent::KeyPress)
                return false;
            if (watched == QApplication::focusWidget())
                return applyRules(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
            // A key the focused control and its own filters let pass goes on to its parent.
            if (QWidget* focus = QApplication::focusWidget(); focus && watched == focus->parentWidget())
                return pressFocusedButton(focus, static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::ContextMenu: {
            // The menu key's menu of a grid opens at the grid's current row, not at the mouse.
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            auto* w = qobject_cast<QWidget*>(watched);
            auto* grid = w ? qobject_cast<QAbstractItemView*>(w) : nullptr;
            if (w && !grid)
                grid = qobject_cast<QAbstractItemView*>(w->parentWidget());
            if (m_openingMenu || !grid || menu->reason() != QContextMenuEvent::Keyboard)
                return false;
            openMenu(grid);
            return true;
        }
        default:
            return false;
    }
}

void KeyboardRules::rememberShown(QWidget* window) {
    if (!m_runsAtShow.contains(window)) {
        connect(window, &QObject::destroyed, this, [this, window] {
            m_runsAtShow.remove(window);
            m_shownAt.remove(window);
        });
    }
    if (window->property(Later_Keys_Only).toBool())
        m_shownAt.insert(window, keyboardNow());
    QHash<quint64, quint64>& runs = m_runsAtShow[window];
    runs.clear();
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->run)
            runs.insert(it.key(), it->run);
    }
}

quint64 KeyboardRules::pressRun(QWindow* window, const QKeyEvent* key) {
    const quint64 id = keyOf(key);
    if (m_press.run && m_press.key == id && m_press.time == key->timestamp())
        return m_press.run;
    HeldKey& k = m_keys[id];
    // A repeat: marked as one, or a press that comes with the time of the key's release.
    const bool repeat =
        k.run && (key->isAutoRepeat() || (!k.down && k.released && k.releasedAt == key->timestamp()));
    if (!repeat) {
        k.run = ++m_runs;
        k.window = window;
    }
    k.down = true;
    m_press = Press{id, key->timestamp(), k.run};
    return k.run;
}

bool KeyboardRules::shownDuring(const QWidget* window, quint64 key, quint64 run) const {
    const auto it = m_runsAtShow.constFind(window);
    return it != m_runsAtShow.cend() && it->value(key) == run;
}

bool KeyboardRules::sentBeforeShown(const QWidget* window, const QKeyEvent* key) {
    const auto shown = m_shownAt.constFind(window);
    if (!m_keyClockKnown || shown == m_shownAt.cend() || ageOf(key) < -1000)
        return false;
    return qint32(*shown - quint32(key->timestamp())) > 0;
}

bool KeyboardRules::heldFromBefore(QWindow* window, QKeyEvent* key) {
    // Stamps on the keyboard's clock come within moments of it, those of another clock far off.
    if (const qint32 age = ageOf(key); age > -1000 && age < 1000)
        m_keyClockKnown = true;
    const quint64 id = keyOf(key);
    quint64 run = 0;
    if (key->type() == QEvent::KeyRelease) {
        HeldKey& k = m_keys[id];
        k.down = false;
        k.released = true;
        k.releasedAt = key->timestamp();
        run = k.run;
    } else {
        run = pressRun(window, key);
    }
    // Repeats, and the release, of a key that went down in another window (one now closed).
    if (run && m_keys.value(id).window != window) {
        key->accept();
        return true;
    }
    QWidget* receiver = receiverIn(window);
    if (receiver && sentBeforeShown(receiver->window(), key)) {
        key->accept();
        return true;
    }
    if (!run || !receiver ||
        (!shownDuring(m_windows.windowOf(receiver), id, run) && !shownDuring(receiver->window(), id, run)))
        return false;
    // Taken: no shortcut fires for it either.
    key->accept();
    return true;
}

bool KeyboardRules::applyRules(QWidget* control, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if ((mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) &&
        !key->text().isEmpty() && key->text().front().isPrint() && !qobject_cast<QMenu*>(control) &&
        !qobject_cast<QMenuBar*>(control))
        return true;
    auto* grid = qobject_cast<QAbstractItemView*>(control);
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (plain && (grid || qobject_cast<QDateTimeEdit*>(control))) {
                const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
                // From a choice box's open list: the list closes as it is, and the box is left.
                if (QComboBox* combo = grid ? comboOfList(grid) : nullptr) {
                    combo->hidePopup();
                    control = combo;
                }
                if (QWidget* next = FocusChain::Next(m_windows.windowOf(control), control, forward))
                    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            return false;
        case Qt::Key_Menu:
        case Qt::Key_F10:
            if (grid && (key->key() == Qt::Key_Menu ? plain : mods == Qt::ShiftModifier)) {
                openMenu(grid);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Enter on a button that took no key for itself: the button is pressed, as Space presses it.
bool KeyboardRules::pressFocusedButton(QWidget* focus, QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !isButton(focus))
        return false;
    static_cast<QAbstractButton*>(focus)->click();
    return true;
}

void KeyboardRules::openMenu(QAbstractItemView* grid) {
    QWidget* viewport = grid->viewport();
    const QRect row = grid->visualRect(grid->currentIndex());
    const QPoint at = row.isValid() && viewport->rect().intersects(row)
                          ? QPoint(qMax(row.left(), 0) + 8, row.center().y())
                          : QPoint(8, 8);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
    m_openingMenu = true;
    QCoreApplication::sendEvent(viewport, &menu);
    m_openingMenu = false;
}
