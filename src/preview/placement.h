// The placement screen: one point of a wall object moved with the keys or the mouse while the level
// is shown, stored into the object at every step; and the pointer as the graphics screens set it.
// The rules by which a point of each type starts, is limited and is stored are the map's too.
#pragma once

#include <cstdint>
#include <string>

#include "document/records.h"

enum PlacedPoint : uint8_t { BeginPoint = 0, EndPoint = 1 };

// Records where keys moved the point (surface column x, row y): the pointer's reading until it moves.
void SetPointer(int16_t x, int16_t y);

// Moves the begin or end point of object k of level CurrentLevel; returns when the user accepts.
// The object changes only where the user moves the point (or Esc puts it back as it was).
void PlaceObject(int k, PlacedPoint point);

// --- the rules of one point ----------------------------------------------------------------------

// The type whose rules a point follows: a disabled object its type's, unseen; NONE a LINE's.
int8_t PlacedType(const LevelObject& o);
// Where the cursor of a point starts: the begin point; a LINE's end; the row just below a BAR; the
// circle's left edge (its right edge where that lies left of column 0), for the radius.
void PlacementStart(const LevelObject& o, PlacedPoint point, int& x, int& y);
// The cursor's limits for a point of the object in a field of fw x fh.
struct PointLimits {
  int MinX, MaxX, MinY, MaxY;
};
PointLimits PlacementLimits(const LevelObject& o, PlacedPoint point, int fw, int fh);
// The cursor stored into the object (bytes, modulo 256): a BAR's begin keeps its bottom edge, its end
// is the row just below it; a CIRCLE's end is the radius |x - X1|.
void StorePlacedPoint(LevelObject& o, PlacedPoint point, int x, int y);

// The object as the status lines write it: "BAR" ("BAR (DISABLED)"), and "(10,20)-(30,41)" (a BAR's
// end row just below it), "(63,28) RADIUS 13"; a point "(x,y)".
std::string ObjectName(const LevelObject& o);
std::string ObjectValues(const LevelObject& o);
std::string PointText(int x, int y);

// The keys that move a point: the arrows and the keypad's 2, 4, 6, 8 by one pixel, an arrow with
// Shift or Ctrl by BigStep. `scan` is the second byte of an extended key (key 0). False: no move.
constexpr int BigStep = 8;
bool PointStep(uint8_t key, uint8_t scan, int& dx, int& dy);

// The marked colours over the background and the grid, which are all but the grid's own dark red,
// made bright red as the marked objects are, so that a moving object stands out wherever it goes.
void LoadStandingOutMarks();

// The graphics screen keeps (x, y) in sight, in a view too small for the whole picture, within level
// CurrentLevel's wall area where the point lets it.
void KeepInSight(int x, int y);
