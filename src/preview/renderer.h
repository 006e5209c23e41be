// The level picture (grid, centre lines, lap borders or flags, worm markers, frame, objects, balls)
// and its shrunken thumbnails. Always level CurrentLevel; the document is only read.
#pragma once

#include <cstdint>

#include "preview/surface.h"

// Draws over what the surface holds; highlight is an object number (0 or out of range: none).
void RenderLevel(int16_t highlight, Surface surface);

// Renders CurrentLevel into the off-screen surface and writes it, shrunk by n (1..32, each pixel
// the highest index of its n x n block), at (ox, oy) of target. The position is
// 16-bit: the last cell of a row of 17, 21, 23, ... thumbnails starts at column 256 or beyond, and
// a byte would wrap it onto the first thumbnail of its row.
void RenderThumbnail(int16_t ox, int16_t oy, uint8_t n, Surface offScreen, Surface target);

// The picture of the many-levels screen: levels 1 .. Min(LevelCount, n*n) as thumbnails, n per row,
// drawn over target. Leaves CurrentLevel at the last level drawn (unchanged when none is).
void DrawManyLevels(uint8_t n, Surface offScreen, Surface target);
