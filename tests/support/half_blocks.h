// Whether a screen's text shows a picture: the half blocks it is drawn with (either way round, as
// the renderer writes them) counted in what a terminal shows.
#pragma once

#include <string>

// The upper and lower half blocks in the text.
inline int HalfBlocksIn(const std::string& text) {
  int count = 0;
  for (const char* block : {"\u2580", "\u2584"})
    for (size_t at = text.find(block); at != std::string::npos; at = text.find(block, at + 1)) ++count;
  return count;
}

// Enough of them that a screen holds a picture, which no text screen has.
constexpr int PictureBlocks = 16;
inline bool ShowsPicture(const std::string& text) { return HalfBlocksIn(text) >= PictureBlocks; }
