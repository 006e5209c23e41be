#include "preview/picture_checks.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "preview/renderer.h"

namespace {

std::string N(long v) { return std::to_string(v); }
std::string At(int x, int y) { return "(" + N(x) + "," + N(y) + ")"; }

// The level's walls as the renderer draws them, each pixel holding the number of the object drawn
// there last (0: none; disabled objects are not drawn). Only the field inside its frame counts:
// the frame's own rows and columns, where a field smaller than one screen has its border bars, are
// the field's edge, which the ranges of worms, flags and balls check.
struct WallMap {
  SurfaceBuffer Pixels;
  ValueRange Columns, Rows;

  WallMap(const LevelFile& doc, int n)
      : Columns(InsideFrame(doc.Levels[n].FieldWidth)), Rows(InsideFrame(doc.Levels[n].FieldHeight)) {
    ClearSurface(OffScreen(Pixels));
    const Level& lv = doc.Levels[n];
    for (int k = 1; k <= lv.ObjectCount && k <= MaxObjects; ++k)
      if (lv.Objects[k].Type > 0) DrawObject(doc, n, k, uint8_t(k), OffScreen(Pixels));
  }

  // The first wall under a w x h block with its top-left pixel at (x, y), or 0.
  int Under(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (Columns.Holds(i) && Rows.Holds(j))
          if (int k = GetPixel(int16_t(i), int16_t(j), OffScreen(Pixels))) return k;
    return 0;
  }
};

std::string Wall(const Level& lv, int k) {
  int type = lv.Objects[k].Type;
  return "object " + N(k) + " (" + ObjectTypeNames[type] + ")";
}

std::string Square(int size) { return N(size) + "x" + N(size); }

bool WormInField(const Level& lv, const WormStart& w) {
  return WormRange(lv.FieldWidth).Holds(w.X) && WormRange(lv.FieldHeight).Holds(w.Y);
}

// A worm starts on the sprite's square with its top-left pixel at the start, as a flag lies and as
// the free-space overlay marks the places where a worm fits.
void CheckWorms(const LevelFile& doc, int n, WallMap& walls, Problems& out) {
  const Level& lv = doc.Levels[n];
  const int s = SpriteSizeInUse(lv, doc.Header), worms = WormsOf(CategoryOf(doc.Header, n));
  for (int w = 1; w <= worms; ++w) {
    const WormStart& a = lv.Worms[w];
    if (!WormInField(lv, a)) continue;  // outside the field already
    if (int k = walls.Under(a.X, a.Y, s, s))
      out.push_back({LevelPrefix(n) + "worm " + N(w) + " at " + At(a.X, a.Y) + " starts in a wall: its " + Square(s) +
                         " square touches " + Wall(lv, k),
                     ProblemScreen::Level, n});
    for (int v = 1; v < w; ++v) {
      const WormStart& b = lv.Worms[v];
      if (WormInField(lv, b) && std::abs(a.X - b.X) < s && std::abs(a.Y - b.Y) < s)
        out.push_back({LevelPrefix(n) + "worm " + N(w) + " at " + At(a.X, a.Y) + " starts on the square of worm " +
                           N(v) + " at " + At(b.X, b.Y),
                       ProblemScreen::Level, n});
    }
  }
}

void CheckFlags(const LevelFile& doc, int n, WallMap& walls, Problems& out) {
  const Level& lv = doc.Levels[n];
  const int s = SpriteSizeInUse(lv, doc.Header);
  const ValueRange x = FlagRange(lv.FieldWidth, s), y = FlagRange(lv.FieldHeight, s);
  const int xs[2] = {lv.Flag1X, lv.Flag2X}, ys[2] = {lv.Flag1Y, lv.Flag2Y};
  for (int f = 0; f < 2; ++f) {
    if (!x.Holds(xs[f]) || !y.Holds(ys[f])) continue;  // outside the field already
    if (int k = walls.Under(xs[f], ys[f], s, s))
      out.push_back({LevelPrefix(n) + "flag " + N(f + 1) + " at " + At(xs[f], ys[f]) + " is inside a wall: its " +
                         Square(s) + " square touches " + Wall(lv, k),
                     ProblemScreen::Level, n});
  }
}

// A ball is the 2 x 2 block the renderer draws.
void CheckBalls(const LevelFile& doc, int n, WallMap& walls, Problems& out) {
  const Level& lv = doc.Levels[n];
  for (int b = 1; b <= lv.BallCount && b <= MaxBalls; ++b) {
    const BouncyBall& ball = lv.Balls[b];
    if (!InField(lv, ball.X, ball.Y)) continue;  // outside the field already
    if (int k = walls.Under(ball.X, ball.Y, 2, 2))
      out.push_back({LevelPrefix(n) + "ball " + N(b) + " at " + At(ball.X, ball.Y) + " is inside a wall: " + Wall(lv, k),
                     ProblemScreen::Level, n});
  }
}

// As PREVIEW LEVEL's "1" would mark them, on the same picture.
bool HasFreePlace(const LevelFile& doc, int n, int size) {
  const Level& lv = doc.Levels[n];
  const ValueRange x = FreeSpaceCorners(lv.FieldWidth), y = FreeSpaceCorners(lv.FieldHeight);
  if (x.High < x.Low || y.High < y.Low) return false;
  auto picture = std::make_unique<SurfaceBuffer>();
  ClearSurface(OffScreen(*picture));
  RenderLevel(doc, n, 0, OffScreen(*picture));
  for (int i = x.Low; i <= x.High; ++i)
    for (int j = y.Low; j <= y.High; ++j)
      if (FitsAt(OffScreen(*picture), i, j, size)) return true;
  return false;
}

}  // namespace

bool FitsAt(Surface picture, int x, int y, int size) {
  for (int a = x; a < x + size; ++a)
    for (int b = y; b < y + size; ++b)
      if (GetPixel(int16_t(a), int16_t(b), picture) > HighestFree) return false;
  return true;
}

void CheckLevelPicture(const LevelFile& doc, int n, Problems& out) {
  const Level& lv = doc.Levels[n];
  const LevelCategory c = CategoryOf(doc.Header, n);
  auto walls = std::make_unique<WallMap>(doc, n);
  CheckWorms(doc, n, *walls, out);
  if (c == LevelCategory::Ctf) CheckFlags(doc, n, *walls, out);
  CheckBalls(doc, n, *walls, out);
  const int s = SpriteSizeInUse(lv, doc.Header);
  if (!HasFreePlace(doc, n, s))
    out.push_back({LevelPrefix(n) + "no place where a worm fits: no " + Square(s) + " square of the " +
                       N(lv.FieldWidth) + "x" + N(lv.FieldHeight) + " field is clear of walls",
                   ProblemScreen::Level, n});
}
