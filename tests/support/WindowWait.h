#pragma once

#include "support/Deadlines.h"
#include "support/QueuedEvents.h"

#include <QWidget>
#include <QtTest>

// Waits until `window` is the application's active window. QTest::qWaitForWindowActive can
// return on the offscreen platform before the activation reaches the widgets; keys typed then
// would go to the window that had the focus before.
inline bool Wait_Until_Active(QWidget* window, int timeoutMs = Wait_Deadline_Ms) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, timeoutMs);
}
