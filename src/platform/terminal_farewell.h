// What stays in the user's terminal after the program: rows of the text memory written onto the
// normal screen once the alternate screen is left.
#pragma once

#include <string>

#include "platform/device.h"
#include "platform/terminal_render.h"

// The normal-screen form of text rows first..last: UTF-8 glyphs, the cells' colours as SGR, trailing
// blanks trimmed, a reset at each line end and a newline after each row. The cells keep their own
// background, black too: white and light grey text must stay readable on a light terminal.
std::string NormalScreenRows(const Device& device, int firstRow, int lastRow, ColourDepth depth);
