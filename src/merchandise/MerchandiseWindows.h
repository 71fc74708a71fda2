#pragma once

class AppContext;

// Registers the merchandise windows with the window registry: the supplier register, the
// tax rates window, the reference list editor and the filter picker.
void registerMerchandiseWindows(AppContext& context);
