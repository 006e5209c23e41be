// The whole run, from the frame to the farewell, and the rescue copy a termination signal leaves.
#pragma once

#include <string>
#include <string_view>

// Returns the exit code; the device is closed. With a file name (from the command line) that file is
// opened at start-up instead of the chooser, as OpenNamedLevelFile says. Where a multiplexer holds a
// lone Esc for SlowEscapeMs or more, the status row says so at start-up: SlowEscapeNote.
int RunTunnelix(const std::string& fileName = "", const std::string& extension = "", int multiplexerEscapeMs = -1);
constexpr int SlowEscapeMs = 100;
constexpr std::string_view SlowEscapeNote = "- GOES BACK AT ONCE; QUICK ESC: set -sg escape-time 10";
constexpr int SlowEscapeNoteMs = 20000;  // longer than a message of what was done: it is read, then acted on

// Set as RescueCopyHook: hands the open document, to be written to FileName + ".SAV" should a
// signal end the program, to the rescue copy; nothing before a file is open.
void KeepRescueCopyOfDocument();
