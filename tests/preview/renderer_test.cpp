#include "preview/renderer.h"

#include "tests/support/preview_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// A document of one level of the given category (its creation values), with CurrentLevel on it.
Level& OneLevel(LevelCategory category) {
  MakeDocument(category == LevelCategory::Singleplayer, category == LevelCategory::Multiplayer,
               category == LevelCategory::Race, category == LevelCategory::Ctf);
  State.CurrentLevel = 1;
  return LevelAt(1);
}

// A level with nothing but its field: one worm, parked far down where the tests do not look.
Level& PlainLevel(int width = 128, int height = 57) {
  Level& lv = OneLevel(LevelCategory::Singleplayer);
  lv.FieldWidth = uint8_t(width);
  lv.FieldHeight = uint8_t(height);
  lv.Worms[1] = WormStart{0, 170, 220};
  return lv;
}

TEST_F(PreviewTest, GridOfAnEmptyField) {
  PlainLevel(0, 0);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  struct Probe {
    int x, y, colour;
  } probes[] = {
      {3, 20, 2},    {251, 20, 2},  {20, 4, 2},    {20, 188, 2},   // first fine set
      {7, 20, 4},    {255, 20, 8},  {20, 184, 4},  {20, 8, 4},     // second fine set
      {127, 20, 8},  {127, 190, 8}, {20, 56, 8},   {20, 112, 8},   {20, 168, 8},  // screen grid
      {3, 191, 2},   {3, 192, 0},   {256, 4, 0},   {259, 4, 0},    {21, 21, 0},   // nothing else
      {3, 4, 2},     {7, 4, 4},     {3, 8, 4},     {7, 8, 4},      {127, 4, 8},   {3, 56, 8},  // crossings
      {0, 0, 22},    {255, 1, 22},  {0, 187, 22},  {1, 187, 22},   {0, 188, 2},   // frame, empty field
      {126, 2, 22},  {127, 2, 22},  {126, 3, 0},   {127, 3, 8},    // right edge walked from row 2 up
  };
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(PreviewTest, CentreLinesAndFrameOfTheStandardField) {
  PlainLevel(128, 57);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  struct Probe {
    int x, y, colour;
  } probes[] = {
      {64, 10, 6},  {64, 9, 2},   {63, 10, 2},  {63, 9, 6},    // two checkered columns, 64 and 63
      {64, 54, 6},  {64, 55, 22},                              // column ends at FH - 2 under the frame
      {10, 28, 6},  {9, 28, 2},   {126, 28, 22}, {10, 27, 0},  // one row, 28 (FH odd)
      {2, 28, 6},   {1, 28, 22},
      {126, 2, 22}, {127, 56, 22}, {128, 30, 0}, {125, 30, 0},  // right edge
      {0, 55, 22},  {127, 55, 22}, {0, 56, 22},  {128, 56, 8},  {20, 57, 0},  // bottom edge
  };
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PreviewTest, CentreLinesOfOddAndEvenFields) {
  struct Case {
    int width, height;
    int rows[2], columns[2];  // -1: none
  } cases[] = {
      {101, 58, {29, 28}, {50, -1}},
      {100, 57, {28, -1}, {50, 49}},
      {3, 3, {-1, -1}, {-1, -1}},  // loops from 2 to 1 draw nothing
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    PlainLevel(c.width, c.height);
    RenderLevel(State.Document, State.CurrentLevel, 0, off);
    for (int i = 0; i < 2; ++i) {
      if (c.rows[i] >= 0) {
        EXPECT_EQ(At(30, c.rows[i]), i == 0 ? 6 : 2) << c.width << "x" << c.height << " row " << c.rows[i];
        EXPECT_EQ(At(31, c.rows[i]), i == 0 ? 2 : 6);
      }
      if (c.columns[i] >= 0) {
        EXPECT_EQ(At(c.columns[i], 30), i == 0 ? 6 : 2) << c.width << "x" << c.height << " column " << c.columns[i];
        EXPECT_EQ(At(c.columns[i], 31), i == 0 ? 2 : 6);
      }
    }
    if (c.width == 3) {
      EXPECT_EQ(CountOf(6), 0);
    }
  }
}

TEST_F(PreviewTest, FrameOfAHundredColumnField) {
  PlainLevel(100, 57);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  for (int y = 2; y <= 56; ++y) {
    EXPECT_EQ(At(126, y), 22) << y;
    EXPECT_EQ(At(127, y), 22) << y;
  }
  for (int x = 0; x <= 99; ++x) {
    EXPECT_EQ(At(x, 55), 22) << x;
    EXPECT_EQ(At(x, 56), 22) << x;
  }
  EXPECT_NE(At(100, 56), 22);
  EXPECT_NE(At(110, 55), 22);
  EXPECT_NE(At(98, 30), 22);
  EXPECT_NE(At(126, 57), 22);
}

TEST_F(PreviewTest, FrameOfAWideField) {
  PlainLevel(200, 100);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_EQ(At(198, 50), 22);
  EXPECT_EQ(At(199, 99), 22);
  EXPECT_NE(At(126, 50), 22);
  EXPECT_EQ(At(199, 98), 22);
  EXPECT_NE(At(200, 98), 22);
}

TEST_F(PreviewTest, WormStrokeOffsets) {
  struct Case {
    int d;
    int stroke[2], left[2], right[2];
  } cases[] = {
      {0, {0, 20}, {-5, 14}, {5, 14}},
      {64, {20, 0}, {14, 5}, {14, -5}},
      {128, {0, -20}, {5, -14}, {-5, -14}},
      {192, {-20, 0}, {-14, -5}, {-14, 5}},
      {32, {14, 14}, {7, 13}, {13, 7}},
      {5, {2, 20}, {-3, 15}, {6, 14}},  // d - 13 below 0
  };
  const int X = 60, Y = 100;
  for (const Case& c : cases) {
    ClearSurface(off);
    Level& lv = PlainLevel(128, 57);
    lv.Worms[1] = WormStart{uint8_t(c.d), Y, X};
    RenderLevel(State.Document, State.CurrentLevel, 0, off);
    EXPECT_EQ(At(X + c.stroke[0], Y + c.stroke[1]), 14) << "d = " << c.d;
    EXPECT_EQ(At(X + c.left[0], Y + c.left[1]), 12) << "d = " << c.d;
    EXPECT_EQ(At(X + c.right[0], Y + c.right[1]), 12) << "d = " << c.d;
    EXPECT_EQ(At(X, Y), 0) << "d = " << c.d;
    // The strokes end there: one step further is background or grid.
    EXPECT_LT(At(X + c.stroke[0] + Sign(int16_t(c.stroke[0])), Y + c.stroke[1] + Sign(int16_t(c.stroke[1]))), 12)
        << "d = " << c.d;
  }
}

TEST_F(PreviewTest, WormDiscUnderTheStrokes) {
  Level& lv = PlainLevel(128, 57);
  lv.Worms[1] = WormStart{0, 100, 60};  // strokes point down
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  for (auto [dx, dy] : std::vector<std::pair<int, int>>{{-2, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, 0}, {-2, 1}})
    EXPECT_EQ(At(60 + dx, 100 + dy), 12) << dx << "," << dy;
  EXPECT_NE(At(62, 98), 12);  // a disc of radius 2 has no corners
}

TEST_F(PreviewTest, WormMarkersByCategory) {
  struct Case {
    LevelCategory category;
    int markers;
  } cases[] = {
      {LevelCategory::Singleplayer, 1},
      {LevelCategory::Multiplayer, 4},
      {LevelCategory::Race, 4},
      {LevelCategory::Ctf, 4},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    Level& lv = OneLevel(c.category);
    lv.FieldWidth = 255;
    lv.FieldHeight = 199;
    lv.Flag1X = lv.Flag1Y = lv.Flag2X = lv.Flag2Y = 250;  // flags and lap borders out of the way
    for (int w = 1; w <= 4; ++w) lv.Worms[w] = WormStart{0, uint8_t(40 * w), uint8_t(45 * w)};
    RenderLevel(State.Document, State.CurrentLevel, 0, off);
    int shown = 0;
    for (int w = 1; w <= 4; ++w) shown += At(45 * w - 1, 40 * w - 1) == 12 && At(45 * w, 40 * w) == 0;
    EXPECT_EQ(shown, c.markers) << int(c.category);
  }
}

TEST_F(PreviewTest, WormsAtTheOriginAreStillDrawn) {
  for (LevelCategory category : {LevelCategory::Singleplayer, LevelCategory::Multiplayer}) {
    ClearSurface(off);
    Level& lv = OneLevel(category);
    lv.Worms[1] = WormStart{0, 30, 60};
    for (int w = 2; w <= 4; ++w) lv.Worms[w] = WormStart{0, 0, 0};
    RenderLevel(State.Document, State.CurrentLevel, 0, off);
    // The right side stroke of a worm at the origin pointing down ends at (5, 14).
    EXPECT_EQ(At(5, 14) == 12, category != LevelCategory::Singleplayer);
    EXPECT_TRUE(GuardsIntact());
  }
}

TEST_F(PreviewTest, RaceLapBorders) {
  Level& lv = OneLevel(LevelCategory::Race);  // V = 63, H = 28
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_EQ(At(63, 10), 26);
  EXPECT_EQ(At(63, 27), 26);
  EXPECT_EQ(At(63, 29), 28);
  EXPECT_EQ(At(63, 54), 28);
  EXPECT_EQ(At(40, 28), 16);
  EXPECT_EQ(At(63, 28), 16);  // the horizontal border is drawn last
  EXPECT_EQ(At(63, 0), 22);   // the frame covers the top end
  EXPECT_EQ(At(130, 28), 2);  // the horizontal border ends at FW - 1; the grid goes on
  lv.FieldWidth = 200;
  ClearSurface(off);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_EQ(At(197, 28), 16);
}

TEST_F(PreviewTest, CtfFlagsAreSpriteSizedSquares) {
  struct Case {
    int spriteSize, defaultSize, side;
  } cases[] = {{0, 4, 4}, {0, 7, 7}, {3, 4, 3}, {8, 1, 8}};
  for (const Case& c : cases) {
    ClearSurface(off);
    Level& lv = OneLevel(LevelCategory::Ctf);
    Header().DefaultSprite.Size = uint8_t(c.defaultSize);
    lv.SpriteSize = uint8_t(c.spriteSize);
    lv.Flag1X = 10, lv.Flag1Y = 40;
    lv.Flag2X = 100, lv.Flag2Y = 41;
    RenderLevel(State.Document, State.CurrentLevel, 0, off);
    Points blue = PixelsOf(26), green = PixelsOf(28);
    ASSERT_EQ(int(blue.size()), c.side * c.side) << c.spriteSize << "/" << c.defaultSize;
    ASSERT_EQ(int(green.size()), c.side * c.side);
    EXPECT_EQ(blue.front(), std::pair(10, 40));
    EXPECT_EQ(blue.back(), std::pair(10 + c.side - 1, 40 + c.side - 1));
    EXPECT_EQ(green.front(), std::pair(100, 41));
    EXPECT_EQ(green.back(), std::pair(100 + c.side - 1, 41 + c.side - 1));
  }
}

TEST_F(PreviewTest, HighlightOnlyForAnObjectInRange) {
  struct Case {
    int highlight;
    int colours[3];
  } cases[] = {
      {0, {18, 18, 18}}, {-1, {18, 18, 18}}, {4, {18, 18, 18}}, {-32768, {18, 18, 18}},
      {1, {20, 18, 18}}, {3, {18, 18, 20}},
  };
  for (const Case& c : cases) {
    ClearSurface(off);
    Level& lv = PlainLevel(128, 57);
    lv.ObjectCount = 3;
    for (int k = 1; k <= 3; ++k) lv.Objects[k] = LevelObject{ObjLine, 10, uint8_t(10 * k + 1), 50, uint8_t(10 * k + 1)};
    lv.Objects[4] = LevelObject{ObjLine, 10, 45, 50, 45};  // beyond the count: never drawn
    RenderLevel(State.Document, State.CurrentLevel, int16_t(c.highlight), off);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(At(20, 10 * k + 1), c.colours[k - 1]) << c.highlight << " object " << k;
    EXPECT_NE(At(20, 45), 18);
    EXPECT_NE(At(20, 45), 20);
  }
}

TEST_F(PreviewTest, HighlightedObjectLiesOnTop) {
  Level& lv = PlainLevel(128, 57);
  lv.ObjectCount = 2;
  lv.Objects[1] = LevelObject{ObjLine, 10, 20, 50, 20};
  lv.Objects[2] = LevelObject{ObjBar, 30, 10, 30, 20};
  RenderLevel(State.Document, State.CurrentLevel, 1, off);
  EXPECT_EQ(At(30, 20), 20);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_EQ(At(30, 20), 18);
}

TEST_F(PreviewTest, BallsAreTwoByTwoSquaresOnTop) {
  Level& lv = PlainLevel(128, 57);
  lv.ObjectCount = 1;
  lv.Objects[1] = LevelObject{ObjBar, 20, 20, 40, 10};
  lv.BallCount = 2;
  lv.Balls[1] = BouncyBall{25, 30, 3};
  lv.Balls[2] = BouncyBall{199, 255, 0};
  lv.Balls[3] = BouncyBall{40, 40, 0};  // beyond the count
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  Points yellow = PixelsOf(20);
  EXPECT_EQ(yellow, (Points{{30, 25}, {31, 25}, {30, 26}, {31, 26}, {255, 199}, {256, 199}}));
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(PreviewTest, CountsBeyondTheTablesAreCut) {
  Level& lv = PlainLevel(128, 57);
  lv.ObjectCount = 255;
  lv.BallCount = 255;
  for (int k = 1; k <= MaxObjects; ++k) lv.Objects[k] = LevelObject{ObjLine, 3, 3, 3, 3};
  RenderLevel(State.Document, State.CurrentLevel, 200, off);
  EXPECT_EQ(At(3, 3), 18);
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(PreviewTest, EmptyLevelShowsGridCentreLinesWormAndFrameOnly) {
  OneLevel(LevelCategory::Singleplayer);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  for (uint8_t c : {16, 18, 20, 26, 28}) EXPECT_EQ(CountOf(c), 0) << int(c);
  EXPECT_GT(CountOf(14), 0);
  EXPECT_GT(CountOf(12), 0);
  EXPECT_GT(CountOf(22), 0);
  EXPECT_GT(CountOf(6), 0);
}

TEST_F(PreviewTest, RenderingDrawsOverWhatIsThere) {
  PlainLevel(128, 57);
  PutPixel(21, 21, 77, off);
  PutPixel(300, 150, 99, off);
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_EQ(At(21, 21), 77);
  EXPECT_EQ(At(300, 150), 99);
}

TEST_F(PreviewTest, TallFieldStaysOnTheSurface) {
  Level& lv = PlainLevel(255, 250);
  lv.ObjectCount = 2;
  lv.Objects[1] = LevelObject{ObjCircle, 128, 240, 60, 0};
  lv.Objects[2] = LevelObject{ObjFatLine, 254, 254, 254, 254};
  lv.BallCount = 1;
  lv.Balls[1] = BouncyBall{255, 255, 0};
  RenderLevel(State.Document, State.CurrentLevel, 0, off);
  EXPECT_TRUE(GuardsIntact());
  EXPECT_EQ(At(253, 199), 22);
  EXPECT_EQ(At(254, 199), 22);
  EXPECT_EQ(At(128, 199), 18);
}

// The bounding box of what a thumbnail wrote onto a target filled with 0xFF (an index nothing draws).
struct Covered {
  int minX = 320, minY = 200, maxX = -1, maxY = -1;
};

TEST_F(PreviewTest, ThumbnailSizes) {
  struct Case {
    uint8_t n, ox, oy;
    int width, height;
  } cases[] = {
      {1, 0, 0, 256, 200},
      {4, 10, 20, 64, 50},
      {5, 3, 7, 52, 40},
      {8, 0, 0, 32, 25},
      {32, 255, 195, 8, 7},
  };
  std::vector<uint8_t> targetMemory(SurfaceSize);
  Surface target{targetMemory.data()};
  for (const Case& c : cases) {
    std::fill(targetMemory.begin(), targetMemory.end(), 0xFF);
    PlainLevel(128, 57);
    std::fill(off.Pixels, off.Pixels + SurfaceSize, 0x33);
    RenderThumbnail(State.Document, State.CurrentLevel, c.ox, c.oy, c.n, off, target);
    Covered cov;
    int count = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (targetMemory[y * 320 + x] != 0xFF) {
          ++count;
          cov.minX = std::min(cov.minX, x), cov.maxX = std::max(cov.maxX, x);
          cov.minY = std::min(cov.minY, y), cov.maxY = std::max(cov.maxY, y);
        }
    int visibleW = std::min(c.width, 320 - c.ox), visibleH = std::min(c.height, 200 - c.oy);
    EXPECT_EQ(count, visibleW * visibleH) << "n = " << int(c.n);
    EXPECT_EQ(cov.minX, c.ox);
    EXPECT_EQ(cov.minY, c.oy);
    EXPECT_EQ(cov.maxX, c.ox + visibleW - 1) << "n = " << int(c.n);
    EXPECT_EQ(cov.maxY, c.oy + visibleH - 1) << "n = " << int(c.n);
    // The off-screen columns 256..319 are left as they were.
    EXPECT_EQ(At(256, 0), 0x33);
    EXPECT_EQ(At(319, 199), 0x33);
    EXPECT_EQ(At(255, 199), 0);
  }
}

TEST_F(PreviewTest, ThumbnailKeepsTheHighestIndexOfEachBlock) {
  std::vector<uint8_t> targetMemory(SurfaceSize, 0xFF);
  Surface target{targetMemory.data()};
  PlainLevel(128, 57);
  RenderThumbnail(State.Document, State.CurrentLevel, 0, 0, 5, off, target);
  auto T = [&](int x, int y) { return int(targetMemory[y * 320 + x]); };
  EXPECT_EQ(T(0, 0), 22);    // frame
  EXPECT_EQ(T(50, 0), 22);   // columns 250..254 of the frame's top rows
  for (int y = 0; y < 40; ++y) EXPECT_EQ(T(51, y), 0) << y;  // the block would wrap past 255: empty
  EXPECT_EQ(T(25, 5), 22);   // columns 125..129: the right frame wins over the screen grid
  EXPECT_EQ(T(20, 20), 4);   // rows 100..104, columns 100..104: fine grid 4 and 2 at column 103
  EXPECT_EQ(T(5, 39), 0);    // rows 195..199: below the grid
}

TEST_F(PreviewTest, ManyLevelsLayout) {
  struct Case {
    int levels;
    uint8_t n;
    int drawn;
  } cases[] = {{20, 4, 16}, {3, 4, 3},   {5, 1, 1},    {64, 8, 64},
               {64, 32, 64}, {7, 2, 4}, {20, 17, 20}, {64, 21, 64}};  // the last of a row of 17 or 21 at column 256, 260
  std::vector<uint8_t> targetMemory(SurfaceSize);
  Surface target{targetMemory.data()};
  for (const Case& c : cases) {
    std::fill(targetMemory.begin(), targetMemory.end(), 0xFF);
    MakeDocument(c.levels, 0, 0, 0);
    EXPECT_EQ(DrawManyLevels(State.Document, c.n, off, target), c.drawn) << c.levels << " levels, n = " << int(c.n);
    int cellW = 255 / c.n + 1, cellH = 192 / c.n + 1;
    for (int L = 1; L <= c.n * c.n && L <= 64; ++L) {
      int x = cellW * ((L - 1) % c.n), y = cellH * ((L - 1) / c.n);
      // Below the rows that the row above may overlap, an empty cell is untouched.
      int probe = L <= c.drawn ? targetMemory[y * 320 + x] : targetMemory[(y + 3) * 320 + x];
      EXPECT_EQ(probe, L <= c.drawn ? 22 : 0xFF) << "level " << L << ", n = " << int(c.n);
    }
  }
}

TEST_F(PreviewTest, ManyLevelsLaterRowsLieOnTop) {
  std::vector<uint8_t> targetMemory(SurfaceSize, 0xFF);
  Surface target{targetMemory.data()};
  MakeDocument(4, 0, 0, 0);
  for (int L = 1; L <= 4; ++L) LevelAt(L).FieldHeight = 199;  // thumbnails reach their last row
  DrawManyLevels(State.Document, 2, off, target);
  // n = 2: cells of 128 x 97, thumbnails 128 x 100; row 97 belongs to the second row's top frame.
  EXPECT_EQ(targetMemory[96 * 320 + 60], 0);   // first row: field rows 192..193
  EXPECT_EQ(targetMemory[97 * 320 + 60], 22);  // second row's top frame over the first's field rows 194..195
  EXPECT_EQ(targetMemory[98 * 320 + 60], 0);   // over the first row's bottom frame
  EXPECT_EQ(targetMemory[99 * 320 + 60], 2);
}

TEST_F(PreviewTest, ManyLevelsOfAnEmptyDocumentDrawNothing) {
  std::vector<uint8_t> targetMemory(SurfaceSize, 0xFF);
  Surface target{targetMemory.data()};
  MakeDocument(0, 0, 0, 0);
  EXPECT_EQ(DrawManyLevels(State.Document, 4, off, target), 0);
  EXPECT_EQ(std::count(targetMemory.begin(), targetMemory.end(), 0xFF), SurfaceSize);
  DrawManyLevels(State.Document, 0, off, target);
}

}  // namespace
