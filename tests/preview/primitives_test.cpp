#include <algorithm>
#include <map>

#include "tests/support/preview_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points Sorted(Points p) {
  std::sort(p.begin(), p.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
  return p;
}

TEST(IntegerHelpers, SignMinMax) {
  EXPECT_EQ(Sign(5), 1);
  EXPECT_EQ(Sign(-32768), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Min(3, -4), -4);
  EXPECT_EQ(Max(3, -4), 3);
  EXPECT_EQ(Min(7, 7), 7);
  EXPECT_EQ(Max(-1, 200), 200);
}

TEST_F(PreviewTest, PixelsOutsideTheSurfaceAreDiscardedAndReadAsZero) {
  for (auto [x, y] : Points{{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 32767}, {319, 200}}) {
    PutPixel(int16_t(x), int16_t(y), 18, off);
    EXPECT_EQ(GetPixel(int16_t(x), int16_t(y), off), 0) << x << "," << y;
  }
  EXPECT_EQ(CountOf(18), 0);
  EXPECT_TRUE(GuardsIntact());
  PutPixel(319, 199, 22, off);
  PutPixel(0, 0, 20, off);
  EXPECT_EQ(off.Pixels[SurfaceSize - 1], 22);
  EXPECT_EQ(off.Pixels[0], 20);
}

TEST_F(PreviewTest, LineWalks) {
  struct Case {
    int x1, y1, x2, y2;
    Points pixels;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      // The walk starts at the first point, so a reversed line can take other pixels.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {7, 9, 7, 9, {{7, 9}}},
      {10, 10, 13, 7, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}},
      {0, 3, 0, 0, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
      {-2, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {317, 199, 322, 199, {{317, 199}, {318, 199}, {319, 199}}},
      {318, 199, 322, 201, {{318, 199}}},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    DrawLine(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 18, off);
    EXPECT_EQ(PixelsOf(18), Sorted(c.pixels)) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
  EXPECT_TRUE(GuardsIntact());
}

// Row widths of what FillDisc left, top to bottom, each row checked to be one centred span.
std::vector<int> RowWidths(const Points& pixels, int cx) {
  std::map<int, std::vector<int>> rows;
  for (auto [x, y] : pixels) rows[y].push_back(x);
  std::vector<int> widths;
  for (auto& [y, xs] : rows) {
    int w = int(xs.size());
    EXPECT_EQ(xs.front(), cx - w / 2) << "row " << y;
    EXPECT_EQ(xs.back(), cx + w / 2) << "row " << y;
    widths.push_back(w);
  }
  return widths;
}

TEST_F(PreviewTest, DiscShapes) {
  struct Case {
    uint8_t r;
    int count;
    std::vector<int> widths;
  } cases[] = {
      {0, 1, {1}},
      {1, 9, {3, 3, 3}},
      {2, 21, {3, 5, 5, 5, 3}},
      {3, 37, {3, 5, 7, 7, 7, 5, 3}},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    FillDisc(50, 60, c.r, 12, off);
    Points p = PixelsOf(12);
    EXPECT_EQ(int(p.size()), c.count) << "r = " << int(c.r);
    EXPECT_EQ(RowWidths(p, 50), c.widths) << "r = " << int(c.r);
    EXPECT_EQ(p.front().second, 60 - c.r);
  }
}

TEST_F(PreviewTest, MarkingSetsOrClearsBitZero) {
  Surface screen = ScreenSurface();
  struct Case {
    uint8_t mode;
    uint8_t before[3], after[3];
  } cases[] = {
      {MarkOn, {0, 18, 29}, {1, 19, 29}},
      {MarkOff, {1, 19, 29}, {0, 18, 28}},
      {MarkOn, {255, 1, 20}, {255, 1, 21}},
      {MarkOff, {0, 255, 22}, {0, 254, 22}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) PutPixel(int16_t(10 + i), 5, c.before[i], screen);
    MarkLine(10, 5, 12, 5, c.mode);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetPixel(int16_t(10 + i), 5, screen), c.after[i]) << int(c.mode) << " " << i;
  }
  // Off the screen a mark does nothing.
  MarkLine(-5, -5, -1, -1, MarkOn);
  MarkLine(320, 100, 400, 100, MarkOn);
  EXPECT_EQ(GetPixel(0, 0, screen), 0);
}

TEST_F(PreviewTest, MarkDiscCoversTheFilledDiscAndUndoes) {
  Surface screen = ScreenSurface();
  for (uint8_t r : {0, 1, 2, 3, 9}) {
    ClearSurface(screen);
    ClearSurface(off);
    FillDisc(100, 100, r, 18, off);
    for (int i = 0; i < 2; ++i) MarkDisc(100, 100, r, MarkOn);
    EXPECT_EQ(PixelsOf(1, screen), PixelsOf(18)) << int(r);
    MarkDisc(100, 100, r, MarkOff);
    EXPECT_EQ(PixelsOf(0, screen).size(), size_t(SurfaceSize)) << int(r);
  }
}

TEST_F(PreviewTest, BlocksWithEightBitSizes) {
  struct Case {
    int x, y;
    uint8_t w, h;
    int count;
    int minX, minY, maxX, maxY;
  } cases[] = {
      {10, 20, 3, 2, 6, 10, 20, 12, 21},
      {100, 10, 0, 1, 220, 100, 10, 319, 10},   // width 0 is 256, clipped at 319
      {5, 100, 1, 0, 100, 5, 100, 5, 199},      // height 0 is 256, clipped at 199
      {-2, -2, 4, 4, 4, 0, 0, 1, 1},
      {318, 198, 4, 4, 4, 318, 198, 319, 199},
      {-300, 50, 0, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    FillBlock(int16_t(c.x), int16_t(c.y), c.w, c.h, 26, off);
    Points p = PixelsOf(26);
    ASSERT_EQ(int(p.size()), c.count) << c.x << "," << c.y;
    if (p.empty()) continue;
    EXPECT_EQ(p.front(), std::pair(c.minX, c.minY));
    EXPECT_EQ(p.back(), std::pair(c.maxX, c.maxY));
  }
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(PreviewTest, CircleCutAtTheEdges) {
  FillDisc(250, 100, 100, 18, off);
  EXPECT_TRUE(GuardsIntact());
  EXPECT_EQ(At(319, 100), 18);
  EXPECT_EQ(At(150, 100), 18);
  EXPECT_EQ(At(149, 100), 0);
  EXPECT_EQ(At(250, 0), 18);
  EXPECT_EQ(At(250, 199), 18);
  EXPECT_EQ(At(152, 20), 0);  // outside the disc's corner
  // Row 199 holds a span of the disc's row 99 below centre, cut at column 319.
  int row199 = 0;
  for (int x = 0; x < 320; ++x) row199 += At(x, 199) == 18;
  EXPECT_GT(row199, 0);
  EXPECT_LT(row199, 201);
}

// Sets object 1 of level 1 and returns it.
LevelObject& OnlyObject(int8_t type, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  State.CurrentLevel = 1;
  LevelObject& o = LevelAt(1).Objects[1];
  o = LevelObject{type, x1, y1, x2, y2};
  LevelAt(1).ObjectCount = 1;
  return o;
}

TEST_F(PreviewTest, ObjectShapes) {
  struct Case {
    const char* what;
    LevelObject o;
    int count;
    int minX, minY, maxX, maxY;
  } cases[] = {
      {"line", {ObjLine, 10, 10, 20, 15}, 11, 10, 10, 20, 15},
      {"fat line", {ObjFatLine, 255, 10, 255, 20}, 24, 255, 10, 256, 21},
      {"fat line, diagonal", {ObjFatLine, 10, 10, 12, 12}, 10, 10, 10, 13, 13},
      {"bar", {ObjBar, 30, 40, 34, 3}, 15, 30, 40, 34, 42},
      {"bar reversed", {ObjBar, 34, 40, 30, 1}, 5, 30, 40, 34, 40},
      {"bar of height 0 at row 0", {ObjBar, 10, 0, 12, 0}, 3 * 192, 10, 0, 12, 191},
      {"bar of height 0 at row 5", {ObjBar, 10, 5, 12, 0}, 0, 0, 0, 0, 0},
      {"bar wrapping past 255", {ObjBar, 10, 250, 12, 10}, 0, 0, 0, 0, 0},
      {"bar ending on 255", {ObjBar, 10, 250, 12, 6}, 3, 10, 191, 12, 191},
      {"bar below 191", {ObjBar, 10, 189, 12, 10}, 9, 10, 189, 12, 191},
      {"circle", {ObjCircle, 100, 50, 2, 99}, 21, 98, 48, 102, 52},
      {"none", {ObjNone, 10, 10, 20, 20}, 0, 0, 0, 0, 0},
      {"disabled line", {-ObjLine, 10, 10, 20, 20}, 0, 0, 0, 0, 0},
      {"disabled bar", {-ObjBar, 10, 10, 20, 20}, 0, 0, 0, 0, 0},
      {"type 5", {5, 10, 10, 20, 20}, 0, 0, 0, 0, 0},
      {"type -128", {-128, 10, 10, 20, 20}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    OnlyObject(c.o.Type, c.o.X1, c.o.Y1, c.o.X2, c.o.Y2);
    DrawObject(State.Document, State.CurrentLevel, 1, 18, off);
    Points p = PixelsOf(18);
    ASSERT_EQ(int(p.size()), c.count) << c.what;
    if (p.empty()) continue;
    int minX = 320, maxX = -1;
    for (auto [x, y] : p) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_EQ(std::pair(minX, p.front().second), std::pair(c.minX, c.minY)) << c.what;
    EXPECT_EQ(std::pair(maxX, p.back().second), std::pair(c.maxX, c.maxY)) << c.what;
  }
}

TEST_F(PreviewTest, MarkObjectCoversTheDrawnObjectAndUndoes) {
  Surface screen = ScreenSurface();
  LevelObject objects[] = {{ObjLine, 3, 4, 60, 30}, {ObjFatLine, 60, 30, 3, 4}, {ObjBar, 20, 20, 40, 10},
                           {ObjCircle, 60, 40, 7, 0}, {ObjBar, 20, 0, 22, 0}};
  for (const LevelObject& o : objects) {
    ClearSurface(screen);
    ClearSurface(off);
    OnlyObject(o.Type, o.X1, o.Y1, o.X2, o.Y2);
    for (int x = 0; x < 320; ++x) PutPixel(int16_t(x), 25, 18, screen);  // a wall under the object
    DrawObject(State.Document, State.CurrentLevel, 1, 20, off);
    MarkObject(State.Document, State.CurrentLevel, 1, MarkOn);
    for (auto [x, y] : PixelsOf(20)) EXPECT_EQ(GetPixel(int16_t(x), int16_t(y), screen), y == 25 ? 19 : 1);
    EXPECT_EQ(CountOf(20), int(PixelsOf(1, screen).size() + PixelsOf(19, screen).size()));
    MarkObject(State.Document, State.CurrentLevel, 1, MarkOff);
    EXPECT_EQ(PixelsOf(18, screen).size(), 320u);
    EXPECT_EQ(PixelsOf(0, screen).size(), size_t(SurfaceSize - 320));
  }
}

TEST_F(PreviewTest, ObjectNumbersOutsideTheTableDrawNothing) {
  OnlyObject(ObjLine, 10, 10, 20, 20);
  DrawObject(State.Document, State.CurrentLevel, 0, 18, off);
  DrawObject(State.Document, State.CurrentLevel, 129, 18, off);
  State.CurrentLevel = 0;
  DrawObject(State.Document, State.CurrentLevel, 1, 18, off);
  EXPECT_EQ(CountOf(18), 0);
}

TEST_F(PreviewTest, EnteringGraphicsClearsAndLoadsThePreviewPalette) {
  device.Palette[10] = PaletteEntry{1, 2, 3};
  device.Palette[30] = PaletteEntry{4, 5, 6};
  device.Pixels[1234] = 77;
  EnterGraphics();
  EXPECT_EQ(device.Mode, VideoMode::Graphics);
  EXPECT_EQ(device.Pixels[1234], 0);
  struct Expect {
    int index;
    PaletteEntry rgb;
  } expected[] = {{0, {0, 0, 0}},     {1, {32, 0, 0}},    {2, {8, 0, 0}},     {3, {35, 0, 0}},
                  {4, {12, 0, 0}},    {5, {38, 0, 0}},    {6, {20, 0, 0}},    {7, {40, 0, 0}},
                  {8, {28, 0, 0}},    {9, {44, 0, 0}},    {12, {48, 32, 0}},  {13, {44, 0, 0}},
                  {14, {48, 48, 0}},  {15, {52, 0, 0}},   {16, {32, 32, 32}}, {17, {48, 0, 0}},
                  {18, {48, 48, 48}}, {19, {63, 0, 0}},   {20, {63, 63, 20}}, {21, {63, 16, 0}},
                  {22, {63, 63, 63}}, {23, {63, 0, 0}},   {26, {0, 0, 63}},   {27, {63, 0, 0}},
                  {28, {0, 63, 0}},   {29, {0, 48, 0}},   {10, {1, 2, 3}},    {30, {4, 5, 6}}};
  for (const Expect& e : expected) EXPECT_EQ(device.Palette[e.index], e.rgb) << e.index;

  PaletteEntry colours[256];
  PreviewPaletteColours(colours);
  EXPECT_EQ(colours[20], (PaletteEntry{63, 63, 20}));
  EXPECT_EQ(colours[10], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(colours[255], (PaletteEntry{0, 0, 0}));
}

TEST_F(PreviewTest, SetGraphicsModeOnlySwitchesAndClears) {
  device.Palette[2] = PaletteEntry{1, 1, 1};
  device.Pixels[0] = 9;
  SetGraphicsMode();
  EXPECT_EQ(device.Mode, VideoMode::Graphics);
  EXPECT_EQ(device.Pixels[0], 0);
  EXPECT_EQ(device.Palette[2], (PaletteEntry{1, 1, 1}));
}

}  // namespace
