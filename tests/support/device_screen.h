// Screens drawn straight into a device's text memory, for the harnesses that run a device without the
// console (the pty tests' child, the benchmarks).
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"
#include "version.h"

// `text` from column, row (1-based) on, cut at the right edge.
inline void PutText(Device& d, int column, int row, const std::string& text, uint8_t fg = 7, uint8_t bg = 0) {
  for (size_t i = 0; i < text.size() && column + int(i) <= TextColumns; ++i)
    d.Text[row - 1][column - 1 + i] = TextCell{uint8_t(text[i]), fg, bg};
}

// A screen like the program's frame: title bar, divider, status line with the version.
inline void PutFrame(Device& d) {
  d.SetTextMode();
  d.SetPaletteEntry(3, 44, 44, 32);
  d.SetPaletteEntry(1, 42, 0, 0);
  for (int c = 1; c <= TextColumns; ++c) d.Text[0][c - 1] = TextCell{0xC4, 1, 0};
  PutText(d, 28, 1, "<", 1);
  PutText(d, 29, 1, " Tunnelix \xE1 ", 14);
  PutText(d, 41, 1, ">", 1);
  for (int r = 2; r <= 24; ++r) PutText(d, 41, r, "\xB3", 7);
  for (int c = 1; c <= TextColumns; ++c) d.Text[24][c - 1] = TextCell{' ', 0, 1};
  PutText(d, 74, 25, "v" TUNNELIX_VERSION "\xE1", 0, 1);
}
