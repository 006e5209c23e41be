// The limits the editors keep a level within and the rules they share with the checker and the
// compiler, stated once: the prompts' ranges, tunnelix-cli check and COMPILE read them from here.
#pragma once

#include "document/records.h"

// A closed range of values; empty when High < Low.
struct ValueRange {
  int Low, High;
  bool Holds(int v) const { return v >= Low && v <= High; }
};

// One calculator screen: a field of this size does not scroll.
constexpr int CalculatorScreenWidth = 128;
constexpr int CalculatorScreenHeight = 57;

// The field size prompts' range.
constexpr ValueRange FieldSizeRange{5, 255};
// The field's frame is this thick on every side; worms, flags and lap borders stay inside it.
constexpr int FieldFrame = 2;

// The columns or rows inside the frame: 2 .. size - 3.
inline ValueRange InsideFrame(int fieldSize) { return {FieldFrame, fieldSize - 1 - FieldFrame}; }
// A worm starts inside the frame.
inline ValueRange WormRange(int fieldSize) { return InsideFrame(fieldSize); }
// A lap border's column or row: 2 .. size - 2.
inline ValueRange LapBorderRange(int fieldSize) { return {FieldFrame, fieldSize - FieldFrame}; }
// A flag's top-left corner, so that the whole s x s flag stays inside the frame: 2 .. size - 2 - s.
inline ValueRange FlagRange(int fieldSize, int flagSize) { return {FieldFrame, fieldSize - FieldFrame - flagSize}; }
// A typed begin or end point of a line or bar: 2 .. size - 2; a fat line is a pixel wider.
inline ValueRange ObjectPointRange(int fieldSize, int type) {
  return {FieldFrame, fieldSize - (type == ObjFatLine ? FieldFrame + 1 : FieldFrame)};
}

// Singleplayer levels need a pea; every worm needs a length.
constexpr int LeastPeas = 1;
constexpr int LeastStartLength = 1;
// A ball's direction: bit 0 right, bit 1 up.
constexpr int BallDirections = 4;

// The size of the sprite a level's worms and flags have: its own, or the default sprite's when its
// SpriteSize is 0.
inline int SpriteSizeInUse(const Level& level, const LevelFileHeader& h) {
  return level.SpriteSize != 0 ? level.SpriteSize : h.DefaultSprite.Size;
}

// Singleplayer levels have one worm, every other level four.
inline int WormsOf(LevelCategory category) { return category == LevelCategory::Singleplayer ? 1 : MaxWorms; }

// A ball lies in the field when its position does.
inline bool InField(const Level& level, int x, int y) {
  return x >= 0 && y >= 0 && x < level.FieldWidth && y < level.FieldHeight;
}

// Walls may fill the whole calculator screen of a field smaller than one screen (the border bars
// do): they are drawn and compiled in this area, and a bar that reaches the bottom ends at its bottom.
inline int WallAreaWidth(const Level& level) {
  return level.FieldWidth > CalculatorScreenWidth ? level.FieldWidth : CalculatorScreenWidth;
}
inline int WallAreaHeight(const Level& level) {
  return level.FieldHeight > CalculatorScreenHeight ? level.FieldHeight : CalculatorScreenHeight;
}

// A border bar: a BAR, enabled or not, whose Y1 + Y2 is exactly 255 (added without wrapping). The
// level editor's automatic borders have this form; the compiler gives such a bar the height that
// ends at the bottom of the wall area.
inline bool IsBorderBar(const LevelObject& o) {
  return (o.Type == ObjBar || o.Type == -ObjBar) && o.Y1 + o.Y2 == 255;
}
