#pragma once

#include <QString>

class AppContext;

// Reopens the list queries of every open list window, each on the row it was on, after a
// change made elsewhere: the windows and their queries are found by their component names.
// The window named `except` is left out (it brings its own list up to date).
void Refresh_Open_Lists(AppContext& context, const QString& except = QString());
