// The documents the benchmarks work on: a multiplayer level with a dozen walls of every kind (the
// graphics), and the largest document there is (the compiler and the checks).
#pragma once

#include <iterator>
#include <string>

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

// 16 levels of each category, each with its own sprite, 32 balls and 128 objects of every type.
inline void FullDocument() {
  ResetState();
  LevelFileHeader& h = Header();
  h.SingleCount = h.MultiCount = h.RaceCount = h.CtfCount = 16;
  h.LevelCount = 64;
  for (int g = 1; g <= 9; ++g) {
    h.GameFirst[g] = 1;
    h.GameLast[g] = 16;
  }
  h.EndType = 1;
  h.EndMessage.Set("Congratulations!!");
  for (int n = 1; n <= 64; ++n) {
    Level& lv = LevelAt(n);
    lv.Name.Set("LEVEL NAME " + std::to_string(n));
    lv.SpriteSize = 8;
    lv.BallCount = 32;
    for (int b = 1; b <= 32; ++b) lv.Balls[b] = BouncyBall{uint8_t(b), uint8_t(2 * b), uint8_t(b & 3)};
    lv.FieldWidth = 255;
    lv.FieldHeight = 255;
    lv.ObjectCount = 128;
    for (int k = 1; k <= 128; ++k)
      lv.Objects[k] = LevelObject{int8_t(1 + k % 4), uint8_t(k), uint8_t(k), uint8_t(k + 5), uint8_t(255 - k)};
  }
}
