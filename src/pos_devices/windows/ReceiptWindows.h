#pragma once

class AppContext;

// Registers the reprint window (form_print_receipt) with the window registry; the sales
// window's receipt browse command opens it through Open_Print_Receipt_Window.
void registerReceiptWindows(AppContext& context);
