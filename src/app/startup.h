// The whole run, from the frame to the farewell, and the rescue copy a termination signal leaves.
#pragma once

#include <string>

// Returns the exit code; the device is closed. With a file name (from the command line) that file is
// opened at start-up instead of the chooser.
int RunTunnelix(const std::string& fileName = "");

// Set as TerminationHook: writes the open document to FileName + ".SAV" and says where it went.
std::string SaveCopyOnSignal(int signal);
