#pragma once

class AppContext;

// Registers the return window (form_return_exchange_item) and the held-order window
// (form_unhold_order) with the window registry; they are made only while a sales window is
// open.
void registerReturnWindows(AppContext& context);
