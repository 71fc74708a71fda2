#pragma once

class AppContext;

// Reopens the list queries of every open list window, each on the row it was on, after a
// change made elsewhere: the windows and their queries are found by their component names.
void Refresh_Open_Lists(AppContext& context);
