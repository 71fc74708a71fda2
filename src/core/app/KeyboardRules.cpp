#include "core/app/KeyboardRules.h"

#include "core/app/FocusChain.h"
#include "core/app/PendingScans.h"
#include "core/app/QueuedKeys.h"
#include "core/app/WindowRegistry.h"
#include "core/app/WindowSystemClock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The prompts' log (QT_LOGGING_RULES="shoppos.prompts.info=true"): when a box is on screen and
// takes keys, for programs that drive the till by keys.
Q_LOGGING_CATEGORY(Box_Log, "shoppos.prompts", QtWarningMsg)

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
const char* const Scans_When_Opened_By_A_Person = "takesScansWhenOpenedByAPerson";
const char* const Keeps_Scans_Out = "keepsScansOut";

// The keys every instance holds back now.
int Keys_Held_Back = 0;

// The OnlyAPerson guards alive.
int Only_A_Person = 0;

// When a control marked Keeps_Scans_Out keeps them out, for those that do only at times.
QHash<const QWidget*, std::function<bool()>>& Scans_Out_When() {
    static QHash<const QWidget*, std::function<bool()>> when;
    return when;
}

// `a` later than `b` on a clock 32 bits wide.
bool later(quint32 a, quint32 b) {
    return qint32(a - b) > 0;
}

// A modifier key by itself.
bool modifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

// A key a scanner may type: a character, Enter, a key without Ctrl, Alt or Meta; not a
// modifier key by itself.
bool scannerKey(const QKeyEvent* key) {
    return !modifierKey(key->key()) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key outside a scanner's: no character, nor Enter or Tab.
bool isFunctionKey(int key) {
    return key >= Qt::Key_Escape && !isEnter(key) && key != Qt::Key_Tab;
}

// A control that takes text (where Y and N are letters, not answers).
bool takesText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

QString leftOutText(const QStringList& scans) {
    return QStringLiteral("未录入的扫描：") + scans.join(u'、');
}

QString notRunText(const QStringList& keys) {
    return QStringLiteral("未执行的按键：") + keys.join(u'、');
}

// A key that runs a command: not a character, Enter or Tab, nor a modifier key by itself.
bool commandKey(const QKeyEvent* key) {
    return !modifierKey(key->key()) && (isFunctionKey(key->key()) || !scannerKey(key));
}

// A key as the keyboard names it ("End", "F7", "Ctrl+P").
QString keyName(const QKeyEvent* key) {
    return QKeySequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())))
        .toString(QKeySequence::PortableText);
}

// A button that Enter presses, as Space does (a check box or a radio button is an input).
bool isButton(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

}  // namespace

KeyboardRules::KeyboardRules(const WindowRegistry& windows) : m_windows(windows) {
    m_burstOver = new QTimer(this);
    m_burstOver->setSingleShot(true);
    m_burstOver->setInterval(Burst_Gap_Ms);
    connect(m_burstOver, &QTimer::timeout, this, [this] {
        // Key events the window system sent meanwhile come first: a timer due now runs only
        // once the events waiting have been handled.
        const quint64 seen = m_keyEvents;
        QTimer::singleShot(0, this, [this, seen] {
            if (seen != m_keyEvents)
                return;
            if (burstOpen()) {
                m_burstOver->start();
                return;
            }
            // The next key of the burst may have been sent in time and not read yet (a busy
            // program reads late): every event the window system has sent is read first, and what
            // reached the program's queue meanwhile is run too; a key among them decides instead.
            // Reading runs events: a verdict due meanwhile (a dialog opened by the mouse runs its
            // own loop inside it) is made from what has been read, so that no box's keys wait for
            // that dialog to close.
            if (m_readingSent) {
                releaseHeldBack();
                return;
            }
            const QPointer<KeyboardRules> self(this);
            m_readingSent = true;
            QGuiApplication::sync();
            QCoreApplication::processEvents();
            if (!self)
                return;
            m_readingSent = false;
            if (seen != m_keyEvents)
                return;
            if (burstOpen())
                m_burstOver->start();
            else
                releaseHeldBack();
        });
    });
    m_announce = new QTimer(this);
    m_announce->setInterval(50);
    connect(m_announce, &QTimer::timeout, this, [this] {
        if (m_refused.isEmpty()) {
            m_announce->stop();
        } else if (QThread::currentThread()->loopLevel() < m_announceOutside &&
                   !QApplication::activeModalWidget()) {
            m_announce->stop();
            emit scansRefused(std::exchange(m_refused, QStringList()));
        }
    });
    m_queuedKeys = std::make_unique<QueuedKeys>([this](QWindow* window) { return boxOver(window); });
    qApp->installEventFilter(this);
}

KeyboardRules::~KeyboardRules() {
    qApp->removeEventFilter(this);
    Keys_Held_Back -= int(m_heldBack.size());
}

KeyboardRules::OnlyAPerson::OnlyAPerson() {
    ++Only_A_Person;
}

KeyboardRules::OnlyAPerson::~OnlyAPerson() {
    --Only_A_Person;
}

void KeyboardRules::takeOnlyLaterKeys(QWidget* window, Scans scans) {
    window->setProperty(Later_Keys_Only, true);
    window->setProperty(Scans_When_Opened_By_A_Person, scans == Scans::WhenOpenedByAPerson);
}

void KeyboardRules::keepScansOut(QWidget* box, std::function<bool()> when) {
    box->setProperty(Keeps_Scans_Out, true);
    if (!when)
        return;
    if (!Scans_Out_When().contains(box))
        connect(box, &QObject::destroyed, qApp, [box] { Scans_Out_When().remove(box); });
    Scans_Out_When().insert(box, std::move(when));
}

bool KeyboardRules::keepsScansOut(const QWidget* box) {
    if (!box->property(Keeps_Scans_Out).toBool())
        return false;
    const auto when = Scans_Out_When().constFind(box);
    return when == Scans_Out_When().cend() || (*when)();
}

void KeyboardRules::routeScan(PendingScans* pending, const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    if (pending) {
        pending->append(text);
        return;
    }
    m_refused << text.trimmed();
}

int KeyboardRules::keysHeldBack() {
    return Keys_Held_Back;
}

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w->isWindow() || m_windows.windowOf(w) == w)) {
                rememberShown(w);
                // Its Show comes before Qt blocks the windows under a modal box.
                if (w->isWindow() && w->isModal() && m_boxes.contains(w))
                    readSentBefore(w);
            }
            return false;
        }
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
                forgetBox(w);
            return false;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched))
                exposed(window);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Delivered as a box is about to show: a click in the window it blocks goes nowhere,
            // as Qt drops it once the box shows.
            if (m_readingFor && event->spontaneous() && qobject_cast<QWindow*>(watched) &&
                watched != m_readingFor->windowHandle())
                return true;
            if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
                qobject_cast<QWindow*>(watched) && event->spontaneous()) {
                m_mouseLast = true;
                // A person at work: what they typed goes on before the click acts.
                releaseHeldBack();
            }
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A window system hands a key to the top-level QWindow first, then to the control.
            // A press held back, delivered now, passes as it comes.
            if (auto* window = qobject_cast<QWindow*>(watched))
                return event != m_replaying && heldFromBefore(window, static_cast<QKeyEvent*>(event));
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
            m_boxes.remove(window);
        });
    }
    QHash<quint64, quint64>& runs = m_runsAtShow[window];
    runs.clear();
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->run)
            runs.insert(it.key(), it->run);
    }
    if (!window->property(Later_Keys_Only).toBool())
        return;
    Box box;
    box.widget = window;
    box.scans = window->property(Scans_When_Opened_By_A_Person).toBool() && Only_A_Person == 0
                    ? Scans::WhenOpenedByAPerson
                    : Scans::Never;
    // Opened by the press being delivered now, by a person's key held back until its burst was
    // over, or by the mouse. A key no scanner types (a function key, a key with Ctrl or Alt) is
    // a person's, and so is a key with no other key close before it.
    const HeldKey opener = m_keys.value(m_press.key);
    if (m_replaying)
        box.openedByPerson = m_personsKey;
    else if (m_press.run && opener.run == m_press.run && opener.down && !m_mouseLast)
        box.openedByPerson = !m_press.scannerKey || m_press.burstKeys < 2 || !m_press.scannersPace;
    else
        box.openedByPerson = m_mouseLast;
    // The window under the box: the one that had the focus when it showed (a box over a box
    // hands on the list of the window under the first).
    const QWidget* under = QApplication::focusWidget();
    if (!under || under->window() == window)
        under = window->parentWidget();
    if (const Box* below = under ? boxOf(under->window()) : nullptr)
        box.pending = below->pending;
    else
        box.pending = under ? PendingScans::Of(under) : nullptr;
    m_boxes.insert(window, box);
    // Shown again on the screen it is on: exposed already.
    if (window->windowHandle() && window->windowHandle()->isExposed())
        exposed(window->windowHandle());
}

void KeyboardRules::readSentBefore(QWidget* box) {
    if (m_readingFor)
        return;
    const QPointer<KeyboardRules> self(this);
    m_readingFor = box;
    QueuedKeys::deliverWaiting();
    if (self)
        m_readingFor = nullptr;
}

QWindow* KeyboardRules::boxOver(QWindow* window) const {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return nullptr;
    for (const Box& box : m_boxes) {
        if (box.widget && box.widget->windowHandle() == modal)
            return modal;
    }
    return nullptr;
}

void KeyboardRules::forgetBox(const QWidget* window) {
    const auto it = m_boxes.find(window);
    if (it == m_boxes.end())
        return;
    // Keys typed into the box that are still held back go with it; their characters wait.
    const qsizetype before = m_heldBack.size();
    m_heldBack.removeIf([window, &it](const HeldBack& held) {
        if (held.window && held.window != window->windowHandle())
            return false;
        if (!held.text.isEmpty() && held.text.front().isPrint())
            it->scan += held.text;
        return true;
    });
    Keys_Held_Back -= int(before - m_heldBack.size());
    routeScan(it->pending, it->scan);
    m_boxes.erase(it);
    // A scan refused is told once the command that showed the box has ended.
    if (!m_refused.isEmpty())
        announceScan(QThread::currentThread()->loopLevel());
}

void KeyboardRules::announceScan(int outside) {
    m_announceOutside = m_announce->isActive() ? qMin(m_announceOutside, outside) : outside;
    m_announce->start();
}

// The box is on screen from now on, by the window system's clock.
void KeyboardRules::exposed(QWindow* window) {
    if (!window->isExposed())
        return;
    for (Box& box : m_boxes) {
        if (box.widget && box.widget->windowHandle() == window && !box.exposed) {
            box.exposed = true;
            box.visibleSince = WindowSystemClock::now();
            if (!box.visibleSince)
                qWarning("the window system does not tell its time: a box takes keys sent before it showed");
            qCInfo(Box_Log, "exposed|%s", qUtf8Printable(box.widget->windowTitle()));
        }
    }
}

KeyboardRules::Box* KeyboardRules::boxOf(const QWidget* window) {
    const auto it = m_boxes.find(window);
    return it == m_boxes.end() ? nullptr : &*it;
}

QWidget* KeyboardRules::guardOf(QWidget* receiver) {
    if (m_boxes.contains(receiver->window()))
        return receiver->window();
    for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (keepsScansOut(w))
            return w;
    }
    return nullptr;
}

bool KeyboardRules::sentBeforeVisible(Box& box, quint32 time) {
    if (!box.exposed && box.widget && box.widget->windowHandle() && box.widget->windowHandle()->isExposed())
        exposed(box.widget->windowHandle());
    if (!box.exposed)
        return true;
    // A key without a time stamp cannot tell.
    return time && box.visibleSince && later(*box.visibleSince, time);
}

void KeyboardRules::noteKeyTime(quint32 time) {
    if (!m_lastKeyAt || later(time, *m_lastKeyAt))
        m_lastKeyAt = time;
}

quint64 KeyboardRules::pressRun(QWindow* window, const QKeyEvent* key, bool* fresh) {
    const quint64 id = keyOf(key);
    *fresh = false;
    HeldKey& k = m_keys[id];
    // The press seen again (its shortcut check came first): the key is still down.
    if (m_press.run && m_press.key == id && m_press.time == key->timestamp() && k.down)
        return m_press.run;
    *fresh = true;
    const auto time = quint32(key->timestamp());
    // A repeat: marked as one, or a press that comes with the time of the key's release, of a key
    // down as long as the window system waits before it repeats one. Sooner, it is the key typed
    // again (a scanner's doubled character), whatever Qt marked.
    const bool repeat = k.run && (key->isAutoRepeat() || (!k.down && k.released && k.releasedAt == time)) &&
                        qint32(time - quint32(k.pressedAt)) >= Repeat_Delay_Ms;
    if (!repeat) {
        k.run = ++m_runs;
        k.window = window;
        k.pressedAt = time;
    }
    k.down = true;
    const bool scanner = scannerKey(key) && !isFunctionKey(key->key());
    k.typing = scannerKey(key);
    // Its burst: the keys before it, each close to the key event before; a held key's repeats
    // and the keys no scanner types end it. A scanner's Enter may come after a pause.
    const bool pausedEnter = scanner && isEnter(key->key()) && m_burst.keys >= Pause_Scan_Keys &&
                             m_burst.scannersPace(m_burst.last) && m_lastKeyAt &&
                             !later(time, *m_lastKeyAt + quint32(Enter_Pause_Ms));
    const bool close = m_lastKeyAt && !later(time, *m_lastKeyAt + quint32(Burst_Gap_Ms - 1));
    if ((!close && !pausedEnter) || repeat || (!scanner && scannerKey(key)) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        m_burst = Burst{};
    if (scanner && !repeat) {
        if (m_burst.keys == 0)
            m_burst.first = time;
        ++m_burst.keys;
        m_burst.last = time;
    }
    noteKeyTime(time);
    m_press = Press{id,
                    ulong(key->timestamp()),
                    k.run,
                    key->key(),
                    scanner,
                    repeat,
                    scanner ? m_burst.keys : 0,
                    pausedEnter || m_burst.scannersPace(m_burst.last),
                    Verdict::Pass};
    // A burst ends at its Enter: the key after it starts anew, however soon.
    if (scanner && isEnter(key->key()))
        m_burst = Burst{};
    return k.run;
}

bool KeyboardRules::shownDuring(const QWidget* window, quint64 key, quint64 run) const {
    const auto it = m_runsAtShow.constFind(window);
    return it != m_runsAtShow.cend() && it->value(key) == run;
}

bool KeyboardRules::heldFromBefore(QWindow* window, QKeyEvent* key) {
    const quint64 id = keyOf(key);
    quint64 run = 0;
    bool fresh = false;
    if (key->type() == QEvent::KeyRelease) {
        HeldKey& k = m_keys[id];
        k.down = false;
        k.released = true;
        k.releasedAt = key->timestamp();
        run = k.run;
        noteKeyTime(quint32(key->timestamp()));
    } else {
        run = pressRun(window, key, &fresh);
        if (key->type() == QEvent::KeyPress)
            m_mouseLast = false;
    }
    if (fresh || key->type() == QEvent::KeyRelease) {
        ++m_keyEvents;
        m_sinceKey.start();
        if (!m_heldBack.isEmpty())
            m_burstOver->start();
    }
    // Delivered as a box is about to show, for the window it is going to block: sent before the box.
    if (m_readingFor && window != m_readingFor->windowHandle()) {
        if (Box* box = boxOf(m_readingFor); box && key->type() == QEvent::KeyPress)
            leaveOutSentBefore(*box, key);
        key->accept();
        return true;
    }
    // Repeats, and the release, of a key that went down in another window (one now closed).
    if (run && m_keys.value(id).window != window) {
        key->accept();
        return true;
    }
    QWidget* receiver = receiverIn(window);
    const bool fromBefore = receiver && (shownDuring(m_windows.windowOf(receiver), id, run) ||
                                         shownDuring(receiver->window(), id, run));
    QWidget* guarded = receiver && !fromBefore ? guardOf(receiver) : nullptr;
    if (fresh) {
        m_press.verdict = verdictFor(guarded, receiver);
        // A key that goes on at once ends the burst of the keys held back: they go first.
        if (m_press.verdict == Verdict::Pass)
            releaseHeldBack();
    }
    if (guarded)
        return guard(guarded, window, key, id, run);
    if (!fromBefore)
        return false;
    if (!run || !receiver)
        return false;
    // Taken: no shortcut fires for it either.
    key->accept();
    return true;
}

KeyboardRules::Verdict KeyboardRules::verdictFor(const QWidget* guarded, const QWidget* receiver) const {
    if (!guarded || m_press.repeat || !m_press.scannerKey)
        return Verdict::Pass;
    const auto box = m_boxes.constFind(guarded);
    if (box != m_boxes.cend() && box->scans == Scans::WhenOpenedByAPerson && box->openedByPerson)
        return Verdict::Pass;
    const bool inBurst = m_press.burstKeys >= 2 && m_press.scannersPace;
    switch (m_press.code) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return inBurst && m_press.burstKeys >= Scan_Keys ? Verdict::Scan : Verdict::Pass;
        case Qt::Key_Space:
        case Qt::Key_Tab:
            return inBurst ? Verdict::Hold : Verdict::Pass;
        case Qt::Key_Y:
        case Qt::Key_N:
            return takesText(receiver) ? Verdict::Hold : Verdict::Pass;
        default:
            return Verdict::Hold;
    }
}

bool KeyboardRules::guard(QWidget* guarded, QWindow* window, QKeyEvent* key, quint64 id, quint64 run) {
    const auto time = quint32(key->timestamp());
    Box* box = boxOf(guarded);
    switch (key->type()) {
        case QEvent::ShortcutOverride:
            // A key held back runs no shortcut either; it arrives as a press.
            if ((box && sentBeforeVisible(*box, time)) || m_press.verdict != Verdict::Pass) {
                key->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            if (box && box->taken.contains(run))
                return false;  // a repeat of a person's key it took
            if (box && sentBeforeVisible(*box, time)) {
                leaveOutSentBefore(*box, key);
                key->accept();
                return true;
            }
            switch (m_press.verdict) {
                case Verdict::Pass:
                    if (box)
                        box->taken.insert(run);
                    return false;
                case Verdict::Hold:
                    holdBack(window, key, id, run);
                    break;
                case Verdict::Scan:
                    leaveOutScan(guarded);
                    break;
            }
            key->accept();
            return true;
        case QEvent::KeyRelease: {
            // The release of a press held back goes on after it.
            const auto held = std::find_if(m_heldBack.begin(), m_heldBack.end(), [id](const HeldBack& press) {
                return press.id == id && !press.releasedAt;
            });
            if (held == m_heldBack.end())
                return false;
            held->releasedAt = time;
            key->accept();
            return true;
        }
        default:
            return false;
    }
}

void KeyboardRules::holdBack(QWindow* window, const QKeyEvent* key, quint64 id, quint64 run) {
    m_heldBack << HeldBack{window,
                           id,
                           run,
                           key->key(),
                           key->modifiers(),
                           key->nativeScanCode(),
                           key->nativeVirtualKey(),
                           key->nativeModifiers(),
                           key->text(),
                           key->isAutoRepeat(),
                           quint32(key->timestamp()),
                           std::nullopt};
    ++Keys_Held_Back;
    m_burstOver->start();
}

bool KeyboardRules::burstOpen() const {
    const qint64 quiet = m_sinceKey.isValid() ? m_sinceKey.elapsed() : Repeat_Delay_Ms;
    if (quiet < Enter_Pause_Ms && m_burst.keys >= Pause_Scan_Keys && m_burst.scannersPace(m_burst.last))
        return true;
    // A key that stays down longer than the repeat delay repeats: with no key event since, its
    // release went elsewhere.
    if (quiet >= Repeat_Delay_Ms)
        return false;
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [](const HeldKey& k) { return k.down && k.typing; });
}

void KeyboardRules::releaseHeldBack() {
    // Characters that came at a scanner's pace are a scan's whose Enter has not come: where
    // nothing takes text they are kept as a scan is. A person's are refused there, with a beep.
    QList<quint32> times;
    for (const HeldBack& press : std::as_const(m_heldBack)) {
        if (!press.text.isEmpty() && press.text.front().isPrint())
            times << press.time;
    }
    const bool scanners = times.size() >= Scan_Keys && qint64(qint32(times.last() - times.first())) <
                                                           qint64(Scan_Pace_Ms) * (times.size() - 1);
    bool beeped = false;
    QString orphan;  // a scan's characters whose window is gone
    while (!m_heldBack.isEmpty()) {
        const HeldBack press = m_heldBack.takeFirst();
        --Keys_Held_Back;
        Box* box = nullptr;
        for (Box& b : m_boxes) {
            if (b.widget && press.window && b.widget->windowHandle() == press.window)
                box = &b;
        }
        const bool character = !press.text.isEmpty() && press.text.front().isPrint();
        QWidget* receiver = press.window ? receiverIn(press.window) : nullptr;
        if (character && (!press.window || (box && !(receiver && takesText(receiver))))) {
            if (scanners && box) {
                box->scan += press.text;
                tellLeftOut(*box);
            } else if (scanners) {
                orphan += press.text;
            } else if (!std::exchange(beeped, true)) {
                QApplication::beep();
            }
            continue;
        }
        if (box)
            box->taken.insert(press.run);
        deliver(press.window, press, true);
        if (press.releasedAt && press.window)
            deliver(press.window, press, true, QEvent::KeyRelease);
    }
    // Named once the command under way has ended.
    if (!orphan.isEmpty()) {
        m_refused << orphan;
        announceScan(QThread::currentThread()->loopLevel());
    }
}

void KeyboardRules::deliver(QWindow* window, const HeldBack& press, bool persons, QEvent::Type type) {
    QKeyEvent event(type, press.key, press.modifiers, press.scanCode, press.virtualKey, press.nativeModifiers,
                    press.text, press.autoRepeat);
    event.setTimestamp(type == QEvent::KeyRelease ? *press.releasedAt : press.time);
    const QEvent* outer = std::exchange(m_replaying, &event);
    const bool outerPersons = std::exchange(m_personsKey, persons);
    QCoreApplication::sendEvent(window, &event);
    m_replaying = outer;
    m_personsKey = outerPersons;
}

// A key sent before the box was on screen: a scanner's text is kept, a whole scan at each Enter; a
// command's key is named, not run.
void KeyboardRules::leaveOutSentBefore(Box& box, const QKeyEvent* key) {
    if (!scannerKey(key) || isFunctionKey(key->key())) {
        if (commandKey(key) && !m_press.repeat) {
            box.keysNotRun << keyName(key);
            tellLeftOut(box);
        }
        return;
    }
    if (!isEnter(key->key()))
        box.scan += key->text();
    else if (!box.scan.isEmpty())
        leaveOutScan(box.widget);
}

void KeyboardRules::leaveOutScan(QWidget* guarded) {
    Box* box = boxOf(guarded);
    QString text = box ? std::exchange(box->scan, QString()) : QString();
    for (const HeldBack& press : std::as_const(m_heldBack))
        text += press.text;
    Keys_Held_Back -= int(m_heldBack.size());
    m_heldBack.clear();
    if (text.isEmpty())
        return;
    if (!box) {
        // A number box: the scan is told beside it and joins the list of the window it is in.
        QToolTip::showText(guarded->mapToGlobal(QPoint(0, guarded->height())), leftOutText({text}), guarded);
        routeScan(PendingScans::Of(guarded), text);
        if (!m_refused.isEmpty()) {
            // Typed into a dialog: once the dialog's event loop is gone; else once this key is done.
            const int level = QThread::currentThread()->loopLevel();
            announceScan(QApplication::activeModalWidget() ? level : level + 1);
        }
        return;
    }
    routeScan(box->pending, text);
    box->leftOut << text;
    tellLeftOut(*box);
}

void KeyboardRules::tellLeftOut(Box& box) {
    QStringList told = box.leftOut;
    if (!box.scan.isEmpty())
        told << box.scan;
    QStringList lines;
    if (!told.isEmpty())
        lines << leftOutText(told);
    if (!box.keysNotRun.isEmpty())
        lines << notRunText(box.keysNotRun);
    const QString text = lines.join(u'\n');
    if (auto* message = qobject_cast<QMessageBox*>(box.widget)) {
        message->setInformativeText(text);
    } else if (auto* input = qobject_cast<QInputDialog*>(box.widget)) {
        if (!box.label)
            box.label = input->labelText();
        input->setLabelText(*box.label + u'\n' + text);
    }
    if (box.widget) {
        qCInfo(Box_Log, "told|%s|%s", qUtf8Printable(box.widget->windowTitle()),
               qUtf8Printable(QString(text).replace(u'\n', QStringLiteral("\\n"))));
    }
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
