#pragma once

#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/payment/PaymentFixture.h"
#include "returns/windows/ReturnWindows.h"

#include <QApplication>
#include <QTimer>

// A station with the sales window, the sale dialogs, the payment window and the windows of
// held orders and returns registered.
struct ReturnsFixture : PaymentFixture {
    ReturnsFixture() {
        registerSaleDialogs(context);
        registerReturnWindows(context);
    }

    // Runs `step` on the modal window of type W once a command has shown it; `shown` counts.
    // Events processed while the window is being prepared (reading a file) come before it is
    // shown, so the wait is tried again for a while.
    template <class W>
    void onModal(const std::function<void(W*)>& step, int* shown = nullptr, int tries = 500) {
        QTimer::singleShot(tries == 500 ? 0 : 10, qApp, [this, step, shown, tries] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w) {
                if (tries > 0)
                    onModal(step, shown, tries - 1);
                else
                    qWarning("the expected modal window is not shown");
                return;
            }
            if (shown)
                ++*shown;
            if (!QTest::qWaitForWindowActive(w))
                qWarning("the modal window did not become active");
            step(w);
            if (w->isVisible())
                w->close();
        });
    }

    // Presses a key in the control that has the focus (the window itself without one).
    static void press(QWidget* window, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key(k), modifiers);
    }
};
