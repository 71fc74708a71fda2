#pragma once

#include <QString>

#include <functional>

class AppContext;

// Registers the settings window (form_setups) with the window registry, so the openers, menu
// entries and home buttons can open it. `captionChanged` receives the window's caption (the
// page shown, "店铺信息" ...) for the main window's menu entry.
void registerSetupWindows(AppContext& context, std::function<void(const QString&)> captionChanged = {});
