#pragma once

class AppContext;

// Registers the return window (form_return_exchange_item) with the window registry; it is
// made only while a sales window is open.
void registerReturnWindows(AppContext& context);
