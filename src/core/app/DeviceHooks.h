#pragma once

#include <QString>

#include <functional>

// Station devices and exit tasks that later subsystems provide at start. An empty function is
// a device layer that is not built in: its commands stay off and its steps are skipped.
struct DeviceHooks {
    std::function<void()> Open_Cash_Drawer;
    std::function<void()> Reprint_Last_Receipt;
    // port, text, mode (-1 clear, 2..4 lamps), bit rate; false when the send failed
    std::function<bool(const QString&, const QString&, int, int)> Send_To_Customer_Display;
    // Releases the display's port on exit.
    std::function<void()> Release_Display;
    // The database copy and the scheduled backup at exit.
    std::function<void()> Exit_Backup;
};
