#pragma once

// Named steps of the long file operations (backup, restore). A test program installs a hook
// that ends the process at a chosen step, to prove that the next start finishes or undoes
// what was left; the program itself installs none, so reaching a step does nothing.
using StepHook = void (*)(const char* step);

void Set_Step_Hook(StepHook hook);
void Step_Reached(const char* step);
