// The frame around the document: start-up, the file chooser, the exit menu and the end of the program.
#pragma once

#include <string>
#include <vector>

// The whole run, from the frame to the farewell. Returns the exit code; the device is closed.
// With a file name (from the command line) that file is opened at start-up instead of the chooser.
int RunTunnelix(const std::string& fileName = "");

// The file chooser. Returns true when a file was loaded. At start-up (firstTime) every way out
// but a load ends the program; later a cancel or a failure leaves the open document as it was.
bool ChooseLevelFile(bool firstTime);

// Opens FileName `name` at start-up as the chooser's CREATE NEW FILE does: written first with the
// document in memory where there is no such file, then loaded; a failure ends the program.
void OpenNamedLevelFile(const std::string& name);

// The exit menu; returns to the caller, which shows the main menu again unless QuitRequested is set.
void ExitMenu();

// True when the name is not empty and anything of that name exists (a file of any kind and
// permissions, a link, a FIFO).
bool LevelFileExists(const std::string& name);

// The working files of the current directory as the chooser lists them: regular files only, sorted
// by name, at most `limit`.
std::vector<std::string> FindLevelFiles(size_t limit);

// Set as RescueCopyHook: hands the open document, to be written to FileName + ".SAV" should a
// signal end the program, to the rescue copy; nothing before a file is open.
void KeepRescueCopyOfDocument();

// Thrown to end the program from inside a screen; RunTunnelix closes the device over the rows given.
struct ProgramEnd {
  int Code;
  int FirstRow;
  int LastRow;
};
