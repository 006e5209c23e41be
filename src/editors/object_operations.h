// The wall objects of a level: the list (append, remove), the level editor's automatic border bars
// and the rules by which the objects editor fills in coordinates. A level holds at most 128 objects;
// nothing here ever stores one beyond them.
#pragma once

#include "document/limits.h"

// ObjectCount as the list uses it: unsigned, and never more than the record holds.
int ObjectsIn(const Level& level);
bool ObjectsFull(const Level& level);
// A new last object of type NONE whose coordinate bytes keep what the slot held. Returns its number,
// or 0 when the level is full.
int AppendObject(Level& level);
// Object k goes; the later ones move down one place, and the slot after the new last keeps its bytes.
void RemoveObject(Level& level, int k);

// The field size entry takes the borders away before it asks and puts them back after each answer.
void RemoveBorderBars(Level& level);
// Walls off the columns right of a field narrower than one calculator screen. False when the level
// needs the border but holds MaxObjects already (then nothing is added).
bool AppendRightBorder(Level& level);
// The same for the rows below a field lower than one screen.
bool AppendBottomBorder(Level& level);

// The middle of the field and a quarter of it on each side, where new coordinates start.
struct FieldCentre {
  int X, Y;    // (FieldWidth - 1) div 2, (FieldHeight - 1) div 2
  int QX, QY;  // (FieldWidth - 1) div 4, (FieldHeight - 1) div 4
};
FieldCentre CentreOf(const Level& level);

// The radius a new CIRCLE gets: a quarter of the field's smaller side less its frame.
int DefaultRadius(const Level& level);

// Object k takes the type (0..4) and coordinates centred in the field: a circle in the middle, a
// line or bar across the middle half. NONE leaves the coordinates alone; a disabled object is
// enabled again.
void SetObjectType(Level& level, int k, int type);
// A BAR's first row moves while its bottom edge stays where it was (Y2 modulo 256).
void SetBarBeginRow(LevelObject& bar, int row);
// A BAR's end row (the row just below it): above the first row, the two change places.
void SetBarEndRow(LevelObject& bar, int row);
