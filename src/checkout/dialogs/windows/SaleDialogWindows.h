#pragma once

class AppContext;

// Registers the sale dialogs with the window registry: the item picker, the line editor, the
// salesman, member and member card pickers, the manual line, the quick member and the
// shipping dialog.
void registerSaleDialogs(AppContext& context);
