// The file chooser: the working files of the current directory, and opening or creating one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Returns true when a file was loaded. At start-up (firstTime) every way out but a load ends the
// program; later a cancel or a failure leaves the open document as it was.
bool ChooseLevelFile(bool firstTime);

// Opens `name` at start-up as the chooser's CREATE NEW FILE does: NAME.LVL, written first with the
// document in memory where there is no such file, then loaded; a failure ends the program. With an
// `extension` typed otherwise (".lvl"), a file of exactly that name is the working file where one
// exists, and is saved back under it.
void OpenNamedLevelFile(const std::string& name, const std::string& extension = "");

// True when the name is not empty and anything of that name exists (a file of any kind and
// permissions, a link, a FIFO).
bool LevelFileExists(const std::string& name);

// The working files of the current directory as the chooser lists them: regular files only, sorted
// by name, at most `limit`.
std::vector<std::string> FindLevelFiles(size_t limit);
