// The checks that need the level's picture, made on the renderer's own drawing of it: a worm, flag
// or ball that starts in a wall, two worms that start on the same square, a level where the
// free-space overlay of the preview finds no place for a worm.
#pragma once

#include <cstdint>

#include "compiler/checks.h"
#include "document/limits.h"
#include "preview/surface.h"

// Pixels of a level's picture with an index up to this are no wall: the grid, the centre lines, the
// worm markers, the horizontal lap border and their marked variants.
constexpr uint8_t HighestFree = 17;

// The top-left corners the free-space overlay tries: 2 .. size - 4 of the field.
inline ValueRange FreeSpaceCorners(int fieldSize) { return {FieldFrame, fieldSize - 4}; }
// Whether a size x size square with its top-left pixel at (x, y) touches no wall of the picture.
bool FitsAt(Surface picture, int x, int y, int size);

// Level n's picture checks, appended to out ("level 3: ...").
void CheckLevelPicture(const LevelFile& doc, int n, Problems& out);
