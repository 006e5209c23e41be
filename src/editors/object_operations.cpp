#include "editors/object_operations.h"

#include <algorithm>

#include "editors/level_tables.h"

int ObjectsIn(const Level& level) { return EntriesInUse(level.ObjectCount, level.Objects); }

bool ObjectsFull(const Level& level) { return ObjectsIn(level) >= MaxObjects; }

int AppendObject(Level& level) {
  const int k = AppendEntry(level.ObjectCount, level.Objects);
  if (k != 0) level.Objects[k].Type = ObjNone;
  return k;
}

void RemoveObject(Level& level, int k) { RemoveEntry(level.ObjectCount, level.Objects, k); }

void RemoveBorderBars(Level& level) {
  for (int k = ObjectsIn(level); k >= 1; --k)
    if (IsBorderBar(level.Objects[k])) RemoveObject(level, k);
}

namespace {

bool AppendBar(Level& level, int x1, int y1, int x2, int y2) {
  const int k = AppendObject(level);
  if (k != 0) level.Objects[k] = LevelObject{ObjBar, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)};
  return k != 0;
}

}  // namespace

bool AppendRightBorder(Level& level) {
  return level.FieldWidth >= CalculatorScreenWidth ||
         AppendBar(level, level.FieldWidth - 2, 0, CalculatorScreenWidth - 1, 255);
}

bool AppendBottomBorder(Level& level) {
  return level.FieldHeight >= CalculatorScreenHeight ||
         AppendBar(level, 2, level.FieldHeight, level.FieldWidth - 1, 255 - level.FieldHeight);
}

FieldCentre CentreOf(const Level& level) {
  const int w = level.FieldWidth - 1, h = level.FieldHeight - 1;
  return FieldCentre{w / 2, h / 2, w / 4, h / 4};
}

int DefaultRadius(const Level& level) { return std::min(level.FieldHeight - 3, level.FieldWidth - 3) / 4; }

void SetObjectType(Level& level, int k, int type) {
  LevelObject& o = level.Objects[k];
  o.Type = int8_t(type);
  const FieldCentre c = CentreOf(level);
  switch (type) {
    case ObjCircle:
      o.X1 = uint8_t(c.X);
      o.Y1 = uint8_t(c.Y);
      o.X2 = uint8_t(DefaultRadius(level));
      o.Y2 = 0;
      break;
    case ObjLine:
    case ObjFatLine:
    case ObjBar:
      o.X1 = uint8_t(c.X - c.QX);
      o.Y1 = uint8_t(c.Y - c.QY);
      o.X2 = uint8_t(c.X + c.QX);
      o.Y2 = uint8_t(c.Y + c.QY);
      if (type == ObjBar) o.Y2 = uint8_t(o.Y2 - o.Y1);
      break;
    default:
      break;
  }
}

void SetBarBeginRow(LevelObject& bar, int row) {
  bar.Y2 = uint8_t(bar.Y2 + bar.Y1 - row);
  bar.Y1 = uint8_t(row);
}

void SetBarEndRow(LevelObject& bar, int row) {
  int end = row;
  if (end < bar.Y1) {
    end = bar.Y1;
    bar.Y1 = uint8_t(row);
  }
  bar.Y2 = uint8_t(end - bar.Y1);
}
