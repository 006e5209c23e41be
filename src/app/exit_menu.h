// The exit menu: compile, save and quit; save; quit; load another file; continue editing.
#pragma once

// Returns to the caller, which shows the main menu again unless QuitRequested is set.
void ExitMenu();
