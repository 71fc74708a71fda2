#pragma once

class AppContext;

// Registers the gift card and promo code windows with the window registry, so the
// openers, menu entries and home buttons can open them.
void registerCardWindows(AppContext& context);
