// The small pieces every terminal encoder writes: decimal numbers, cursor moves, colours in 8 bits
// and their distance, the xterm colour cube, whole-number division rounded up, and the glyph of the
// cells under an image.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/device.h"

// a / b rounded up, for a >= 0 and b > 0.
constexpr int CeilDiv(int a, int b) { return (a + b - 1) / b; }
// a / b rounded down, for any a and b > 0.
constexpr int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

inline void AppendNumber(std::string& out, int n) {
  char buffer[16];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// CUP to a zero-based cell, both coordinates written.
inline void AppendCursorTo(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

// A 6-bit intensity (0..63) in 8 bits, rounded.
constexpr uint8_t SixToEight(uint8_t v) { return uint8_t((std::min<int>(v, 63) * 255 + 31) / 63); }

// A palette entry as 0xRRGGBB in 8 bits a channel.
constexpr uint32_t EightBitRgb(PaletteEntry e) {
  return uint32_t(SixToEight(e.R)) << 16 | uint32_t(SixToEight(e.G)) << 8 | SixToEight(e.B);
}

// How far apart two 0xRRGGBB colours look: squared channel differences, green weighted most.
constexpr int ColourDistance(uint32_t a, uint32_t b) {
  int dr = int(a >> 16 & 255) - int(b >> 16 & 255);
  int dg = int(a >> 8 & 255) - int(b >> 8 & 255);
  int db = int(a & 255) - int(b & 255);
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// The channel levels of the 6x6x6 colour cube, xterm colours 16..231.
constexpr int XtermCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The glyph of the cells an image covers beside text: a blank the renderer never erases (an erase
// would take a sixel image away with it) and never needs to write again while it stays.
constexpr char32_t UnderImage = U'\u00A0';

// The half blocks the pictures are drawn with: the upper one, and the lower one the renderer may
// write in its place with the colours swapped.
constexpr char32_t UpperHalfBlock = U'\u2580';
constexpr char32_t LowerHalfBlock = U'\u2584';
