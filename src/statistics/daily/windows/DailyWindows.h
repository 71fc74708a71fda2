#pragma once

class AppContext;

// Registers the daily sales detail (form_end_of_day) with the window registry.
void registerDailyWindows(AppContext& context);
