#pragma once

#include "core/app/KeyboardRules.h"
#include "core/app/WindowSystemClock.h"
#include "support/WindowWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <utility>

#include <dlfcn.h>

// Keys pressed the way a window system delivers them: to the top-level window's QWindow, which
// runs the shortcuts and the application's event filters and then hands the same event to its
// focused control (or to the popup that is open). Typing straight into a control
// (Press_Key(widget, ...)) skips the window step and so hides faults that a real display
// shows; use these wherever a window's keys are tested.
//
// Each key event carries the time the keyboard sent it, as X stamps it, by the window system's
// clock (WindowSystemClock, which follows the stamps, and which a test may set off this
// computer's): a held key's repeats come as a release and a press with one time, later keys at
// later times. A key is held, and comes after the key before, as its helper says by these stamps,
// however quickly or slowly this machine delivers it: the program tells a person's keys (each
// Person_Gap_Ms or more after the key before) from a scanner's burst (Scanner_Gap_Ms apart) by
// the stamps, which a busy machine must not change. The window system's clock is never behind
// the last stamp, so that a box shown after a key is shown after it by that clock too.

// How long a person holds a key down and how long after the key before (its release) a person's
// next key comes at the soonest; how long a barcode scanner holds each key of its burst and how
// far apart it sends them, by the keys' time stamps.
constexpr int Person_Hold_Ms = 60;
constexpr int Person_Gap_Ms = 100;
constexpr int Scanner_Hold_Ms = 4;
constexpr int Scanner_Gap_Ms = 8;
// How long X waits, by default, before it repeats a key held down.
constexpr int X_Repeat_Delay_Ms = 660;

namespace window_keys_detail {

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

// The window system's own entry for a key event with its time (qt_handleKeyEvent takes the
// time of the call, which cannot give a repeat's release and press one time): delivered at
// once, or queued (`delivery` "20AsynchronousDelivery") until the program next runs its events.
using Key_Entry = bool (*)(QWindow*, ulong, QEvent::Type, int, Qt::KeyboardModifiers, const QString&, bool,
                           ushort);
inline Key_Entry Find_Key_Entry(const char* delivery) {
    const QByteArray symbol =
        QByteArrayLiteral("_ZN22QWindowSystemInterface14handleKeyEventINS_") + delivery +
        QByteArrayLiteral("EEEbP7QWindowmN6QEvent4TypeEi6QFlagsIN2Qt16KeyboardModifierEERK7QStringbt");
    const auto entry = reinterpret_cast<Key_Entry>(dlsym(RTLD_DEFAULT, symbol.constData()));
    if (!entry)
        qFatal("Qt's key entry with a time stamp is not found: %s", symbol.constData());
    return entry;
}
inline Key_Entry Timed_Key_Entry() {
    static const Key_Entry entry = Find_Key_Entry("19SynchronousDelivery");
    return entry;
}
inline Key_Entry Queued_Key_Entry() {
    static const Key_Entry entry = Find_Key_Entry("20AsynchronousDelivery");
    return entry;
}

// The time of the last key event given, on the keyboard's clock.
inline ulong& Last_Key_Time() {
    static ulong last = 0;
    return last;
}

// How far the display's clock is ahead of this computer's.
inline qint32& Display_Clock_Offset() {
    static qint32 offset = 0;
    return offset;
}

// The window system's clock, from the first key on: this computer's monotonic clock plus the
// display's offset, and never behind the last key's stamp.
inline void Follow_Key_Stamps() {
    static bool following = false;
    if (std::exchange(following, true))
        return;
    WindowSystemClock::steer([] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const quint32 clock = quint32(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000) +
                              quint32(Display_Clock_Offset());
        const auto afterLast = quint32(Last_Key_Time() + 1);
        return Last_Key_Time() && qint32(afterLast - clock) > 0 ? afterLast : clock;
    });
}

// The keyboard's clock now, as the window system stamps key events: milliseconds, 32 bits wide.
inline ulong Keyboard_Now() {
    Follow_Key_Stamps();
    return ulong(WindowSystemClock::now().value_or(0));
}

// The time of a key event on the keyboard's clock: each later than the last, at `at` or the
// first free moment after it.
inline ulong Key_Time_At(ulong at) {
    Follow_Key_Stamps();
    ulong& last = Last_Key_Time();
    last = qMax(last + 1, at);
    return last;
}

// The time of a new key event: now on the keyboard's clock (or the first free moment after it),
// and not before `atLeast`.
inline ulong Key_Time(ulong atLeast = 0) {
    return Key_Time_At(qMax(Keyboard_Now(), atLeast));
}

// The time of the first key a person (or a scanner, started by a person) types now: a person's
// time after the last key.
inline ulong Person_Key_Time() {
    return Key_Time(Last_Key_Time() ? Last_Key_Time() + Person_Gap_Ms : 0);
}

// Waits until no key is held back until its burst is over (a person's character goes on once no
// key follows it closely).
inline void Wait_Keys_Settled() {
    if (!QTest::qWaitFor([] { return KeyboardRules::keysHeldBack() == 0; }, Wait_Deadline_Ms))
        qWarning("keys held back did not go on");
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

inline void Send(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                 const QString& text, bool autoRepeat, ulong time = Key_Time()) {
    Timed_Key_Entry()(window, time, type, key, modifiers, text, autoRepeat, 1);
    QApplication::processEvents();
}

// The modifier keys themselves, pressed before and released after the key, as on a keyboard.
inline const QList<QPair<Qt::KeyboardModifier, Qt::Key>>& Modifier_Keys() {
    static const QList<QPair<Qt::KeyboardModifier, Qt::Key>> keys{{Qt::ShiftModifier, Qt::Key_Shift},
                                                                  {Qt::ControlModifier, Qt::Key_Control},
                                                                  {Qt::AltModifier, Qt::Key_Alt}};
    return keys;
}

}  // namespace window_keys_detail

// The program shown on a display whose clock is `offsetMs` off this computer's (0: the same;
// as X on another computer): the window system's clock, and the keys' stamps, follow it from
// now on, the keyboard's clock starting again from it.
inline void Set_Display_Clock_Offset(qint32 offsetMs) {
    window_keys_detail::Follow_Key_Stamps();
    window_keys_detail::Display_Clock_Offset() = offsetMs;
    window_keys_detail::Last_Key_Time() = 0;
}

// The keys Hold_Key holds down now: a step run inside a dialog the press opened waits for 0
// before it looks at what the repeats did.
inline int& Keys_Held() {
    static int held = 0;
    return held;
}

namespace window_keys_detail {

// Presses and releases `key` with `modifiers` in `window`; the modifier keys go down before
// it and come up after it. Returns once the buttons the key pressed (a mnemonic's animated
// click) have clicked.
inline void Press_In(QPointer<QWindow> window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const QList<QPointer<QAbstractButton>> down = Buttons_Down();
    Qt::KeyboardModifiers held;
    for (const auto& [flag, modifierKey] : Modifier_Keys()) {
        if (modifiers & flag) {
            Send(window, QEvent::KeyPress, modifierKey, held, {}, false,
                 held ? Key_Time() : Person_Key_Time());
            held |= flag;
        }
    }
    const QString text = Text_Of(key, modifiers);
    Send(window, QEvent::KeyPress, key, modifiers, text, false, held ? Key_Time() : Person_Key_Time());
    if (window)
        Send(window, QEvent::KeyRelease, key, modifiers, text, false);
    for (auto it = Modifier_Keys().rbegin(); it != Modifier_Keys().rend() && window; ++it) {
        if (modifiers & it->first) {
            Send(window, QEvent::KeyRelease, it->second, held, {}, false);
            held &= ~it->first;
        }
    }
    Wait_Keys_Settled();
    Wait_For_Clicks(down);
}

// The window that gets a key typed now, as on a display: the open modal window or popup,
// else the active window. When none is active (a window manager activates the window under
// one that closed, the offscreen platform does not) the window holding the focused control,
// else the main window, is made active first.
inline QWindow* Focused_Window() {
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeWindow();
    if (!top && QApplication::focusWidget())
        top = QApplication::focusWidget()->window();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!top && w->isVisible() && w->windowType() == Qt::Window)
            top = w;
    }
    if (!top)
        return nullptr;
    if (!top->isActiveWindow() && top->windowType() != Qt::Popup)
        Wait_Until_Active(top);
    return Window_Of(top);
}

}  // namespace window_keys_detail

// Presses and releases `key` with `modifiers` in `control`'s window, `control` holding the focus.
// A key that opens a modal dialog returns once the dialog is closed, as QTest's clicks do; a
// key that presses a button (a mnemonic) returns once the button has clicked.
inline void Press_Key(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    using namespace window_keys_detail;
    Press_In(Focus(control), key, modifiers);
}

// How many events the window system holds for the program, not delivered yet (keys given by
// Queue_Key among them).
inline int Window_System_Events_Waiting() {
    using Count = int (*)();
    static const auto count = reinterpret_cast<Count>(
        dlsym(RTLD_DEFAULT, "_ZN22QWindowSystemInterface24windowSystemEventsQueuedEv"));
    if (!count)
        qFatal("Qt's count of waiting window system events is not found");
    return count();
}

// Presses and releases `key` in `control`'s window, `control` holding the focus, without
// delivering it: the key waits, as keys typed while the program is busy wait in the window
// system, until the program next runs its events (whatever it is doing then).
inline void Queue_Key(QWidget* control, Qt::Key key) {
    using namespace window_keys_detail;
    QWindow* window = Focus(control);
    const QString text = Text_Of(key, Qt::NoModifier);
    Queued_Key_Entry()(window, Person_Key_Time(), QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    Queued_Key_Entry()(window, Key_Time(), QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
}

// Presses `key` where the focus is now, giving no control the focus, as on a display: the key
// goes to whatever holds the focus after the previous step. For tests of where the focus goes.
inline void Press_At_Focus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    using namespace window_keys_detail;
    Press_In(Focused_Window(), key, modifiers);
}

inline void Press_Key(QWidget* control, char key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press_Key(control, QTest::asciiToKey(key), modifiers);
}

namespace window_keys_detail {

inline void Tap_In(QPointer<QWindow> window, Qt::Key key, int holdMs, int afterMs = -1) {
    const QList<QPointer<QAbstractButton>> down = Buttons_Down();
    const QString text = Text_Of(key, Qt::NoModifier);
    const ulong pressed = afterMs < 0 ? Person_Key_Time() : Key_Time_At(Last_Key_Time() + ulong(afterMs));
    Queued_Key_Entry()(window, Key_Time_At(pressed + ulong(holdMs)), QEvent::KeyRelease, key, Qt::NoModifier,
                       text, false, 1);
    Send(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, pressed);
    Wait_Keys_Settled();
    Wait_For_Clicks(down);
}

}  // namespace window_keys_detail

// A person's tap of `key` in `control`'s window, `control` holding the focus: held `holdMs` by
// the stamps, and, as on X, its release comes while the press's command still runs (a dialog
// the press opened gets it). Returns once the press's command has returned.
inline void Tap_Key(QWidget* control, Qt::Key key, int holdMs = Person_Hold_Ms) {
    using namespace window_keys_detail;
    Tap_In(Focus(control), key, holdMs);
}

// A person's tap of `key` where the focus is now; pressed `afterMs` after the last key event by
// the stamps, if given, rather than a person's time after it.
inline void Tap_At_Focus(Qt::Key key, int holdMs = Person_Hold_Ms, int afterMs = -1) {
    using namespace window_keys_detail;
    Tap_In(Focused_Window(), key, holdMs, afterMs);
}

// A person's Ctrl+A then Ctrl+V in `control`, each key held Person_Hold_Ms by the stamps: the
// clipboard's text over the box's whole text (a box that wipes a scanner's keys keeps it).
inline void Paste_Over(QWidget* control) {
    using namespace window_keys_detail;
    QWindow* window = Focus(control);
    Send(window, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, {}, false, Person_Key_Time());
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_V}) {
        const ulong down = Key_Time();
        const QString text = Text_Of(key, Qt::ControlModifier);
        Send(window, QEvent::KeyPress, key, Qt::ControlModifier, text, false, down);
        Send(window, QEvent::KeyRelease, key, Qt::ControlModifier, text, false,
             Key_Time_At(down + Person_Hold_Ms));
    }
    Send(window, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, {}, false);
}

// Keeps `key` held down until the keyboard has repeated it `repeats` times, as X reports it:
// one press, then, from X_Repeat_Delay_Ms on by the stamps, every `intervalMs` a release and a
// press with one time stamp, the first two marked as repeats and the others not (Qt marks only
// the repeats it sees coming), then the release. As on X, each repeat goes to the window that has the focus
// when it comes: a dialog the press opened gets the repeats while the press's command still runs (the repeats
// come from a timer inside that dialog's loop). Returns once the key is released and the press's command has
// returned.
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
    int sent = 0;
    bool released = false;
    // Each repeat `intervalMs` after the one before by the stamps, as the keyboard sends them.
    const ulong pressed = Person_Key_Time();
    QTimer keyboard;
    keyboard.setInterval(intervalMs);
    QObject::connect(&keyboard, &QTimer::timeout, [&] {
        QPointer<QWindow> target = focused();
        if (!target)
            return;
        if (sent < repeats) {
            const bool marked = sent < 2;
            ++sent;
            const ulong time = Key_Time_At(pressed + ulong(X_Repeat_Delay_Ms + (sent - 1) * intervalMs));
            Send(target, QEvent::KeyRelease, key, Qt::NoModifier, text, marked, time);
            if (target)
                Send(target, QEvent::KeyPress, key, Qt::NoModifier, text, marked, time);
            return;
        }
        keyboard.stop();
        Send(target, QEvent::KeyRelease, key, Qt::NoModifier, text, false,
             Key_Time_At(pressed + ulong(X_Repeat_Delay_Ms + repeats * intervalMs)));
        released = true;
        --Keys_Held();
    });
    ++Keys_Held();
    keyboard.start();
    Send(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, pressed);
    if (!QTest::qWaitFor([&] { return released; }, Wait_Deadline_Ms + repeats * intervalMs * 4))
        qWarning("the held key was not released");
    keyboard.stop();
    if (!released)
        --Keys_Held();
}

namespace window_keys_detail {

// The key of a character of a text ("\n" Enter, "\x1b" Esc): printable ASCII keys carry the code
// of their (upper-case) character; and the text it types.
inline std::pair<int, QString> Key_Of(QChar c) {
    if (c == u'\n')
        return {Qt::Key_Return, QStringLiteral("\r")};
    if (c == u'\x1b')
        return {Qt::Key_Escape, QStringLiteral("\x1b")};
    const int key = c.unicode() > 32 && c.unicode() < 127 ? int(c.toUpper().unicode())
                    : c == u' '                           ? int(Qt::Key_Space)
                                                          : int(Qt::Key_unknown);
    return {key, QString(c)};
}

inline void Type_In(QPointer<QWindow> window, const QString& text, int holdMs) {
    for (const QChar c : text) {
        if (!window)
            return;
        const auto [key, typed] = Key_Of(c);
        const ulong pressed = Person_Key_Time();
        Send(window, QEvent::KeyPress, key, Qt::NoModifier, typed, false, pressed);
        if (window)
            Send(window, QEvent::KeyRelease, key, Qt::NoModifier, typed, false,
                 Key_Time_At(pressed + ulong(qMax(holdMs, 0))));
    }
    Wait_Keys_Settled();
}

}  // namespace window_keys_detail

// Types `text` into `control` through its window, one key per character, as a person types:
// each key Person_Gap_Ms or more after the one before, held `holdMs` by the keys' time stamps.
inline void Type_Keys(QWidget* control, const QString& text, int holdMs = 0) {
    using namespace window_keys_detail;
    Type_In(Focus(control), text, holdMs);
}

// Types `text` where the focus is now, as Press_At_Focus presses a key.
inline void Type_At_Focus(const QString& text, int holdMs = 0) {
    using namespace window_keys_detail;
    Type_In(Focused_Window(), text, holdMs);
}

// Types `text` into `control` as a fast person rolls keys: each pressed `apartMs` after the one
// before by the stamps and held `holdMs`, so that with a hold longer than the gap the next key
// goes down before the last comes up.
inline void Roll_Keys(QWidget* control, const QString& text, int apartMs, int holdMs = Person_Hold_Ms) {
    using namespace window_keys_detail;
    QPointer<QWindow> window = Focus(control);
    struct Stroke {
        ulong at;
        QEvent::Type type;
        int key;
        QString typed;
    };
    QList<Stroke> strokes;
    const ulong first = Person_Key_Time();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto [key, typed] = Key_Of(text.at(i));
        const ulong pressed = first + ulong(i * apartMs);
        strokes << Stroke{pressed, QEvent::KeyPress, key, typed}
                << Stroke{pressed + ulong(holdMs), QEvent::KeyRelease, key, typed};
    }
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const Stroke& a, const Stroke& b) { return a.at < b.at; });
    for (const Stroke& s : std::as_const(strokes)) {
        if (window)
            Send(window, s.type, s.key, Qt::NoModifier, s.typed, false, Key_Time_At(s.at));
    }
    Wait_Keys_Settled();
}

// Hands the window that has the focus now the keys of `text` ("\n" for Enter, "\x1b" for Esc) as a scanner
// sent them from `sentAt` on by the keyboard's clock (Keyboard_Now), a millisecond apart: a
// burst that the window system delivers only now, after whatever the program did meanwhile.
inline void Deliver_Keys_Sent_At(ulong sentAt, const QString& text) {
    using namespace window_keys_detail;
    QPointer<QWindow> window = Focused_Window();
    ulong time = sentAt;
    for (const QChar c : text) {
        const auto [key, typed] = Key_Of(c);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (window)
                Send(window, type, key, Qt::NoModifier, typed, false, time++);
        }
    }
}

// One key of a scan by the stamps: pressed `afterMs` after the release of the key before (0: with
// that release's own stamp, as a scanner's doubled character may come), held `holdMs` (0:
// released with the press's stamp). With `atOnce` it comes here at once, however long the stamps
// say it came after the key before: the window system hands over together the keys it got while
// the program was busy.
struct Scanned_Key {
    int afterMs = Scanner_Gap_Ms - Scanner_Hold_Ms;
    int holdMs = Scanner_Hold_Ms;
    bool atOnce = false;
};
using Scan_Timing = QHash<qsizetype, Scanned_Key>;

// Scans `text`: its keys and Enter (unless `enter` is false) as a barcode scanner types them, each
// as `timing` says by its index (text.size(): the Enter; a key not named goes at a scanner's pace,
// held Scanner_Hold_Ms and sent Scanner_Gap_Ms after the one before), by the stamps, however long
// the program takes over each. A hold or a pause of Slow_Key_Ms or more also lasts that long here,
// as on a display, so that the program's own timers run meanwhile. As on a display, each key goes
// to the window that has the focus when it comes: a box that the first keys showed gets the rest.
constexpr int Slow_Key_Ms = 20;
inline void Scan_At_Focus(const QString& text, const Scan_Timing& timing, bool enter = true) {
    using namespace window_keys_detail;
    // A scan begins a while after any key before it.
    ulong released = 0;
    const QString keys = enter ? text + u'\n' : text;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Scanned_Key k = timing.value(i);
        if (i > 0 && k.afterMs >= Slow_Key_Ms && !k.atOnce)
            QTest::qWait(k.afterMs);
        QPointer<QWindow> window = Focused_Window();
        if (!window)
            return;
        const auto [key, typed] = Key_Of(keys.at(i));
        // Stamps never go back; two may be equal.
        ulong& last = Last_Key_Time();
        const ulong pressed = i == 0 ? Person_Key_Time() : (last = qMax(last, released + ulong(k.afterMs)));
        Send(window, QEvent::KeyPress, key, Qt::NoModifier, typed, false, pressed);
        if (k.holdMs >= Slow_Key_Ms && !k.atOnce)
            QTest::qWait(k.holdMs);
        released = last = qMax(last, pressed + ulong(k.holdMs));
        if (window)
            Send(window, QEvent::KeyRelease, key, Qt::NoModifier, typed, false, released);
    }
    // A scan without its Enter leaves its keys held back: what comes next decides.
    if (enter)
        Wait_Keys_Settled();
}

// Scans `text` at a scanner's pace; the key at `slowKey` (text.size(): the Enter), if any, held
// `slowHoldMs`, as a loaded machine may stamp it.
inline void Scan_At_Focus(const QString& text, qsizetype slowKey = -1, int slowHoldMs = 50) {
    Scan_Timing timing;
    if (slowKey >= 0)
        timing.insert(slowKey, Scanned_Key{Scanner_Gap_Ms - Scanner_Hold_Ms, slowHoldMs});
    Scan_At_Focus(text, timing);
}

// Scans `text` into `control`, which has the focus first.
inline void Scan_Keys(QWidget* control, const QString& text, qsizetype slowKey = -1) {
    window_keys_detail::Focus(control);
    Scan_At_Focus(text, slowKey);
}
