#pragma once

class AppContext;

// Registers the merchandise windows with the window registry: the item catalogue, the supplier
// register, the tax rates window, the reference list editor, the filter picker, the purchase
// window, the stock-taking window, the stock movement viewer, the item batch import and the
// barcode label window.
void registerMerchandiseWindows(AppContext& context);
