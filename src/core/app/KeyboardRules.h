#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class PendingScans;
class QTimer;
class QWidget;
class QueuedKeys;
class WindowRegistry;

// The keyboard as every window of the program sees it, in one filter on the application.
//
// A key held down never acts in a window shown while it was down: a window's keys act only on
// a press that began after the window was shown, or after the key was released. Nor does it
// act in another window than the one it went down in: a dialog that its press closed hands
// the keyboard to the window under it, which gets none of its repeats. The window
// system repeats a held key, and X reports most repeats as a new release and press, unmarked,
// that carry one time stamp: that shared time, not when the program gets to the events, tells
// a repeat from a new press, once the key has been down as long as the window system waits
// before it repeats a key (a scanner's doubled character, "00", may come with its release's
// stamp too, but a few ms after the press before).
//
// A window marked with takeOnlyLaterKeys (a message box, a question, an input box) takes no
// key sent before it was on screen: a scanner's burst or keys typed while the program was busy
// (the window system hands them to the window that has the focus once they are read) neither
// answer it nor close it before the cashier has seen it. The time stamp of a key event says when
// it was sent, by the window system's clock (WindowSystemClock): the box's time is that clock
// read when the box is exposed, a moment after it was shown. Qt hands no key to a window that a
// modal box blocks: so the keys the window system sent meanwhile for the window under a box are
// read as the box is about to show, before it blocks that window, and those read only after it
// (on X) are handed to the box (QueuedKeys); either way the box judges them by their stamps. A
// command's key sent before the box showed (End, an F-key, Esc) is not run, and the box names it.
//
// Nor does such a window take a scanner's keys, and neither does a number box marked with
// keepScansOut (a price, an amount, a rate, a count, points). A scanner types a burst: several
// keys a few ms apart, ending in Enter. A key pressed within Burst_Gap_Ms of the key event before
// it (a press or a release) belongs to that burst, however long either is held; a key with no
// other key close before it is a person's, however short its hold. A burst stays open while one
// of its keys is down, and ends at its Enter: the next key starts anew. A burst is a scan when it
// ends in Enter after Scan_Keys keys or more, at a scanner's pace, or after Pause_Scan_Keys
// characters at a scanner's pace and a pause of at most Enter_Pause_Ms: none of its keys reach the
// box, and its text joins the pending scans (PendingScans) of the window it was scanned in, told in
// the box: for a number box the window the box is in, for a box the window under it. A window
// that keeps no such list refuses the scan with a message that names it. A character waits until
// its burst is over, then goes on in the order typed: at the next key that shows it a person's,
// or once no key follows it closely; a person's character that a message or a question would not
// take is refused with a beep. Enter, Space and Tab with no key close before them go on at once; Esc and the
// function keys are never a scanner's, nor are Y and N in a box that takes no text (the answers
// of a question). An input box that a person's key (or the mouse) opened takes a scan as well,
// unless it asks what only a person may answer.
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
    Q_OBJECT
public:
    explicit KeyboardRules(const WindowRegistry& windows);
    ~KeyboardRules() override;

    // A person holds a key this long or longer, a barcode scanner shorter (the item and member
    // lists of the sales window open only for a person's key).
    static constexpr int Typed_Key_Ms = 35;
    // A key pressed this soon after the key event before it belongs to the same burst.
    static constexpr int Burst_Gap_Ms = 40;
    // A burst of this many keys or more, Enter included, that goes at most Scan_Pace_Ms from one
    // key to the next on average and ends in Enter, is a scan. A person's keys, even those of a
    // fast typist that roll into each other, are farther apart from press to press.
    static constexpr int Scan_Keys = 3;
    static constexpr int Scan_Pace_Ms = 30;
    // A scanner may pause before its Enter (its suffix): an Enter this soon after the last key of
    // Pause_Scan_Keys characters or more at a scanner's pace still ends their scan. No person types
    // that many keys that fast, nor answers a scan in that time.
    static constexpr int Enter_Pause_Ms = 200;
    static constexpr int Pause_Scan_Keys = 4;
    // A key held down repeats only after this long. X waits 660 ms by default, and desktops let it
    // be set down to about 200 ms; Qt does not tell the delay. A scanner holds a key a few ms.
    static constexpr int Repeat_Delay_Ms = 200;

    enum class Scans { Never, WhenOpenedByAPerson };
    // While one lives, the boxes shown take only a person's keys, whoever opened them (what a
    // new station asks before its first sale: the shop's name, the till number).
    class OnlyAPerson {
    public:
        OnlyAPerson();
        ~OnlyAPerson();
        OnlyAPerson(const OnlyAPerson&) = delete;
        OnlyAPerson& operator=(const OnlyAPerson&) = delete;
    };
    // `window` takes only a person's keys sent after it was on screen; with
    // Scans::WhenOpenedByAPerson a scanner's keys too when a person's key or the mouse opened it
    // and no OnlyAPerson lives.
    static void takeOnlyLaterKeys(QWidget* window, Scans scans = Scans::Never);
    // `box` (a number box, or a control holding one) takes only a person's keys: a scan typed
    // into it is left out, shown beside it, and joins the pending scans of the window it is in.
    // With `when`, only while it answers true (a grid while its current cell holds a number).
    static void keepScansOut(QWidget* box, std::function<bool()> when = {});
    static bool keepsScansOut(const QWidget* box);
    // The keys held back now until their burst is over, by every instance (tests wait for 0).
    static int keysHeldBack();

signals:
    // Scans left out of a window that keeps no list of pending scans, told once the command
    // under way has ended and no dialog is up.
    void scansRefused(const QStringList& codes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        quint64 run = 0;           // the press and its repeats, numbered in the order they began
        QPointer<QWindow> window;  // the top-level window the run's first press went to
        bool down = false;
        bool released = false;
        bool typing = false;  // a key a scanner may type, not a modifier
        ulong pressedAt = 0;  // the run's first press
        ulong releasedAt = 0;
    };
    // What a guarded window does with a press: takes it now, holds it back until its burst is
    // over, or leaves out the scan it ends.
    enum class Verdict { Pass, Hold, Scan };
    struct Press {
        quint64 key = 0;
        ulong time = 0;
        quint64 run = 0;
        int code = 0;             // Qt's key
        bool scannerKey = false;  // a key a scanner may type (a character, Enter)
        bool repeat = false;      // the window system's repeat of a held key
        int burstKeys = 0;        // the scanner's keys of its burst so far, itself included
        bool scannersPace = false;
        Verdict verdict = Verdict::Pass;
    };
    // The keys pressed each within Burst_Gap_Ms of the key event before.
    struct Burst {
        int keys = 0;  // keys a scanner may type
        quint32 first = 0;
        quint32 last = 0;
        // Its keys so far come at a scanner's pace: `more` keys later, at most Scan_Pace_Ms apart
        // on average.
        bool scannersPace(quint32 at, int more = 0) const {
            const int n = keys + more;
            return n >= 2 && qint64(qint32(at - first)) < qint64(Scan_Pace_Ms) * (n - 1);
        }
    };

    // A key press held back until its burst is over.
    struct HeldBack {
        QPointer<QWindow> window;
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
        std::optional<quint32> releasedAt;  // its release, held back with it
    };
    // A window that takes only later keys, while it is shown.
    struct Box {
        QPointer<QWidget> widget;
        Scans scans = Scans::Never;
        bool exposed = false;
        std::optional<quint32> visibleSince;  // by the window system's clock
        bool openedByPerson = false;
        QSet<quint64> taken;             // runs of keys it took: their repeats go straight on
        QString scan;                    // the scanner's keys left out since its last Enter
        QStringList leftOut;             // the scans left out, for its text
        QStringList keysNotRun;          // the commands' keys sent before it showed, for its text
        std::optional<QString> label;    // an input box's own prompt
        QPointer<PendingScans> pending;  // the list of the window under it
    };

    // The key runs under way when `window` (a top-level window or an embedded one) showed.
    void rememberShown(QWidget* window);
    // Delivers the window system's events that wait in Qt, as the modal `box` is about to show:
    // the keys among them, typed before it showed, are judged as the box's.
    void readSentBefore(QWidget* box);
    // The window of the box that blocks `window` now, or null.
    QWindow* boxOver(QWindow* window) const;
    void forgetBox(const QWidget* window);
    void exposed(QWindow* window);
    Box* boxOf(const QWidget* window);
    // The box, or the number box, that `receiver` (the control a key goes to) belongs to; null
    // when it takes every key.
    QWidget* guardOf(QWidget* receiver);
    // The guard of a box or a number box for a key typed into it; true when the key is held
    // back or left out.
    bool guard(QWidget* guarded, QWindow* window, QKeyEvent* key, quint64 id, quint64 run);
    Verdict verdictFor(const QWidget* guarded, const QWidget* receiver) const;
    bool sentBeforeVisible(Box& box, quint32 time);
    void holdBack(QWindow* window, const QKeyEvent* key, quint64 id, quint64 run);
    // The burst of the keys held back may go on: one of its keys is down, or a scanner's
    // characters may get their Enter yet.
    bool burstOpen() const;
    // The keys held back go on as a person's, in the order typed; in a box that takes no text a
    // person's characters are refused, a scan's kept as its scan.
    void releaseHeldBack();
    // A scan left out joins the list of the window it was scanned in, or is refused when that
    // window keeps none.
    void routeScan(PendingScans* pending, const QString& text);
    // Tells in `box` the scans it left out, and the keys it did not take so far.
    void tellLeftOut(Box& box);
    void deliver(QWindow* window, const HeldBack& press, bool persons, QEvent::Type type = QEvent::KeyPress);
    // A key of a scan sent before `box` was on screen.
    void leaveOutSentBefore(Box& box, const QKeyEvent* key);
    // The scan that ends now, with the keys held back, is left out of `guarded`.
    void leaveOutScan(QWidget* guarded);
    void noteKeyTime(quint32 time);
    // Tells scansRefused once the event loops from `outside` on are gone and no dialog is up.
    void announceScan(int outside);
    // Keeps the run of each key; true when the key belongs to a run that went down before the
    // window it is typed into was shown.
    bool heldFromBefore(QWindow* window, QKeyEvent* key);
    quint64 pressRun(QWindow* window, const QKeyEvent* key, bool* fresh);
    bool shownDuring(const QWidget* window, quint64 key, quint64 run) const;
    // The rules for a key the focused control is about to get; true when one took it.
    bool applyRules(QWidget* control, QKeyEvent* key);
    bool pressFocusedButton(QWidget* focus, QKeyEvent* key);
    void openMenu(QAbstractItemView* grid);

    const WindowRegistry& m_windows;
    QHash<quint64, HeldKey> m_keys;  // by scan code, else by key code
    quint64 m_runs = 0;
    Press m_press;  // the press being delivered (its shortcut check comes first)
    Burst m_burst;
    std::optional<quint32> m_lastKeyAt;  // the latest key event's time stamp
    quint64 m_keyEvents = 0;             // key events seen
    QElapsedTimer m_sinceKey;            // since the latest key event, by this computer's clock
    QList<HeldBack> m_heldBack;
    QTimer* m_burstOver = nullptr;  // no key close after the last: the keys held back go on
    bool m_readingSent = false;     // reading the events the window system has sent, before a verdict
    QTimer* m_announce = nullptr;   // a scan refused waits to be told
    int m_announceOutside = 0;
    QHash<const QWidget*, QHash<quint64, quint64>> m_runsAtShow;
    QHash<const QWidget*, Box> m_boxes;   // shown windows that take only later keys
    const QEvent* m_replaying = nullptr;  // a held press being delivered now
    bool m_personsKey = false;            // ... and it is a person's
    bool m_mouseLast = false;             // the last input was the mouse's, not a key's
    QStringList m_refused;                // scans left out of a window without a list, not yet told
    bool m_openingMenu = false;

    QPointer<QWidget> m_readingFor;  // the box about to show, while the events waiting are delivered
    std::unique_ptr<QueuedKeys> m_queuedKeys;
};
