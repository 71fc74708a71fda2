#pragma once

#include "support/Deadlines.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

#include <memory>

// Runs what the event loop holds now, then what that queued in turn, `rounds` deep: for a check
// that nothing more comes of an action (a second click, a stray portion of a list, a login by
// itself) without waiting for a time. Each round posts a marker behind everything queued and
// waits for it.
inline bool Run_Queued_Events(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
        auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, QCoreApplication::instance(), [ran] { *ran = true; });
        if (!QTest::qWaitFor([ran] { return *ran; }, Wait_Deadline_Ms))
            return false;
    }
    return true;
}
