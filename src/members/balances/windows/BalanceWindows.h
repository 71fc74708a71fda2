#pragma once

class AppContext;

// Registers the member records window (form_member_records) and the member payment records
// window (form_member_payment) with the window registry at start.
void registerBalanceWindows(AppContext& context);
