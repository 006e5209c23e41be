// The level data of a compiled file read back into a document, so that tunnelix-cli can show and
// check what is about to be sent to the calculator.
#pragma once

#include <string>
#include <string_view>

#include "document/records.h"

// Reads the C bytes of a compiled file's string into `doc`: the title, description, default
// sprite, end and hiscore name, the game types' ranges and every level record, numbered as the
// data holds them (skipped levels are not in it; a category whose levels are all skipped gets one
// level with its creation values, which compiles to nothing, as a stand-in). The document is then
// compiled again: empty when that gives back exactly the bytes read, else what is wrong with them.
std::string ReadCompiledData(std::string_view data, LevelFile& doc);
