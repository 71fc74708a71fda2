#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <optional>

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
// A window marked with takeOnlyLaterKeys (a message box, a question, an input box) takes no
// key sent before it was on screen: a scanner's burst or keys typed while the program was busy
// (the window system hands them to the window that has the focus once they are read) neither
// answer it nor close it before the cashier has seen it. The time stamp of a key event says when
// it was sent, by the window system's clock (WindowSystemClock): the box's time is that clock
// read when the box is exposed, a moment after it was shown. Nor does it take a scanner's keys,
// held shorter than Typed_Key_Ms: each key reaches such a window once its hold tells a
// person's key, at its release or at the next key after Typed_Key_Ms, in the order pressed. An
// input box that a person's key (or the mouse) opened takes a scanner's keys as well: a scan
// may be its answer. The text of a scan a box did not take is kept for the window under it
// (takeScanNotTaken), and a message box tells it.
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

    // A person holds a key this long or longer, a barcode scanner shorter.
    static constexpr int Typed_Key_Ms = 35;

    enum class Scans { Never, WhenOpenedByAPerson };
    // `window` takes only a person's keys sent after it was on screen; with
    // Scans::WhenOpenedByAPerson a scanner's keys too when a person's key or the mouse opened it.
    static void takeOnlyLaterKeys(QWidget* window, Scans scans = Scans::Never);
    // The text of the last scan that such a window did not take, once; empty when none was
    // left out or a key has been typed into another window since.
    QString takeScanNotTaken();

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
        bool scannerKey = false;  // a key a scanner may type (a character, Enter)
    };

    // A key press a window that takes only later keys holds back until its hold is known.
    struct HeldBack {
        quint64 id = 0;
        quint64 run = 0;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
        QString text;
        bool autoRepeat = false;
        quint32 time = 0;
    };
    // A window that takes only later keys, while it is shown.
    struct Box {
        QPointer<QWidget> widget;
        Scans scans = Scans::Never;
        bool exposed = false;
        std::optional<quint32> visibleSince;  // by the window system's clock
        quint64 openerId = 0;                 // the key whose press showed it, if one did
        quint64 openerRun = 0;
        ulong openerTime = 0;
        bool openedByPerson = false;
        QList<HeldBack> held;
        QSet<quint64> taken;  // runs of keys it took: their repeats go straight on
        QString scan;         // the scanner's keys left out since its last Enter
        QStringList leftOut;  // the scans left out, for its text
    };

    // The key runs under way when `window` (a top-level window or an embedded one) showed.
    void rememberShown(QWidget* window);
    void forgetBox(const QWidget* window);
    void exposed(QWindow* window);
    Box* boxOf(const QWidget* window);
    // The guard of a box for a key typed into it; true when the key is held back or left out.
    bool guardBox(const QWidget* boxWidget, QWindow* window, QKeyEvent* key, quint64 id, quint64 run);
    // The held presses that the time `now` shows held long enough go on, or are left out when
    // they were sent before the box was on screen.
    void settle(const QWidget* boxWidget, QWindow* window, quint32 now);
    bool sentBeforeVisible(Box& box, quint32 time);
    void deliver(QWindow* window, const HeldBack& press, bool persons);
    void leaveOutScan(Box& box, const HeldBack& press);
    void judgeOpener(quint64 id, quint64 run, ulong releasedAt);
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
    QHash<const QWidget*, Box> m_boxes;   // shown windows that take only later keys
    const QEvent* m_replaying = nullptr;  // a held press being delivered now
    bool m_personsKey = false;            // ... and it is a person's
    bool m_mouseLast = false;             // the last input was the mouse's, not a key's
    QString m_scanNotTaken;
    bool m_openingMenu = false;
};
