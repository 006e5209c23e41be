#include "platform/terminal_farewell.h"

#include <algorithm>

#include "platform/terminal_cp437.h"

std::string NormalScreenRows(const Device& d, int firstRow, int lastRow) {
  std::string out;
  auto blank = [](const TextCell& c) { return c.Char == ' ' || c.Char == 0 || c.Char == 0xFF; };
  for (int r = std::max(1, firstRow); r <= std::min(TextRows, lastRow); ++r) {
    const TextCell* row = d.Text[r - 1];
    int end = TextColumns;
    while (end > 0 && blank(row[end - 1])) --end;
    for (int c = 0; c < end; ++c) AppendUtf8(out, blank(row[c]) ? U' ' : Cp437Glyphs[row[c].Char]);
    out += '\n';
  }
  return out;
}
