#pragma once

#include <QString>

#include <functional>

class AppContext;

// Registers the employees window (form_employees, with its editor page) with the window
// registry, so the openers, menu entries and home buttons can open it. `captionChanged`
// receives the window's caption ("员工列表", "添加员工", ...) for the main window's menu entry.
void registerEmployeeWindows(AppContext& context, std::function<void(const QString&)> captionChanged = {});
