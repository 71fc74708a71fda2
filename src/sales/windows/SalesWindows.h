#pragma once

class AppContext;

// Registers the sales window (form_sales) with the window registry: the openers, the home
// panel and the idle auto-run open it from then on.
void registerSalesWindows(AppContext& context);
