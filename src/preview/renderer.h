// The level picture (grid, centre lines, lap borders or flags, worm markers, frame, objects, balls)
// and its shrunken thumbnails: functions of the document and a level number, which they only read.
#pragma once

#include <cstdint>

#include "document/records.h"
#include "preview/surface.h"

// Draws level n over what the surface holds (nothing for a number outside the 64 slots);
// highlight is an object number (0 or out of range: none).
void RenderLevel(const LevelFile& doc, int n, int16_t highlight, Surface surface);

// The colour of a highlighted object (and of the balls).
constexpr uint8_t HighlightColour = 20;
// A worm's start marker (its disc, direction and side strokes) all in the highlight colour.
void DrawHighlightedWorm(const WormStart& worm, Surface surface);

// Renders level `level` into the off-screen surface and writes it, shrunk by n (1..32, each pixel
// the highest index of its n x n block), at (ox, oy) of target. The position is
// 16-bit: the last cell of a row of 17, 21, 23, ... thumbnails starts at column 256 or beyond, and
// a byte would wrap it onto the first thumbnail of its row.
void RenderThumbnail(const LevelFile& doc, int level, int16_t ox, int16_t oy, uint8_t n, Surface offScreen,
                     Surface target);

// The picture of the many-levels screen: levels 1 .. Min(LevelCount, n*n) as thumbnails, n per row,
// drawn over target. Returns the number of the last level drawn (0: none).
int DrawManyLevels(const LevelFile& doc, uint8_t n, Surface offScreen, Surface target);
