// The two graphic views the text editors open: one level at full size, and many levels as thumbnails.
// Both return to the text console (DrawScreenFrame) when they end.
#pragma once

#include <cstdint>

// Level CurrentLevel with object `highlight` drawn on top (0: none); "1" shows where a worm fits.
void PreviewLevel(int16_t highlight);
// Levels 1 .. Min(LevelCount, n*n) shrunk n times (n 1..32), until a key is pressed. The last level
// drawn becomes CurrentLevel.
void ShowManyLevels(uint8_t n);
