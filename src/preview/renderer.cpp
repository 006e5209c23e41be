#include "preview/renderer.h"

#include <cmath>
#include <numbers>

#include "compiler/format.h"
#include "document/limits.h"

namespace {

constexpr uint8_t FineGrid1 = 2, FineGrid2 = 4, CentreDark = 2, CentreBright = 6, ScreenGrid = 8;
constexpr uint8_t WormDisc = 12, WormStroke = 14, LapBorder = 16, ObjectColour = 18;
constexpr uint8_t Highlighted = HighlightColour, BallColour = 20, FrameColour = 22, Flag1Colour = 26, Flag2Colour = 28;

constexpr int16_t GridRight = LevelGridWidth - 1, GridBottom = LevelGridHeight - 1;

void DrawGrid(Surface s) {
  for (int x = 3; x <= GridRight; x += 8) DrawLine(int16_t(x), 0, int16_t(x), GridBottom, FineGrid1, s);
  for (int y = 4; y <= GridBottom; y += 8) DrawLine(0, int16_t(y), GridRight, int16_t(y), FineGrid1, s);
  for (int x = 7; x <= GridRight; x += 8) DrawLine(int16_t(x), 0, int16_t(x), GridBottom, FineGrid2, s);
  for (int y = 0; y <= GridBottom; y += 8) DrawLine(0, int16_t(y), GridRight, int16_t(y), FineGrid2, s);
  for (int x : {127, 255}) DrawLine(int16_t(x), 0, int16_t(x), GridBottom, ScreenGrid, s);
  for (int y : {0, 56, 112, 168}) DrawLine(0, int16_t(y), GridRight, int16_t(y), ScreenGrid, s);
}

// Checkered: the bright colour where the position's parity is `brightParity`.
uint8_t Checker(int v, int brightParity) { return (v & 1) == brightParity ? CentreBright : CentreDark; }

void DrawCentreLines(int fw, int fh, Surface s) {
  for (int x = 2; x <= fw - 2; ++x) PutPixel(int16_t(x), int16_t(fh / 2), Checker(x, 0), s);
  if (fh % 2 == 0)
    for (int x = 2; x <= fw - 2; ++x) PutPixel(int16_t(x), int16_t(fh / 2 - 1), Checker(x, 1), s);
  for (int y = 2; y <= fh - 2; ++y) PutPixel(int16_t(fw / 2), int16_t(y), Checker(y, 0), s);
  if (fw % 2 == 0)
    for (int y = 2; y <= fh - 2; ++y) PutPixel(int16_t(fw / 2 - 1), int16_t(y), Checker(y, 1), s);
}

// Angles in 256ths of a turn: 0 down, 64 right, 128 up, 192 left.
void DrawStroke(int x, int y, int direction, double length, uint8_t colour, Surface s) {
  double a = direction / 128.0 * std::numbers::pi;
  DrawLine(int16_t(x), int16_t(y), int16_t(x + std::lround(length * std::sin(a))),
           int16_t(y + std::lround(length * std::cos(a))), colour, s);
}

void DrawWormMarker(const WormStart& w, Surface s, uint8_t disc = WormDisc, uint8_t stroke = WormStroke) {
  FillDisc(w.X, w.Y, 2, disc, s);
  DrawStroke(w.X, w.Y, w.Direction, 20, stroke, s);
  DrawStroke(w.X, w.Y, w.Direction - 13, 15, disc, s);
  DrawStroke(w.X, w.Y, w.Direction + 13, 15, disc, s);
  PutPixel(w.X, w.Y, 0, s);
}

// The right edge stands at the wall area's, never left of one calculator screen.
void DrawFrame(const Level& lv, Surface s) {
  int fw = lv.FieldWidth, fh = lv.FieldHeight;
  int a = WallAreaWidth(lv) - 2, b = WallAreaWidth(lv) - 1;
  DrawLine(0, 0, GridRight, 0, FrameColour, s);
  DrawLine(0, 1, GridRight, 1, FrameColour, s);
  DrawLine(0, 2, 0, 187, FrameColour, s);
  DrawLine(1, 2, 1, 187, FrameColour, s);
  DrawLine(int16_t(a), 2, int16_t(a), int16_t(fh - 1), FrameColour, s);
  DrawLine(int16_t(b), 2, int16_t(b), int16_t(fh - 1), FrameColour, s);
  DrawLine(0, int16_t(fh - 2), int16_t(fw - 1), int16_t(fh - 2), FrameColour, s);
  DrawLine(0, int16_t(fh - 1), int16_t(fw - 1), int16_t(fh - 1), FrameColour, s);
}

bool ValidLevel(int n) { return n >= 1 && n <= MaxLevels; }

}  // namespace

void RenderLevel(const LevelFile& doc, int n, int16_t highlight, Surface s) {
  if (!ValidLevel(n)) return;
  const Level& lv = doc.Levels[n];
  const LevelFileHeader& h = doc.Header;
  LevelCategory category = CategoryOf(h, n);
  int fw = lv.FieldWidth, fh = lv.FieldHeight;

  DrawGrid(s);
  DrawCentreLines(fw, fh, s);

  if (category == LevelCategory::Race) {
    int v = lv.VerticalLapBorder(), hb = lv.HorizontalLapBorder();
    DrawLine(int16_t(v), 0, int16_t(v), int16_t(hb), Flag1Colour, s);
    DrawLine(int16_t(v), int16_t(hb), int16_t(v), int16_t(fh - 1), Flag2Colour, s);
    DrawLine(0, int16_t(hb), int16_t(fw - 1), int16_t(hb), LapBorder, s);
  }

  for (int w = 1; w <= WormsOf(category); ++w) DrawWormMarker(lv.Worms[w], s);

  if (category == LevelCategory::Ctf) {
    uint8_t size = uint8_t(SpriteSizeInUse(lv, h));
    FillBlock(lv.Flag1X, lv.Flag1Y, size, size, Flag1Colour, s);
    FillBlock(lv.Flag2X, lv.Flag2Y, size, size, Flag2Colour, s);
  }

  DrawFrame(lv, s);

  // A count beyond the table (a damaged file) draws only what the table holds.
  int objects = Min(lv.ObjectCount, MaxObjects);
  for (int k = 1; k <= objects; ++k)
    if (k != highlight) DrawObject(doc, n, k, ObjectColour, s);
  if (highlight > 0 && highlight <= objects) DrawObject(doc, n, highlight, Highlighted, s);

  int balls = Min(lv.BallCount, MaxBalls);
  for (int b = 1; b <= balls; ++b) FillBlock(lv.Balls[b].X, lv.Balls[b].Y, 2, 2, BallColour, s);
}

void DrawHighlightedWorm(const WormStart& worm, Surface surface) { DrawWormMarker(worm, surface, Highlighted, Highlighted); }

void RenderThumbnail(const LevelFile& doc, int level, int16_t ox, int16_t oy, uint8_t n, Surface offScreen,
                     Surface target) {
  if (n == 0) return;
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x <= GridRight; ++x) offScreen.Pixels[y * GraphicsWidth + x] = 0;
  RenderLevel(doc, level, 0, offScreen);
  for (int X = 0; X <= GridRight / n; ++X) {
    // Block bounds are 8-bit: a block whose end wraps below its start is empty.
    int firstColumn = (n * X) & 255, lastColumn = (n * (X + 1) - 1) & 255;
    for (int Y = 0; Y <= 199 / n; ++Y) {
      int firstRow = (n * Y) & 255, lastRow = (n * (Y + 1) - 1) & 255;
      uint8_t m = 0;
      for (int c = firstColumn; c <= lastColumn; ++c)
        for (int r = firstRow; r <= lastRow; ++r) {
          uint8_t v = GetPixel(int16_t(c), int16_t(r), offScreen);
          if (v > m) m = v;
        }
      PutPixel(int16_t(ox + X), int16_t(oy + Y), m, target);
    }
  }
}

int DrawManyLevels(const LevelFile& doc, uint8_t n, Surface offScreen, Surface target) {
  if (n == 0) return 0;
  int cellW = GridRight / n + 1, cellH = LevelGridHeight / n + 1;
  int count = Min(doc.Header.LevelCount, int16_t(n * n));
  count = Min(int16_t(count), MaxLevels);
  for (int L = 1; L <= count; ++L)
    RenderThumbnail(doc, L, int16_t(cellW * ((L - 1) % n)), int16_t(cellH * ((L - 1) / n)), n, offScreen, target);
  return count;
}
