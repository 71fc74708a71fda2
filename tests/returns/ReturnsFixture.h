#pragma once

#include "checkout/dialogs/windows/SaleDialogWindows.h"
#include "checkout/payment/PaymentFixture.h"
#include "returns/windows/ReturnWindows.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QTimer>

// A station with the sales window, the sale dialogs, the payment window and the windows of
// held orders and returns registered.
struct ReturnsFixture : PaymentFixture {
    ReturnsFixture() {
        registerSaleDialogs(context);
        registerReturnWindows(context);
    }

    // Runs `step` on the modal window of type W once a command has shown it (closing it after
    // the step when the step leaves it open); `shown` counts.
    template <class W>
    void onModal(const std::function<void(W*)>& step, int* shown = nullptr) {
        Run_On_Modal<W>([step, shown](W* w) {
            if (shown)
                ++*shown;
            step(w);
            if (w->isVisible())
                w->close();
        });
    }

    // Presses a key in the control that has the focus (the window itself without one).
    static void press(QWidget* window, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        Press_Key(target, Qt::Key(k), modifiers);
    }
};
