#pragma once

class AppContext;

// Registers the merchandise windows with the window registry: the supplier register, the
// tax rates window and the reference list editor.
void registerMerchandiseWindows(AppContext& context);
