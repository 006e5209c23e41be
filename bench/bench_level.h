// The level the graphics benchmarks draw: a multiplayer level with a dozen walls of every kind.
#pragma once

#include <iterator>

#include "document/new_level.h"
#include "document/state.h"

// A fresh document holding that one level, CurrentLevel on it.
inline void MakeWallsLevel() {
  ResetState();
  Header().SingleCount = 0;
  Header().MultiCount = 1;
  Header().LevelCount = 1;
  Level& lv = LevelAt(1);
  SetCreationValues(lv, LevelCategory::Multiplayer, 1);
  const LevelObject walls[] = {
      {ObjLine, 10, 10, 100, 40},  {ObjFatLine, 20, 50, 60, 20}, {ObjLine, 70, 30, 78, 34},
      {ObjBar, 30, 12, 50, 6},     {ObjCircle, 90, 20, 6, 0},    {ObjLine, 110, 5, 110, 50},
      {ObjBar, 5, 44, 40, 3},      {ObjCircle, 64, 40, 3, 0},    {ObjFatLine, 100, 50, 120, 8},
      {ObjLine, 3, 3, 124, 53},    {ObjBar, 80, 48, 100, 2},     {ObjCircle, 20, 30, 4, 0},
  };
  lv.ObjectCount = uint8_t(std::size(walls));
  for (size_t k = 0; k < std::size(walls); ++k) lv.Objects[k + 1] = walls[k];
  State.CurrentLevel = 1;
}
