// The mouse as the graphics screens use it, and the placement screen: one point of a wall object
// moved with the keys or the mouse while the level is shown, stored into the object at every step.
#pragma once

#include <cstdint>

enum PlacedPoint : uint8_t { BeginPoint = 0, EndPoint = 1 };

// The pointer in surface columns (0..319) and rows (0..199), and the two buttons.
struct MouseReading {
  int16_t X, Y;
  bool Left, Right;
  bool operator==(const MouseReading&) const = default;
};
MouseReading ReadMouse();
void SetPointer(int16_t x, int16_t y);

// Moves the begin or end point of object k of level CurrentLevel; returns when the user accepts.
void PlaceObject(int k, PlacedPoint point);
