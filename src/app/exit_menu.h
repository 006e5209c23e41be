// The exit menu: compile, save and quit; save; quit; load another file; continue editing.
#pragma once

#include <string>

// Returns to the caller, which shows the main menu again unless QuitRequested is set.
void ExitMenu();

// What the last COMPILE, SAVE AND QUIT of this exit menu wrote ("WROTE PACK.86S, 4,270 BYTES,
// 91,730 FREE"), for the bottom row and the farewell; empty when nothing was compiled.
const std::string& CompiledNote();
