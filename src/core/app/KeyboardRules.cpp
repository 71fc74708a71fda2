#include "core/app/KeyboardRules.h"

#include "core/app/FocusChain.h"
#include "core/app/WindowRegistry.h"
#include "core/app/WindowSystemClock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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
const char* const Scans_When_Opened_By_A_Person = "takesScansWhenOpenedByAPerson";

// A key a scanner may type: a character, Enter, a key without Ctrl, Alt or Meta; not a
// modifier key by itself.
bool scannerKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return false;
        default:
            return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key outside a scanner's: no character, nor Enter or Tab.
bool isFunctionKey(int key) {
    return key >= Qt::Key_Escape && !isEnter(key) && key != Qt::Key_Tab;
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

void KeyboardRules::takeOnlyLaterKeys(QWidget* window, Scans scans) {
    window->setProperty(Later_Keys_Only, true);
    window->setProperty(Scans_When_Opened_By_A_Person, scans == Scans::WhenOpenedByAPerson);
}

QString KeyboardRules::takeScanNotTaken() {
    return std::exchange(m_scanNotTaken, QString());
}

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w->isWindow() || m_windows.windowOf(w) == w))
                rememberShown(w);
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
            if (qobject_cast<QWindow*>(watched) && event->spontaneous())
                m_mouseLast = true;
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A window system hands a key to the top-level QWindow first, then to the control.
            // A press a box held back, delivered now, passes as it comes.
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
    box.scans =
        window->property(Scans_When_Opened_By_A_Person).toBool() ? Scans::WhenOpenedByAPerson : Scans::Never;
    // Opened by the press being delivered now (until its release tells whose it was), by a
    // person's key held back by another box, or by the mouse.
    const HeldKey opener = m_keys.value(m_press.key);
    if (m_replaying) {
        box.openedByPerson = m_personsKey;
    } else if (m_press.run && opener.run == m_press.run && opener.down && !m_mouseLast) {
        // A key no scanner types (a function key, a key with Ctrl or Alt) is a person's; for
        // another, its release tells, when it comes to a window of the program (a release
        // sent to the window under the box before the box had the keyboard is lost).
        box.openedByPerson = !m_press.scannerKey;
        box.openerId = m_press.scannerKey ? m_press.key : 0;
        box.openerRun = m_press.run;
        box.openerTime = m_press.time;
    } else {
        box.openedByPerson = m_mouseLast;
    }
    m_boxes.insert(window, box);
    // Shown again on the screen it is on: exposed already.
    if (window->windowHandle() && window->windowHandle()->isExposed())
        exposed(window->windowHandle());
}

void KeyboardRules::forgetBox(const QWidget* window) {
    const auto it = m_boxes.find(window);
    if (it == m_boxes.end())
        return;
    if (!it->scan.isEmpty())
        m_scanNotTaken = it->scan;
    m_boxes.erase(it);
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
        }
    }
}

KeyboardRules::Box* KeyboardRules::boxOf(const QWidget* window) {
    const auto it = m_boxes.find(window);
    return it == m_boxes.end() ? nullptr : &*it;
}

bool KeyboardRules::sentBeforeVisible(Box& box, quint32 time) {
    if (!box.exposed && box.widget && box.widget->windowHandle() && box.widget->windowHandle()->isExposed())
        exposed(box.widget->windowHandle());
    if (!box.exposed)
        return true;
    // A key without a time stamp cannot tell.
    return time && box.visibleSince && qint32(*box.visibleSince - time) > 0;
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
    m_press = Press{id, ulong(key->timestamp()), k.run, scannerKey(key) && !isFunctionKey(key->key())};
    return k.run;
}

bool KeyboardRules::shownDuring(const QWidget* window, quint64 key, quint64 run) const {
    const auto it = m_runsAtShow.constFind(window);
    return it != m_runsAtShow.cend() && it->value(key) == run;
}

// The press that showed a box was a person's when it was held long enough.
void KeyboardRules::judgeOpener(quint64 id, quint64 run, ulong releasedAt) {
    for (Box& box : m_boxes) {
        if (box.openerId == id && box.openerRun == run) {
            box.openedByPerson = qint32(quint32(releasedAt) - quint32(box.openerTime)) >= Typed_Key_Ms;
            box.openerId = 0;
        }
    }
}

bool KeyboardRules::heldFromBefore(QWindow* window, QKeyEvent* key) {
    const quint64 id = keyOf(key);
    quint64 run = 0;
    if (key->type() == QEvent::KeyRelease) {
        HeldKey& k = m_keys[id];
        k.down = false;
        k.released = true;
        k.releasedAt = key->timestamp();
        run = k.run;
        judgeOpener(id, run, k.releasedAt);
    } else {
        run = pressRun(window, key);
        if (key->type() == QEvent::KeyPress)
            m_mouseLast = false;
    }
    // Repeats, and the release, of a key that went down in another window (one now closed).
    if (run && m_keys.value(id).window != window) {
        key->accept();
        return true;
    }
    QWidget* receiver = receiverIn(window);
    if (receiver && !shownDuring(m_windows.windowOf(receiver), id, run) &&
        !shownDuring(receiver->window(), id, run)) {
        if (m_boxes.contains(receiver->window()))
            return guardBox(receiver->window(), window, key, id, run);
        // A key typed elsewhere: the cashier has gone on, a scan left out is no longer waiting.
        if (key->type() == QEvent::KeyPress && scannerKey(key))
            m_scanNotTaken.clear();
        return false;
    }
    if (!run || !receiver)
        return false;
    // Taken: no shortcut fires for it either.
    key->accept();
    return true;
}

bool KeyboardRules::guardBox(const QWidget* boxWidget, QWindow* window, QKeyEvent* key, quint64 id,
                             quint64 run) {
    const auto time = quint32(key->timestamp());
    settle(boxWidget, window, time);
    Box* box = boxOf(boxWidget);
    if (!box)
        return false;
    const bool scanner = scannerKey(key);
    switch (key->type()) {
        case QEvent::ShortcutOverride:
            // A key held back runs no shortcut either; it arrives as a press.
            if (!scanner && !sentBeforeVisible(*box, time))
                return false;
            key->accept();
            return true;
        case QEvent::KeyPress:
            if (box->taken.contains(run))
                return false;  // a repeat of a person's key it took
            if (!scanner) {
                if (!sentBeforeVisible(*box, time))
                    return false;
                key->accept();
                return true;
            }
            box->held << HeldBack{id,
                                  run,
                                  key->key(),
                                  key->modifiers(),
                                  key->nativeScanCode(),
                                  key->nativeVirtualKey(),
                                  key->nativeModifiers(),
                                  key->text(),
                                  key->isAutoRepeat(),
                                  time};
            key->accept();
            return true;
        case QEvent::KeyRelease: {
            const auto press = std::find_if(box->held.cbegin(), box->held.cend(),
                                            [id](const HeldBack& held) { return held.id == id; });
            if (press == box->held.cend())
                return false;
            // Held shorter than a person holds a key: a scanner's.
            const HeldBack scanned = *press;
            box->held.erase(press);
            if (box->scans == Scans::WhenOpenedByAPerson && box->openedByPerson &&
                !sentBeforeVisible(*box, scanned.time)) {
                box->taken.insert(scanned.run);
                deliver(window, scanned, false);
                return false;
            }
            leaveOutScan(*box, scanned);
            key->accept();
            return true;
        }
        default:
            return false;
    }
}

void KeyboardRules::settle(const QWidget* boxWidget, QWindow* window, quint32 now) {
    while (Box* box = boxOf(boxWidget)) {
        if (box->held.isEmpty() || qint32(now - box->held.constFirst().time) < Typed_Key_Ms)
            return;
        const HeldBack press = box->held.takeFirst();
        if (sentBeforeVisible(*box, press.time))
            continue;
        box->taken.insert(press.run);
        deliver(window, press, true);
    }
}

void KeyboardRules::deliver(QWindow* window, const HeldBack& press, bool persons) {
    QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, press.scanCode, press.virtualKey,
                    press.nativeModifiers, press.text, press.autoRepeat);
    event.setTimestamp(press.time);
    const QEvent* outer = std::exchange(m_replaying, &event);
    const bool outerPersons = std::exchange(m_personsKey, persons);
    QCoreApplication::sendEvent(window, &event);
    m_replaying = outer;
    m_personsKey = outerPersons;
}

// A scanner's key the box does not take: its text is kept, a whole scan at each Enter.
void KeyboardRules::leaveOutScan(Box& box, const HeldBack& press) {
    if (!isEnter(press.key)) {
        box.scan += press.text;
        return;
    }
    if (box.scan.isEmpty())
        return;
    m_scanNotTaken = std::exchange(box.scan, QString());
    box.leftOut << m_scanNotTaken;
    if (auto* message = qobject_cast<QMessageBox*>(box.widget.data()))
        message->setInformativeText(QStringLiteral("未录入的扫描：") + box.leftOut.join(u'、'));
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
