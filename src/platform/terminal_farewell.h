// What stays in the user's terminal after the program: rows of the text memory written onto the
// normal screen once the alternate screen is left.
#pragma once

#include <string>

#include "platform/device.h"

// The normal-screen form of text rows first..last: their glyphs in UTF-8, trailing blanks trimmed, a
// newline after each row. In the terminal's own colours, whatever the cells had: the scrollback keeps
// no black bars on a light terminal, and no text is light on light or dark on dark.
std::string NormalScreenRows(const Device& device, int firstRow, int lastRow);
