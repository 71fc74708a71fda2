#pragma once

class AppContext;

// Registers the windows of members and customer accounts with the window registry, so the
// openers, menu entries and home buttons can open them.
void registerMemberWindows(AppContext& context);
