#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The clock the window system stamps key events with, in milliseconds, 32 bits wide. On X that
// is the X server's own time, read by a round trip to the server: a display on another
// computer (ssh -X) keeps a clock of its own, off this computer's by any amount. Elsewhere it
// is this computer's monotonic clock, which the other platforms stamp events with.
class WindowSystemClock {
public:
    // The window system's time now; nothing when its server does not answer.
    static std::optional<quint32> now();
    // Tests: `source` tells the time instead (an empty function: the window system again).
    static void steer(std::function<quint32()> source);
};
