#pragma once

#include "support/WindowWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Keys pressed the way a window system delivers them: to the top-level window's QWindow, which
// runs the shortcuts and the application's event filters and then hands the same event to its
// focused control (or to the popup that is open). Typing straight into a control
// (Press_Key(widget, ...)) skips the window step and so hides faults that a real display
// shows; use these wherever a window's keys are tested.
//
// Each key carries the time stamps a keyboard gives it (pressed, then released `holdMs`
// later), however long this machine takes to deliver it: the program tells typing from a
// scanner by how long a key is held, which a busy machine must not change.

namespace window_keys_detail {

// Sets the time stamp of the key events the helpers below send while they send them.
class Key_Stamper : public QObject {
public:
    using QObject::QObject;
    bool active = false;
    quint64 stamp = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (active && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                       event->type() == QEvent::ShortcutOverride))
            static_cast<QInputEvent*>(event)->setTimestamp(stamp);
        return false;
    }
};

inline Key_Stamper& Stamper() {
    static Key_Stamper* stamper = [] {
        auto* s = new Key_Stamper(qApp);
        qApp->installEventFilter(s);
        return s;
    }();
    return *stamper;
}

// The keyboard's clock: each key is pressed after the one before was released.
inline quint64& Key_Clock() {
    static quint64 now = 1000000;
    return now;
}

// The buttons shown pressed now. A mnemonic (Alt and a letter) presses its button and clicks
// it a moment later, from a timer.
inline QList<QPointer<QAbstractButton>> Buttons_Down() {
    QList<QPointer<QAbstractButton>> down;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isDown())
            down << b;
    }
    return down;
}

// Waits until the buttons pressed since `before` was taken have clicked (or are gone).
inline void Wait_For_Clicks(const QList<QPointer<QAbstractButton>>& before) {
    QList<QPointer<QAbstractButton>> pressed;
    for (const QPointer<QAbstractButton>& b : Buttons_Down()) {
        if (!before.contains(b))
            pressed << b;
    }
    if (pressed.isEmpty())
        return;
    const auto clicked = [&pressed] {
        for (const QPointer<QAbstractButton>& b : pressed) {
            if (b && b->isDown())
                return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(clicked, Wait_Deadline_Ms))
        qWarning("a button the key pressed did not click");
}

inline QWindow* Window_Of(QWidget* control) {
    QWidget* top = control->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

// Gives `control` the focus in an active top-level window, as a click or Tab would have.
inline QWindow* Focus(QWidget* control) {
    QWidget* top = control->window();
    // The window a person types into is the active one: a window manager activates the window
    // under a dialog that closes, the offscreen platform does not. Activating runs the events
    // waiting meanwhile, so a test that waits for a dialog the key opens looks for it
    // repeatedly (Run_On_Modal) rather than once. A window behind a modal dialog or an open
    // popup stays as it is: the key then goes where the window system would send it.
    QWidget* modal = QApplication::activeModalWidget();
    if (!top->isActiveWindow() && !QApplication::activePopupWidget() && (!modal || modal == top))
        Wait_Until_Active(top);
    if (control != top && !control->hasFocus())
        control->setFocus(Qt::OtherFocusReason);
    return Window_Of(control);
}

inline QString Text_Of(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier)
        return {};
    const char ascii = QTest::keyToAscii(key);
    if (!ascii)
        return {};
    const QChar c = QChar::fromLatin1(ascii);
    return QString((modifiers & Qt::ShiftModifier) ? c.toUpper() : c);
}

// Sends one key event stamped `stamp` and handles it.
inline void Send(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                 const QString& text, bool autoRepeat, quint64 stamp) {
    Key_Stamper& stamper = Stamper();
    const bool wasActive = stamper.active;
    const quint64 wasStamp = stamper.stamp;
    stamper.active = true;
    stamper.stamp = stamp;
    qt_handleKeyEvent(window, type, key, modifiers, text, autoRepeat, 1);
    QApplication::processEvents();
    stamper.active = wasActive;
    stamper.stamp = wasStamp;
}

// The modifier keys themselves, pressed before and released after the key, as on a keyboard.
inline const QList<QPair<Qt::KeyboardModifier, Qt::Key>>& Modifier_Keys() {
    static const QList<QPair<Qt::KeyboardModifier, Qt::Key>> keys{{Qt::ShiftModifier, Qt::Key_Shift},
                                                                  {Qt::ControlModifier, Qt::Key_Control},
                                                                  {Qt::AltModifier, Qt::Key_Alt}};
    return keys;
}

}  // namespace window_keys_detail

// The keys Hold_Key holds down now: a step run inside a dialog the press opened waits for 0
// before it looks at what the repeats did.
inline int& Keys_Held() {
    static int held = 0;
    return held;
}

// Presses and releases `key` with `modifiers` in `control`'s window, `control` holding the focus.
// A key that opens a modal dialog returns once the dialog is closed, as QTest's clicks do; a
// key that presses a button (a mnemonic) returns once the button has clicked.
inline void Press_Key(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    using namespace window_keys_detail;
    QPointer<QWindow> window = Focus(control);
    const QList<QPointer<QAbstractButton>> down = Buttons_Down();
    quint64& now = Key_Clock();
    Qt::KeyboardModifiers held;
    for (const auto& [flag, modifierKey] : Modifier_Keys()) {
        if (modifiers & flag) {
            Send(window, QEvent::KeyPress, modifierKey, held, {}, false, ++now);
            held |= flag;
        }
    }
    const QString text = Text_Of(key, modifiers);
    Send(window, QEvent::KeyPress, key, modifiers, text, false, ++now);
    if (window)
        Send(window, QEvent::KeyRelease, key, modifiers, text, false, ++now);
    for (auto it = Modifier_Keys().rbegin(); it != Modifier_Keys().rend() && window; ++it) {
        if (modifiers & it->first) {
            Send(window, QEvent::KeyRelease, it->second, held, {}, false, ++now);
            held &= ~it->first;
        }
    }
    Wait_For_Clicks(down);
}

inline void Press_Key(QWidget* control, char key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press_Key(control, QTest::asciiToKey(key), modifiers);
}

// Keeps `key` held down until the keyboard has repeated it `repeats` times: one press, then the
// repeated release and press pairs that X delivers (each marked as auto-repeated) every
// `intervalMs`, then the release. As on X, each repeat goes to the window that has the focus
// when it comes: a dialog the press opened gets the repeats while the press's command still
// runs (the repeats come from a timer inside that dialog's loop). Returns once the key is
// released and the press's command has returned.
inline void Hold_Key(QWidget* control, Qt::Key key, int repeats, int intervalMs = 30) {
    using namespace window_keys_detail;
    QPointer<QWindow> window = Focus(control);
    const QString text = Text_Of(key, Qt::NoModifier);
    const auto focused = [window]() -> QWindow* {
        if (QWidget* modal = QApplication::activeModalWidget())
            return Window_Of(modal);
        if (QWindow* focus = QGuiApplication::focusWindow())
            return focus;
        return window;
    };
    int left = repeats;
    bool released = false;
    quint64& now = Key_Clock();
    QTimer keyboard;
    keyboard.setInterval(intervalMs);
    QObject::connect(&keyboard, &QTimer::timeout, [&] {
        QPointer<QWindow> target = focused();
        if (!target)
            return;
        now += quint64(intervalMs);
        if (left > 0) {
            --left;
            Send(target, QEvent::KeyRelease, key, Qt::NoModifier, text, true, now);
            if (target)
                Send(target, QEvent::KeyPress, key, Qt::NoModifier, text, true, now);
            return;
        }
        keyboard.stop();
        Send(target, QEvent::KeyRelease, key, Qt::NoModifier, text, false, now);
        released = true;
        --Keys_Held();
    });
    ++Keys_Held();
    keyboard.start();
    Send(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, ++now);
    if (!QTest::qWaitFor([&] { return released; }, Wait_Deadline_Ms + repeats * intervalMs * 4))
        qWarning("the held key was not released");
    keyboard.stop();
    if (!released)
        --Keys_Held();
}

// Types `text` into `control` through its window, one key per character; `holdMs` keeps each key
// down that long by the keyboard's time stamps (a person holds a key 35 ms or more, a barcode
// scanner less).
inline void Type_Keys(QWidget* control, const QString& text, int holdMs = 0) {
    using namespace window_keys_detail;
    QPointer<QWindow> window = Focus(control);
    quint64& now = Key_Clock();
    for (const QChar c : text) {
        if (!window)
            return;
        // Printable ASCII keys carry the code of their (upper-case) character.
        const int key = c.unicode() > 32 && c.unicode() < 127 ? int(c.toUpper().unicode())
                        : c == u' '                           ? int(Qt::Key_Space)
                                                              : int(Qt::Key_unknown);
        const quint64 pressed = ++now;
        Send(window, QEvent::KeyPress, key, Qt::NoModifier, QString(c), false, pressed);
        now = pressed + quint64(qMax(holdMs, 0));
        if (window)
            Send(window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c), false, now);
    }
}
