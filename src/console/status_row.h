// The bottom row's free columns, left of the version: the working file's name with "*" while the
// document differs from it, a message for a moment after an action, and the number of problems.
// The rest of the 80x25 screen is never touched; with 24 rows the row is not shown at all.
#pragma once

#include <string_view>

// Shown for a moment (a few seconds, or until the next key after that) in place of the name:
// "UNDONE: FIELD SIZE, LEVEL 3", "WROTE PACK.86S, 12,345 BYTES".
void ShowStatusMessage(std::string_view text);
// "2 PROBLEMS  F2" beside the name while count > 0.
void SetProblemCount(int count);
// Redraws the free columns from the state above; menus and prompts call it before they wait.
void DrawStatusRow();
// Forgets the message and the count (a file loaded or created, a test starting clean).
void ResetStatusRow();
