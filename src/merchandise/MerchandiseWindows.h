#pragma once

class AppContext;

// Registers the merchandise windows with the window registry: the item catalogue, the supplier
// register, the tax rates window, the reference list editor, the filter picker and the purchase
// window.
void registerMerchandiseWindows(AppContext& context);
