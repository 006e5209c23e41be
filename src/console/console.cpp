// The console model: an output area over the device's text memory, with wrap and scroll.
#include "console/console.h"

#include "console/colours.h"
#include "console/text.h"
#include "document/state.h"
#include "platform/device.h"

namespace {

ConsoleModel& Con() { return State.Console; }

TextCell& ScreenCell(int column, int row) { return TheDevice().Text[row - 1][column - 1]; }
TextCell BlankCell() { return TextCell{' ', Con().Foreground, Con().Background}; }

// The terminal shows its cursor where the console's cursor is.
void PlaceHardwareCursor() {
  Device& device = TheDevice();
  device.CursorColumn = Con().Left + Con().Column - 1;
  device.CursorRow = Con().Top + Con().Row - 1;
}

void ScrollUp() {
  const ConsoleModel& c = Con();
  for (int row = c.Top; row < c.Bottom; ++row)
    for (int column = c.Left; column <= c.Right; ++column) ScreenCell(column, row) = ScreenCell(column, row + 1);
  for (int column = c.Left; column <= c.Right; ++column) ScreenCell(column, c.Bottom) = BlankCell();
}

void NextRow() {
  Con().Column = 1;
  if (Con().Row < AreaHeight())
    ++Con().Row;
  else
    ScrollUp();
}

}  // namespace

void SetOutputArea(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > TextColumns || bottom > TextRows || right < left || bottom < top) return;
  Con().Left = uint8_t(left);
  Con().Top = uint8_t(top);
  Con().Right = uint8_t(right);
  Con().Bottom = uint8_t(bottom);
  Con().Column = 1;
  Con().Row = 1;
  PlaceHardwareCursor();
}

void SetOutputArea(const Area& area) { SetOutputArea(area.Left, area.Top, area.Right, area.Bottom); }

void ClearArea() {
  for (int row = Con().Top; row <= Con().Bottom; ++row)
    for (int column = Con().Left; column <= Con().Right; ++column) ScreenCell(column, row) = BlankCell();
  Con().Column = 1;
  Con().Row = 1;
  PlaceHardwareCursor();
}

void SetForeground(int colour) { Con().Foreground = uint8_t(colour & 15); }
void SetBackground(int colour) { Con().Background = uint8_t(colour & 7); }

void MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || column > AreaWidth() || row > AreaHeight()) return;
  Con().Column = uint8_t(column);
  Con().Row = uint8_t(row);
  PlaceHardwareCursor();
}

int AreaWidth() { return Con().Right - Con().Left + 1; }
int AreaHeight() { return Con().Bottom - Con().Top + 1; }
int CursorColumn() { return Con().Column; }
int CursorRow() { return Con().Row; }

void WriteChar(uint8_t c) {
  ScreenCell(Con().Left + Con().Column - 1, Con().Top + Con().Row - 1) =
      TextCell{c, Con().Foreground, Con().Background};
  if (Con().Column < AreaWidth())
    ++Con().Column;
  else
    NextRow();
  PlaceHardwareCursor();
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(uint8_t(c));
}

void WriteLineEnd() {
  NextRow();
  PlaceHardwareCursor();
}

void WriteNumber(long n) { WriteText(IntToStr(n)); }

void EraseBack() {
  if (Con().Column > 1) {
    --Con().Column;
  } else if (Con().Row > 1) {
    --Con().Row;
    Con().Column = uint8_t(AreaWidth());
  } else {
    return;
  }
  ScreenCell(Con().Left + Con().Column - 1, Con().Top + Con().Row - 1) = BlankCell();
  PlaceHardwareCursor();
}

void PutCell(int column, int row, uint8_t c, int foreground, int background) {
  if (column < 1 || row < 1 || column > TextColumns || row > TextRows) return;
  ScreenCell(column, row) = TextCell{c, uint8_t(foreground & 15), uint8_t(background & 7)};
}

void WriteItem(std::string_view label, std::string_view text) {
  WriteIn(LabelColour, label);
  WriteIn(TextColour, ": ");
  WriteText(text);
}

void WriteItem(std::string_view label, std::string_view text, bool canAct) {
  WriteIn(canAct ? LabelColour : TextColour, label);
  WriteIn(TextColour, ": ");
  WriteText(text);
}

void WriteValue(std::string_view value) {
  WriteIn(ValueColour, value);
  SetForeground(TextColour);
}

void WriteIn(int colour, std::string_view text) {
  SetForeground(colour);
  WriteText(text);
}
