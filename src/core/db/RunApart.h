#pragma once

#include <functional>

class Database;
class StepProgress;

// Runs a long business step (a rename carried into many rows) on a connection of its own,
// opened like `like`, in a thread of its own, and waits for it while this thread's events are
// processed, so that the window keeps painting and its timers run. The step runs and commits
// its own transaction on that connection (all or nothing). `show` gets the percentage done
// every Tick_Ms and answers false once the user asks to stop: the step then stops at its next
// report and is rolled back. User input is held back for the first Hold_Input_Ms (a progress
// dialog is modal once it shows, so keys never reach the window behind it meanwhile). What the
// step threw is thrown here, after its rollback. `like`'s commit hook (a test seam) applies to
// the step's connection too. With `holdInput` user input is held back until the step ends (the
// window has nothing to offer before it).
void Run_Apart(const Database& like, const std::function<bool(int percent)>& show,
               const std::function<void(Database& db, StepProgress& progress)>& step, bool holdInput = false);

namespace RunApart {
inline constexpr int Tick_Ms = 50;
inline constexpr int Hold_Input_Ms = 500;
}  // namespace RunApart
