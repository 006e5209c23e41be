// What the level map selects and changes: a level's objects (but the border bars that FIELD SIZE
// keeps), its worms' start points, its bouncy balls, and its flags (CTF) or lap borders (race). Their
// points, the rules that bound them (those of the menus and of the placement screen), the changes
// the map makes through the objects' and balls' list operations, which thing is under a pixel, and
// the words the menus would use for each. Pure: everything works on the level it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/records.h"
#include "preview/surface.h"

enum class ThingKind : uint8_t { None, Object, Worm, Ball, Flag, LapBorders };

struct Thing {
  ThingKind Kind = ThingKind::None;
  int Number = 0;  // the object, worm, ball or flag number from 1; 1 for the lap borders
  bool operator==(const Thing&) const = default;
};

// The part of a thing that moves: all of it, or one point alone (a LINE's ends, a BAR's corners,
// a CIRCLE's rim).
enum class Grip : uint8_t { Whole, Begin, End };

// The level as the map sees it: its record, its category and the size of its flags (the sprite in use).
struct MapLevel {
  Level* Record = nullptr;
  LevelCategory Category = LevelCategory::Singleplayer;
  int FlagSize = 0;
};
MapLevel MapLevelOf(LevelFile& document, int n);

struct MapPoint {
  int X = 0, Y = 0;
  bool operator==(const MapPoint&) const = default;
};

// --- which things, in which order ----------------------------------------------------------------

// Tab order: the objects in their order (border bars left out), the worms, the balls, then the
// flags or the lap borders.
std::vector<Thing> ThingsInOrder(const MapLevel& m);
// The next (step +1) or previous (-1) thing in Tab order; None lies between the last and the first.
Thing NextThing(const MapLevel& m, Thing current, int step);
bool IsSelectable(const MapLevel& m, Thing t);

// --- points --------------------------------------------------------------------------------------

// The grips Enter steps through: Whole, then each point that moves alone.
std::vector<Grip> GripsOf(const MapLevel& m, Thing t);
// The points drawn with grips, each with the grip a press on it takes: a line's or bar's two, a
// circle's centre (the whole circle) and rim, any other thing's one; none for a NONE object.
struct GripPlace {
  Grip Of;
  MapPoint At;
};
std::vector<GripPlace> GripPlaces(const MapLevel& m, Thing t);
// Where a grip is: a point's own place (a BAR's end corner on the row just below it, a CIRCLE's rim
// where the placement screen puts its cursor); the whole thing's is its first point.
MapPoint GripPoint(const MapLevel& m, Thing t, Grip g);

// Moves the thing, or the grip's point alone, by (dx, dy) within the rules the menus and the
// placement screen keep to; a move that would leave them stops at them, and a value already outside
// them (typed, or from a file) only moves towards them. A NONE object does not move. Returns whether
// the level changed.
bool MoveThing(MapLevel& m, Thing t, Grip g, int dx, int dy);

// --- what the map adds and takes away ------------------------------------------------------------

// A new last object of the type (LINE .. CIRCLE) begun at (x, y), or 0 when the level holds 128.
int StartObject(MapLevel& m, int type, int x, int y);
// While its begin point is placed: a new object's shape from its begin point (pulled inside its
// limits): a LINE's end on it, a BAR one row high under it, a CIRCLE of the default radius.
void PlaceNewObject(MapLevel& m, int k, int x, int y);
// The object or ball goes and the later ones close up; false for the other things.
bool RemoveThing(MapLevel& m, Thing t);
// Disables or enables the object; false for any other thing, or a NONE object.
bool ToggleObject(MapLevel& m, Thing t);
// A new last ball at (x, y) (within 0..255), moving down-left as a created one does; its number, or
// 0 when the level holds 32.
int AddBall(MapLevel& m, int x, int y);
// Turns a worm's start direction by an eighth of a turn, or a ball's to the next diagonal, the same
// way round (down, then right, then up for a worm; down-right, up-right, up-left for a ball); false
// for the other things.
bool TurnThing(MapLevel& m, Thing t);

// --- under a pixel -------------------------------------------------------------------------------

// Each selectable thing drawn with its own index into `drawn` (from 1), in the order the picture
// draws them, so the topmost is the one left at a pixel; `selected` counts as topmost of the objects.
std::vector<Thing> DrawThingIndices(const MapLevel& m, Thing selected, Surface indices);
// The topmost thing at (x, y), or the nearest within 3 pixels; None where there is none.
Thing ThingAt(const std::vector<Thing>& drawn, Surface indices, int x, int y);
// The grip of the thing whose point lies within 2 pixels of (x, y) (Whole where none does).
Grip GripAt(const MapLevel& m, Thing t, int x, int y);

// A disabled object's shape is drawn from this copy, its type made positive.
LevelObject AsEnabled(const LevelObject& o);

// --- in words ------------------------------------------------------------------------------------

// As the menus write it: "OBJECT 3 BAR (10,20)-(30,41)", "WORM 2 (63,2)", "BALL 5 (12,29) DIR 3",
// "FLAG 1 (10,10)", "LAP BORDERS (28; 63)"; empty for None.
std::string ThingText(const MapLevel& m, Thing t);
// The thing's name without its values, for the undo step ("OBJECT 3", "WORM 2", "LAP BORDERS").
std::string ThingName(Thing t);
