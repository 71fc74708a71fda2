#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QtGlobal>

#include <functional>

class QWindow;

// Keys the window system sent to a window that a modal box blocks by the time the program reads
// them: keys typed while the program was busy and a box then showed, and the first keys typed
// while a box appears (X hands the keys to the window that had the focus until the window
// manager gives the box the focus). Qt drops a key for a blocked window before any filter of the
// program sees it. On X this filter reads such a key first, as the X server sent it, and hands it
// to the box instead, with the X server's time stamp: the keyboard rules then judge it with the
// box's other keys, by the time it was typed. Elsewhere it does nothing.
class QueuedKeys : public QAbstractNativeEventFilter {
public:
    // `boxOver(window)`: the box's window that blocks `window` now, or null.
    explicit QueuedKeys(std::function<QWindow*(QWindow*)> boxOver);
    ~QueuedKeys() override;
    QueuedKeys(const QueuedKeys&) = delete;
    QueuedKeys& operator=(const QueuedKeys&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Delivers the events the window system has handed Qt and Qt has not delivered yet, and only
    // those: no timer nor posted event runs meanwhile. As a box is about to show, the keys among
    // them still reach the window it is going to block.
    static void deliverWaiting();

private:
    // The X server's symbol of the key with `keycode` under the modifiers of `state`; 0 for none.
    quint32 keysym(quint8 keycode, quint16 state);

    std::function<QWindow*(QWindow*)> m_boxOver;
    bool m_installed = false;
    // The X server's keyboard mapping: the symbols of each key code from m_minKeycode on.
    QList<quint32> m_keysyms;
    int m_perKeycode = 0;
    int m_minKeycode = 0;
};
