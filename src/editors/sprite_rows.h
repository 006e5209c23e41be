// Sprite rows as the sprite editor and the defaults editor show and read them: "X" and dots on the
// screen, "0" and "1" typed, bit 7 leftmost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/records.h"

// The s leftmost pixels (bits 7 down to 8 - s): "X" set, the dot clear; empty for size 0.
std::string SpriteRowText(uint8_t row, uint8_t size);
// Eight "0" or "1", bit 7 first.
std::string SpriteRowBits(uint8_t row);
// Character p (1..8) of the text sets bit 8 - p when it is "1"; everything else is a clear bit.
uint8_t SpriteRowFromText(std::string_view text);

using SpriteRows = OneBased<uint8_t, 8>;

// The rows a sprite of this size byte shows: at most the eight it has.
int RowsShown(int size);
// The sprite takes the new size; rows that come into use are cleared first, shrinking clears nothing.
void ResizeSprite(uint8_t& size, SpriteRows& rows, int newSize);
// The item lines of rows 1..RowsShown(size), the first as menu item `firstItem` (labels 1..9, then
// the letters that select items 10, 11, ...), each ending its line.
void WriteSpriteRowItems(const SpriteRows& rows, int size, int firstItem);
// Asks for row r as 0s and 1s, its bits as the default, and stores the answer.
void EditSpriteRow(SpriteRows& rows, int r);
