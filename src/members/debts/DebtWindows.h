#pragma once

class AppContext;

// Registers the receivables window (Form_debts) with the window registry, so that its opener
// and menu entry can open it.
void registerDebtWindows(AppContext& context);
