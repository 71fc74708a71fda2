#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;
class WindowRegistry;

// The focus follows the windows. Each window (a page of the main window or one of the
// program's own top-level windows) keeps the control that last had the focus in it; when the
// window comes to the front again, because it was opened again or the window over it closed,
// that control gets the focus back. A window that has none yet gives it to its first input
// or its grid.
class WindowFocus : public QObject {
public:
    explicit WindowFocus(const WindowRegistry& windows);
    ~WindowFocus() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* now);
    void giveFocus(QWidget* window);

    const WindowRegistry& m_windows;
    QHash<const QWidget*, QPointer<QWidget>> m_last;  // by window
};
