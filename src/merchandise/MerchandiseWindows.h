#pragma once

class AppContext;

// Registers the merchandise windows with the window registry: the item catalogue, the supplier
// register, the tax rates window, the reference list editor, the filter picker, the purchase
// window, the stock-taking window and the stock movement viewer.
void registerMerchandiseWindows(AppContext& context);
