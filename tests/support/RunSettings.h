#pragma once

#include <QtGlobal>

// A whole number from the environment, for how long a randomised test runs (seeds, steps):
// a longer run sets it (tools/*.sh), CI takes the fallback.
inline int Run_Setting(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}
