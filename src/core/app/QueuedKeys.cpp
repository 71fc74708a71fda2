#include "core/app/QueuedKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <qpa/qwindowsysteminterface.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

namespace {

// A key as Qt names it: its key, the text it types, and whether it is the keypad's.
struct QtKey {
    int key = 0;
    QString text;
    bool keypad = false;
};

// The keys with no character of their own that the keyboard rules and the windows act on, by
// their X key symbols.
std::optional<int> namedKey(quint32 sym) {
    if (sym >= 0xffbe && sym < 0xffbe + 35)
        return Qt::Key_F1 + int(sym - 0xffbe);
    switch (sym) {
        case 0xff08:
            return Qt::Key_Backspace;
        case 0xff09:
            return Qt::Key_Tab;
        case 0xfe20:
            return Qt::Key_Backtab;
        case 0xff0d:
            return Qt::Key_Return;
        case 0xff13:
            return Qt::Key_Pause;
        case 0xff1b:
            return Qt::Key_Escape;
        case 0xffff:
            return Qt::Key_Delete;
        case 0xff50:
            return Qt::Key_Home;
        case 0xff51:
            return Qt::Key_Left;
        case 0xff52:
            return Qt::Key_Up;
        case 0xff53:
            return Qt::Key_Right;
        case 0xff54:
            return Qt::Key_Down;
        case 0xff55:
            return Qt::Key_PageUp;
        case 0xff56:
            return Qt::Key_PageDown;
        case 0xff57:
            return Qt::Key_End;
        case 0xff63:
            return Qt::Key_Insert;
        case 0xff67:
            return Qt::Key_Menu;
        case 0xff7f:
            return Qt::Key_NumLock;
        case 0xffe1:
        case 0xffe2:
            return Qt::Key_Shift;
        case 0xffe3:
        case 0xffe4:
            return Qt::Key_Control;
        case 0xffe5:
            return Qt::Key_CapsLock;
        case 0xffe7:
        case 0xffe8:
        case 0xffeb:
        case 0xffec:
            return Qt::Key_Meta;
        case 0xffe9:
        case 0xffea:
            return Qt::Key_Alt;
        case 0xfe03:
            return Qt::Key_AltGr;
        default:
            return std::nullopt;
    }
}

// Qt's key for an X key symbol; none for a symbol outside what a till's keyboard and scanner type.
std::optional<QtKey> qtKeyOf(quint32 sym) {
    // Latin-1 characters are their own symbols; a letter's key is its capital's.
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) {
        const int key = sym >= 'a' && sym <= 'z' ? int(sym) - 0x20 : int(sym);
        return QtKey{key, QString(QChar(char16_t(sym))), false};
    }
    // The keypad: its digits and signs, its Enter, and its keys without Num Lock.
    if (sym >= 0xffb0 && sym <= 0xffb9)
        return QtKey{Qt::Key_0 + int(sym - 0xffb0), QString(QChar(u'0' + char16_t(sym - 0xffb0))), true};
    if (sym >= 0xffaa && sym <= 0xffaf) {
        const char16_t sign = u"*+,-./"[sym - 0xffaa];
        return QtKey{int(sign), QString(QChar(sign)), true};
    }
    switch (sym) {
        case 0xff8d:
            return QtKey{Qt::Key_Enter, QStringLiteral("\r"), true};
        case 0xff95:
            return QtKey{Qt::Key_Home, {}, true};
        case 0xff96:
            return QtKey{Qt::Key_Left, {}, true};
        case 0xff97:
            return QtKey{Qt::Key_Up, {}, true};
        case 0xff98:
            return QtKey{Qt::Key_Right, {}, true};
        case 0xff99:
            return QtKey{Qt::Key_Down, {}, true};
        case 0xff9a:
            return QtKey{Qt::Key_PageUp, {}, true};
        case 0xff9b:
            return QtKey{Qt::Key_PageDown, {}, true};
        case 0xff9c:
            return QtKey{Qt::Key_End, {}, true};
        case 0xff9e:
            return QtKey{Qt::Key_Insert, {}, true};
        case 0xff9f:
            return QtKey{Qt::Key_Delete, {}, true};
        default:
            break;
    }
    const std::optional<int> key = namedKey(sym);
    if (!key)
        return std::nullopt;
    // The texts Qt gives these keys.
    switch (*key) {
        case Qt::Key_Return:
            return QtKey{*key, QStringLiteral("\r"), false};
        case Qt::Key_Tab:
            return QtKey{*key, QStringLiteral("\t"), false};
        case Qt::Key_Backspace:
            return QtKey{*key, QStringLiteral("\b"), false};
        case Qt::Key_Escape:
            return QtKey{*key, QStringLiteral("\x1b"), false};
        default:
            return QtKey{*key, {}, false};
    }
}

// The modifiers of an X key event's state, as X names them on a PC keyboard.
Qt::KeyboardModifiers modifiersOf(quint16 state) {
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1)
        modifiers |= Qt::AltModifier;
    if (state & XCB_MOD_MASK_4)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

// The window of the program that X names `id`.
QWindow* windowOf(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

}  // namespace

QueuedKeys::QueuedKeys(std::function<QWindow*(QWindow*)> boxOver) : m_boxOver(std::move(boxOver)) {
    if (QGuiApplication::platformName() == u"xcb") {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
}

QueuedKeys::~QueuedKeys() {
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool QueuedKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int kind = event->response_type & 0x7f;
    if (kind == XCB_MAPPING_NOTIFY) {
        m_keysyms.clear();
        return false;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Qt hands a key to the window that has the focus, else to the window X sent it to.
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : windowOf(key->event);
    QWindow* box = target ? m_boxOver(target) : nullptr;
    if (!box)
        return false;
    const quint32 sym = keysym(key->detail, key->state);
    const std::optional<QtKey> qtKey = qtKeyOf(sym);
    if (!qtKey)
        return false;
    Qt::KeyboardModifiers modifiers = modifiersOf(key->state);
    if (qtKey->keypad)
        modifiers |= Qt::KeypadModifier;
    QKeyEvent moved(kind == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease, qtKey->key, modifiers,
                    key->detail, sym, key->state, qtKey->text);
    moved.setTimestamp(key->time);
    QCoreApplication::sendEvent(box, &moved);
    return true;
}

void QueuedKeys::deliverWaiting() {
    QWindowSystemInterface::flushWindowSystemEvents();
}

quint32 QueuedKeys::keysym(quint8 keycode, quint16 state) {
    if (m_keysyms.isEmpty()) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return 0;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                     quint8(setup->max_keycode - setup->min_keycode + 1));
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&::free)> reply(
            xcb_get_keyboard_mapping_reply(connection, cookie, nullptr), &::free);
        if (!reply)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        m_keysyms = QList<quint32>(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
        m_perKeycode = reply->keysyms_per_keycode;
        m_minKeycode = setup->min_keycode;
    }
    const qsizetype at = qsizetype(keycode - m_minKeycode) * m_perKeycode;
    if (keycode < m_minKeycode || m_perKeycode < 1 || at + m_perKeycode > m_keysyms.size())
        return 0;
    const quint32 plain = m_keysyms.at(at);
    const quint32 shifted = m_perKeycode > 1 ? m_keysyms.at(at + 1) : 0;
    const bool shift = state & XCB_MOD_MASK_SHIFT;
    // Num Lock (the second modifier on a PC) makes the keypad's keys digits; Shift undoes it.
    if ((state & XCB_MOD_MASK_2) && shifted >= 0xff80 && shifted <= 0xffbd)
        return shift ? plain : shifted;
    // Caps Lock makes a letter a capital; Shift undoes it.
    if (plain >= 'a' && plain <= 'z')
        return shift != bool(state & XCB_MOD_MASK_LOCK) ? plain - 0x20 : plain;
    return shift && shifted ? shifted : plain;
}
