#pragma once

#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// A window's key preview through an application-wide event filter: the window sees each key
// press once, in the control it was typed into, before that control does. Qt passes a key
// press that a control ignores on to its parents, and the filter sees it again for each; a
// command that shows a modal dialog moves the focus meanwhile, so "is this the focused
// control" cannot tell the first delivery from the later ones. The preview remembers the
// press it saw until the key is released or another key is pressed.
//
// A key held down from before a window showed never reaches it (KeyboardRules), so a held
// key never confirms what its first press opened.
class KeyPreview {
public:
    // `handle` gets the press and the control it was typed into (the focused control of
    // `scope`, or of the control's window when no scope is given; the window itself when none
    // has the focus); true consumes the key.
    using Handler = std::function<bool(QKeyEvent* event, QWidget* control)>;

    // Call from the event filter with every event; returns what the filter returns.
    bool filter(QObject* watched, QEvent* event, const Handler& handle, QWidget* scope = nullptr);
    // The usual preview of a window embedded in the main window: keys typed into `window` or
    // its controls while no modal dialog is open; `handle` gets the key.
    bool filterWindow(QWidget* window, QObject* watched, QEvent* event,
                      const std::function<bool(int key)>& handle);
    // The preview of a dialog: keys typed into `dialog` or its controls while no other modal
    // dialog is open.
    bool filterDialog(QWidget* dialog, QObject* watched, QEvent* event, const Handler& handle);
    // A key of `window`'s table that a shortcut of the window would take before the preview
    // (a label's mnemonic such as "销售员(&S)" takes Alt+S): `window` claims the key while no
    // other modal window is open, so it arrives as a key press. Call from the event filter
    // with every event.
    static void claimShortcut(QWidget* window, QObject* watched, QEvent* event,
                              const std::function<bool(const QKeyEvent* key)>& isTableKey);

private:
    bool seen(const QEvent* event) const;
    void remember(const QEvent* event);

    // The press being delivered. Key events live on the stack, so the next press (a letter
    // after its Shift) usually has the same address: the key tells them apart.
    const QEvent* m_press = nullptr;
    int m_key = 0;
};
