// The placement screen: one point of a wall object moved with the keys or the mouse while the level
// is shown, stored into the object at every step; and the pointer as the graphics screens set it.
#pragma once

#include <cstdint>

enum PlacedPoint : uint8_t { BeginPoint = 0, EndPoint = 1 };

// Moves the pointer to surface column x (0..319), row y (0..199).
void SetPointer(int16_t x, int16_t y);

// Moves the begin or end point of object k of level CurrentLevel; returns when the user accepts.
void PlaceObject(int k, PlacedPoint point);
