#include "editors/sprite_rows.h"

#include <algorithm>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/prompts.h"
#include "console/text.h"


std::string SpriteRowText(uint8_t row, uint8_t size) {
  std::string text;
  for (int bit = 7; bit >= 8 - std::min<int>(size, 8); --bit) text += (row >> bit & 1) ? 'X' : char(MiddleDot);
  return text;
}

std::string SpriteRowBits(uint8_t row) {
  std::string bits;
  for (int bit = 7; bit >= 0; --bit) bits += (row >> bit & 1) ? '1' : '0';
  return bits;
}

uint8_t SpriteRowFromText(std::string_view text) {
  uint8_t row = 0;
  for (size_t p = 1; p <= text.size() && p <= 8; ++p)
    if (text[p - 1] == '1') row = uint8_t(row | 1 << (8 - p));
  return row;
}

int RowsShown(int size) { return std::clamp(size, 0, MaxSpriteSize); }

void ResizeSprite(uint8_t& size, SpriteRows& rows, int newSize) {
  for (int r = RowsShown(size) + 1; r <= RowsShown(newSize); ++r) rows[r] = 0;
  size = uint8_t(newSize);
}

void WriteSpriteRowItems(const SpriteRows& rows, int size, int firstItem) {
  for (int r = 1; r <= RowsShown(size); ++r) {
    const int item = firstItem + r - 1;
    const char label = char(item <= 9 ? '0' + item : 'A' + item - 10);
    WriteItem(std::string(1, label), "EDIT ");
    WriteValue(SpriteRowText(rows[r], uint8_t(RowsShown(size))));
    WriteLineEnd();
  }
}

void EditSpriteRow(SpriteRows& rows, int r) {
  const std::string example = std::string("X") + char(MiddleDot) + char(MiddleDot) + "X" + char(MiddleDot) + "X";
  rows[r] = SpriteRowFromText(PromptText("ENTER NEW LINE #" + IntToStr(r) + " OF SPRITE",
                                         "EXAMPLE: 100101 = " + example, SpriteRowBits(rows[r]), 8));
}
