// The 80x25 console model over the device's text memory: an output area, a cursor in it, the current
// colours, and writing with wrap and scroll. Coordinates are 1-based screen columns and rows; cursor
// moves are relative to the output area. The state is State.Console; the device's hardware cursor
// follows the cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/areas.h"

// An area outside the screen or with right < left or bottom < top is ignored.
void SetOutputArea(int left, int top, int right, int bottom);  // cursor to its top-left cell
void SetOutputArea(const Area& area);
void ClearArea();  // spaces in the current colours, cursor to the top-left cell
void SetForeground(int colour);
void SetBackground(int colour);
void MoveCursor(int column, int row);  // within the area; outside it is ignored
int AreaWidth();                       // of the current area, in cells
int AreaHeight();
int CursorColumn();                    // relative to the area
int CursorRow();
// Every byte is written as its glyph (control bytes too); only WriteLineEnd moves to a new row.
// The wrap, and the scroll below the area's bottom row, happen as soon as a row's last cell is
// written: a full last row scrolls at once (a one-row area blanks itself), so a bar that fills its
// row is written in an area one row taller.
void WriteText(std::string_view text);
void WriteChar(uint8_t c);
void WriteLineEnd();
void WriteNumber(long n);
// Backspace, space, Backspace: the cell before the cursor (the previous row's last cell at column 1)
// becomes a space in the current colours, and the cursor stays on it. Nothing at the area's top-left.
void EraseBack();
// One screen cell written directly, outside any area (no wrap, no scroll); cursor and colours stay.
void PutCell(int column, int row, uint8_t c, int foreground, int background);

// Small shapes that the screens repeat.
// An item line's start: the label in 14, then ": " and the text in 7 (no line end; 7 stays set).
void WriteItem(std::string_view label, std::string_view text);
// The same with the label in 7 when the item cannot act now.
void WriteItem(std::string_view label, std::string_view text, bool canAct);
void WriteValue(std::string_view value);          // in colour 3, then back to 7
void WriteIn(int colour, std::string_view text);  // in a colour, which stays set
