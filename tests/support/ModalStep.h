#pragma once

#include "support/WindowWait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs `step` on the modal window of type T that the command about to run shows, from inside
// that window's event loop; the returned flag tells whether it ran. The window is looked for
// every 10 ms for up to `waitMs`, since a loaded machine may take a while to prepare it, and is
// made active first (the offscreen platform does not activate it by itself). A check that fails
// inside `step` returns with the window still open: it is then closed, so the test ends with
// its failure instead of waiting in the window's event loop until it is killed.
template <class T = QDialog>
std::shared_ptr<bool> Run_On_Modal(std::function<void(T*)> step, int waitMs = 60000) {
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(waitMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, ran, step] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!window) {
            qWarning("the expected modal window is not shown");
            return;
        }
        if (!Wait_Until_Active(window))
            qWarning("the modal window did not become active");
        *ran = true;
        QPointer<T> open = window;
        step(window);
        if (open && QTest::currentTestFailed() && open == QApplication::activeModalWidget())
            open->close();
    });
    timer->start(10);
    return ran;
}
