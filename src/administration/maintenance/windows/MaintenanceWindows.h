#pragma once

class AppContext;

// Registers the maintenance windows: backup, restore, automatic-backup settings, data
// initialisation and the SQL search window.
void registerMaintenanceWindows(AppContext& context);
