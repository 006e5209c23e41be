// The operations on the level array that the levels list editor offers, on the global document. Each
// keeps the levels grouped by category, LevelCount the sum of the four counts and the ranges of game
// types 2-9 inside their categories, and none goes past 64 levels.
#pragma once

#include "document/records.h"

// True when the file holds 64 levels: copying and creating are refused.
bool LevelsFull();
// True for 1..LevelCount.
bool LevelExists(int n);
// Whether a screen of level n still shows its level: it exists, and an undo or redo that the screen
// is drawn again after did not put another level in its place.
bool LevelStillShown(int n);
// Copies level `source` to the end of its category as "Copy of ..."; sets CurrentLevel to the copy.
// Returns the copy's position, or 0 when nothing was done (no such level, or the file is full).
int CopyLevel(int source);
// Moves a level to another position of its own category; across categories nothing happens.
// Returns whether the level moved.
bool MoveLevel(int source, int destination);
// Removes level n and pulls the ranges of game types 2-9 back inside their categories.
bool DeleteLevel(int n);
// Inserts a new level at the end of its category with the creation values; sets CurrentLevel to it.
// Returns its position, or 0 when the file is full.
int CreateLevel(LevelCategory category);
