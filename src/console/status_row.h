// The bottom row's free columns, left of the version: a message for a moment after an action.
// (The smallest form of the row: the message alone, written over the bar until the frame is drawn
// again.)
#pragma once

#include <string_view>

// Shown for a moment beside the name: "UNDONE: FIELD SIZE, LEVEL 3", "SAVED PACK.LVL, 12,345 BYTES".
// A new message replaces the one shown.
void ShowStatusMessage(std::string_view text);
