#include "platform/terminal_farewell.h"

#include <algorithm>

#include "platform/terminal_cp437.h"

std::string NormalScreenRows(const Device& d, int firstRow, int lastRow, ColourDepth depth) {
  std::string out;
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = TerminalColour(d.Palette[i], depth);
  auto blank = [](const TextCell& c) { return c.Char == ' ' || c.Char == 0 || c.Char == 0xFF; };
  for (int r = std::max(1, firstRow); r <= std::min(TextRows, lastRow); ++r) {
    const TextCell* row = d.Text[r - 1];
    int end = TextColumns;
    while (end > 0 && blank(row[end - 1]) && (row[end - 1].Bg & 7) == 0) --end;
    uint32_t fg = DefaultColour, bg = DefaultColour;
    for (int c = 0; c < end; ++c) {
      uint32_t wantFg = blank(row[c]) ? fg : colour[row[c].Fg & 15];
      uint32_t wantBg = colour[row[c].Bg & 7];
      out += SgrChange(fg, bg, wantFg, wantBg, depth);
      fg = wantFg;
      bg = wantBg;
      AppendUtf8(out, blank(row[c]) ? U' ' : Cp437Glyphs[row[c].Char]);
    }
    if (fg != DefaultColour || bg != DefaultColour) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}
