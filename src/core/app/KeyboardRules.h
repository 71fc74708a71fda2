#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QAbstractItemView;
class QKeyEvent;
class QWidget;
class WindowRegistry;

// The keyboard as every window of the program sees it, in one filter on the application.
//
// A key held down never acts in a window shown while it was down: a window's keys act only on
// a press that began after the window was shown, or after the key was released. Nor does it
// act in another window than the one it went down in: a dialog that its press closed hands
// the keyboard to the window under it, which gets none of its repeats. The window
// system repeats a held key, and X reports most repeats as a new release and press, unmarked,
// that carry one time stamp: that shared time, not when the program gets to the events, tells
// a repeat from a new press.
//
// A window marked with takeOnlyLaterKeys (a message box, a question) takes no key at all that
// was sent before it was shown: a scanner's burst or keys typed while the program was busy
// (the window system hands them to the window that has the focus once they are read) neither
// answer it nor close it before the cashier has seen it. The time stamp of the key event says
// when it was sent: X stamps key events with the system's monotonic clock in milliseconds,
// 32 bits wide. A platform whose stamps follow another clock (never one key seen on time)
// keeps the keys as they come.
//
// A key that no window or shortcut took for itself then follows these rules:
// - a character typed with Alt types nothing (Alt with a letter is a command, as on Windows);
// - Enter presses the focused button, as Space does, when neither the button nor a filter of
//   its own took it (a dialog's default button takes Enter itself);
// - Tab leaves a grid or a date box for the next control, Shift+Tab for the one before, rather
//   than moving between the grid's cells or the date's parts;
// - the menu key and Shift+F10 open a grid's menu at its current row.
//
// The context builds this before any window, and Qt runs the application's filters last
// installed first: the windows' own key previews have seen each key before these rules.
class KeyboardRules : public QObject {
public:
    explicit KeyboardRules(const WindowRegistry& windows);
    ~KeyboardRules() override;

    // `window` takes only keys sent after it was shown.
    static void takeOnlyLaterKeys(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        quint64 run = 0;           // the press and its repeats, numbered in the order they began
        QPointer<QWindow> window;  // the top-level window the run's first press went to
        bool down = false;
        bool released = false;
        ulong releasedAt = 0;
    };
    struct Press {
        quint64 key = 0;
        ulong time = 0;
        quint64 run = 0;
    };

    // The key runs under way when `window` (a top-level window or an embedded one) showed.
    void rememberShown(QWidget* window);
    // Whether `key` was sent before `window`, one that takes only later keys, was shown.
    bool sentBeforeShown(const QWidget* window, const QKeyEvent* key);
    // Keeps the run of each key; true when the key belongs to a run that went down before the
    // window it is typed into was shown.
    bool heldFromBefore(QWindow* window, QKeyEvent* key);
    quint64 pressRun(QWindow* window, const QKeyEvent* key);
    bool shownDuring(const QWidget* window, quint64 key, quint64 run) const;
    // The rules for a key the focused control is about to get; true when one took it.
    bool applyRules(QWidget* control, QKeyEvent* key);
    bool pressFocusedButton(QWidget* focus, QKeyEvent* key);
    void openMenu(QAbstractItemView* grid);

    const WindowRegistry& m_windows;
    QHash<quint64, HeldKey> m_keys;  // by scan code, else by key code
    quint64 m_runs = 0;
    Press m_press;  // the press being delivered (its shortcut check comes first)
    QHash<const QWidget*, QHash<quint64, quint64>> m_runsAtShow;
    QHash<const QWidget*, quint32> m_shownAt;  // windows that take only later keys, by the keyboard's clock
    bool m_keyClockKnown = false;              // a key came stamped with the keyboard's clock
    bool m_openingMenu = false;
};
