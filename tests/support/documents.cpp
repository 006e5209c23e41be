#include "tests/support/documents.h"

#include <string>

#include "document/new_level.h"

void SetCounts(int s, int m, int r, int k) {
  LevelFileHeader& h = Header();
  h.SingleCount = uint8_t(s);
  h.MultiCount = uint8_t(m);
  h.RaceCount = uint8_t(r);
  h.CtfCount = uint8_t(k);
  h.LevelCount = uint8_t(s + m + r + k);
}

void MakeDocument(int single, int multi, int race, int ctf) {
  LevelFileHeader& h = Header();
  h.SingleCount = h.MultiCount = h.RaceCount = h.CtfCount = 0;
  h.LevelCount = 0;
  int n = 0;
  auto add = [&](int count, LevelCategory category, uint8_t& counter) {
    for (int i = 0; i < count; ++i) {
      ++counter;
      h.LevelCount = uint8_t(++n);
      SetCreationValues(LevelAt(n), category, n);
    }
  };
  add(single, LevelCategory::Singleplayer, h.SingleCount);
  add(multi, LevelCategory::Multiplayer, h.MultiCount);
  add(race, LevelCategory::Race, h.RaceCount);
  add(ctf, LevelCategory::Ctf, h.CtfCount);
}

void SetObject(Level& lv, int k, int8_t type, int x1, int y1, int x2, int y2) {
  lv.Objects[k] = LevelObject{type, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)};
  if (lv.ObjectCount < k) lv.ObjectCount = uint8_t(k);
}

void GoldenFourCategories() {
  MakeDocument(1, 1, 1, 1);
  Level& single = LevelAt(1);
  SetObject(single, 1, ObjLine, 10, 10, 50, 30);
  SetObject(single, 2, ObjFatLine, 20, 45, 110, 40);
  SetObject(single, 3, ObjBar, 80, 8, 100, 12);
  SetObject(single, 4, ObjCircle, 30, 40, 6, 0);
  SetObject(single, 5, -ObjBar, 2, 2, 120, 50);  // disabled: invisible
  single.BallCount = 2;
  single.Balls[1] = BouncyBall{20, 70, 1};
  single.Balls[2] = BouncyBall{48, 100, 2};

  Level& multi = LevelAt(2);
  SetObject(multi, 1, ObjBar, 30, 14, 36, 30);
  SetObject(multi, 2, ObjBar, 92, 14, 98, 30);
  SetObject(multi, 3, ObjCircle, 64, 28, 4, 0);

  Level& race = LevelAt(3);
  SetObject(race, 1, ObjBar, 24, 16, 104, 25);
  SetObject(race, 2, ObjFatLine, 2, 2, 20, 20);
  SetObject(race, 3, ObjFatLine, 124, 2, 106, 20);

  Level& ctf = LevelAt(4);  // sprite size 0: flags take the default sprite's size
  SetObject(ctf, 1, ObjLine, 40, 2, 40, 20);
  SetObject(ctf, 2, ObjLine, 88, 36, 88, 54);
  SetObject(ctf, 3, ObjCircle, 64, 28, 8, 0);
}

// A field 200 columns wide and 230 rows tall: its bottom lies below the surface.
void GoldenTallField() {
  MakeDocument(1, 0, 0, 0);
  Level& lv = LevelAt(1);
  lv.FieldWidth = 200;
  lv.FieldHeight = 230;
  lv.Worms[1] = WormStart{160, 180, 150};
  SetObject(lv, 1, ObjCircle, 100, 200, 40, 0);
  SetObject(lv, 2, ObjBar, 150, 20, 190, 0);  // height 0 here draws nothing
  SetObject(lv, 3, ObjBar, 160, 0, 162, 0);   // height 0 at row 0: rows 0..191
  SetObject(lv, 4, ObjFatLine, 10, 150, 190, 228);
  lv.BallCount = 1;
  lv.Balls[1] = BouncyBall{198, 60, 0};
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

void MakeFullDocument(unsigned seed) {
  MakeDocument(16, 16, 16, 16);
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&](int range) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return int(x % uint32_t(range));
  };
  for (int n = 1; n <= MaxLevels; ++n) {
    Level& level = LevelAt(n);
    level.Description.Set("LEVEL " + std::to_string(n) + " OF SEED " + std::to_string(seed));
    for (int k = 1; k <= MaxObjects; ++k)
      SetObject(level, k, int8_t(1 + next(4)), next(120) + 2, next(50) + 2, next(120) + 2, next(50) + 2);
    level.BallCount = MaxBalls;
    for (int b = 1; b <= MaxBalls; ++b)
      level.Balls[b] = BouncyBall{uint8_t(next(50) + 3), uint8_t(next(120) + 3), uint8_t(next(4))};
  }
}
