#pragma once

#include <QString>

#include <functional>

class AppContext;

// Registers the statistics window (form_reports) with the window registry, so its opener,
// menu entries and home button can open it. `captionChanged` receives the caption of the page
// shown ("商品销售排行", ...) for the main window's menu entry.
void registerReportWindows(AppContext& context, std::function<void(const QString&)> captionChanged = {});
