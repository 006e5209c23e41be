// The bottom row's free columns, left of the version: the working file's name with "*" while the
// document differs from it, a message for a moment after an action, and the number of problems.
// The rest of the 80x25 screen is never touched; with 24 rows the row is not shown at all.
#pragma once

#include <string_view>

constexpr int StatusMessageMs = 4000;

// Shown for a moment (or `milliseconds`) beside the name: "UNDONE: FIELD SIZE, LEVEL 3",
// "SAVED PACK.LVL, 12,345 BYTES". A new message replaces the one shown.
void ShowStatusMessage(std::string_view text, int milliseconds = StatusMessageMs);
// "2 PROBLEMS  F2" right of the message while count > 0 (the problems finder calls it).
void SetProblemCount(int count);
// Redraws the free columns from the state above (text mode only); menus call it before they wait.
void DrawStatusRow();
// The idle work of the row: ends a message whose moment is over. Returns in how many milliseconds
// the message shown ends, or -1 when none is shown.
int ServeStatusRow();
