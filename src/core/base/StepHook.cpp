/*
 * Holds one process-wide hook in an atomic pointer; null means steps do nothing.
 */
#include "core/base/StepHook.h"

#include <atomic>

namespace {
std::atomic<StepHook> installed{nullptr};
}  // namespace

void Set_Step_Hook(StepHook hook) {
    installed.store(hook);
}

void Step_Reached(const char* step) {
    if (const StepHook hook = installed.load())
        hook(step);
}
