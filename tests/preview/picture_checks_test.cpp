// The checks on a level's picture against the renderer's own drawing of it: what they call a wall is
// what RenderLevel draws as one, and "nowhere for a worm" is where PREVIEW LEVEL's "1" marks nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "preview/picture_checks.h"
#include "preview/preview_screens.h"
#include "preview/problems.h"
#include "preview/renderer.h"
#include "tests/support/preview_fixture.h"

namespace {

constexpr uint8_t WallColour = 18;  // RenderLevel's colour of an object

struct PictureChecks : PreviewTest {
  PictureChecks() {
    MakeDocument(1, 1, 0, 0);  // 1 singleplayer, 2 multiplayer
    State.CurrentLevel = 1;
  }
  Level& Lv(int n = 1) { return LevelAt(n); }

  std::vector<std::string> Found(int n = 1) {
    Problems found;
    CheckLevelPicture(State.Document, n, found);
    std::vector<std::string> texts;
    for (const Problem& p : found) texts.push_back(p.Text);
    return texts;
  }
  // Whether RenderLevel's picture has a wall pixel in the w x h block at (x, y).
  bool RenderedWallIn(int n, int x, int y, int w, int h) {
    ClearSurface(off);
    RenderLevel(State.Document, n, 0, off);
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (At(i, j) == WallColour) return true;
    return false;
  }
  // Whether PREVIEW LEVEL's "1" marked any place.
  bool OverlayMarksAPlace() {
    device.ClearScript();
    device.Pause();
    device.Type("1");
    try {
      PreviewLevel(0);
    } catch (const ScriptEnded&) {
    }
    for (auto it = device.Snapshots.rbegin(); it != device.Snapshots.rend(); ++it)
      if (it->Mode == VideoMode::Graphics) {
        for (uint8_t p : it->Pixels)
          if (p == 29) return true;
        return false;
      }
    return false;
  }
};

// The worm of level 1 starts at (63,2) with the default sprite of 4: its square is columns 63..66.
TEST_F(PictureChecks, AWormOnePixelInsideAWallAndOnePixelClearOfIt) {
  struct Case {
    int wallColumn;
    bool touches;
  } cases[] = {{66, true}, {67, false}, {63, true}, {62, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallColumn);
    Lv().ObjectCount = 0;
    SetObject(Lv(), 1, ObjLine, c.wallColumn, 0, c.wallColumn, 40);
    EXPECT_EQ(RenderedWallIn(1, 63, 2, 4, 4), c.touches);
    std::vector<std::string> expected;
    if (c.touches) expected = {"level 1: worm 1 at (63,2) starts in a wall: its 4x4 square touches object 1 (LINE)"};
    EXPECT_EQ(Found(), expected);
  }
  // A disabled wall is drawn by nobody.
  Lv().Objects[1].Type = -ObjLine;
  EXPECT_FALSE(RenderedWallIn(1, 63, 2, 4, 4));
  EXPECT_TRUE(Found().empty());
  // The frame's rows and columns are the field's edge: a worm at the last column and row the worms
  // editor allows reaches over them, and over the border bars of a field smaller than one screen.
  Lv().FieldWidth = 100;
  Lv().FieldHeight = 40;
  Lv().Worms[1] = WormStart{0, 37, 97};
  SetObject(Lv(), 1, ObjBar, 98, 0, 127, 255);
  SetObject(Lv(), 2, ObjBar, 2, 40, 99, 215);
  EXPECT_TRUE(RenderedWallIn(1, 97, 37, 4, 4));
  EXPECT_TRUE(Found().empty());
  // A bar of that form inside the field is a wall like any other.
  SetObject(Lv(), 3, ObjBar, 0, 36, 99, 219);
  EXPECT_EQ(Found(), std::vector<std::string>{"level 1: worm 1 at (97,37) starts in a wall: its 4x4 square "
                                              "touches object 3 (BAR)"});
  Lv().FieldWidth = 128;
  Lv().FieldHeight = 57;
  Lv().Worms[1] = WormStart{0, 2, 63};
  Lv().ObjectCount = 1;
  // The level's own sprite: a square of 8 reaches column 70.
  SetObject(Lv(), 1, ObjLine, 70, 0, 70, 40);
  Lv().SpriteSize = 8;
  EXPECT_TRUE(RenderedWallIn(1, 63, 2, 8, 8));
  EXPECT_EQ(Found(), std::vector<std::string>{"level 1: worm 1 at (63,2) starts in a wall: its 8x8 square "
                                              "touches object 1 (LINE)"});
}

TEST_F(PictureChecks, ABallOnAWallsEdgeAndBesideIt) {
  SetObject(Lv(), 1, ObjBar, 30, 10, 40, 10);  // columns 30..40, rows 10..19
  Lv().BallCount = 1;
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{29, 15, true}, {28, 15, false}, {40, 19, true}, {41, 15, false}, {35, 8, false}, {35, 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Lv().Balls[1] = BouncyBall{uint8_t(c.y), uint8_t(c.x), 0};
    Lv().BallCount = 0;  // the wall under the ball as drawn before the ball covers it
    EXPECT_EQ(RenderedWallIn(1, c.x, c.y, 2, 2), c.inside);
    Lv().BallCount = 1;
    std::vector<std::string> expected;
    if (c.inside)
      expected = {"level 1: ball 1 at (" + std::to_string(c.x) + "," + std::to_string(c.y) +
                  ") is inside a wall: object 1 (BAR)"};
    EXPECT_EQ(Found(), expected);
  }
}

TEST_F(PictureChecks, TwoWormsOnOneSquareOnlyWhereTheirSquaresMeet) {
  State.CurrentLevel = 2;
  Level& mp = Lv(2);  // worms at (2,28), (125,28), (63,2), (63,54)
  mp.Worms[3] = WormStart{0, 31, 5};
  EXPECT_EQ(Found(2), std::vector<std::string>{"level 2: worm 3 at (5,31) starts on the square of worm 1 at (2,28)"});
  mp.Worms[3] = WormStart{0, 32, 5};  // a row below worm 1's square
  EXPECT_TRUE(Found(2).empty());
  // A singleplayer level has one worm, whatever the other slots hold.
  Lv().Worms[2] = Lv().Worms[1];
  EXPECT_TRUE(Found(1).empty());
}

TEST_F(PictureChecks, NowhereForTheWormIsWhereTheOverlayMarksNothing) {
  struct Case {
    const char* what;
    int width, height, sprite;
    std::vector<LevelObject> walls;
    bool place;
  } cases[] = {
      {"a sprite of 8 in a 5x5 field", 5, 5, 8, {}, false},
      {"a sprite of 1 in a 5x5 field", 5, 5, 1, {}, false},
      {"a sprite of 8 in an 11x11 field", 11, 11, 8, {}, false},
      {"a sprite of 8 in a 12x12 field", 12, 12, 8, {}, true},
      {"an open field", 128, 57, 4, {}, true},
      {"a field filled but one corner", 128, 57, 4, {{ObjBar, 2, 2, 124, 39}, {ObjBar, 2, 41, 110, 14}}, true},
      {"a field filled to the frame", 128, 57, 4, {{ObjBar, 2, 2, 125, 53}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lv().FieldWidth = uint8_t(c.width);
    Lv().FieldHeight = uint8_t(c.height);
    Lv().SpriteSize = uint8_t(c.sprite);
    Lv().ObjectCount = 0;
    int k = 0;
    for (const LevelObject& o : c.walls) SetObject(Lv(), ++k, o.Type, o.X1, o.Y1, o.X2, o.Y2);
    EXPECT_EQ(OverlayMarksAPlace(), c.place);
    bool reported = false;
    for (const std::string& text : Found()) reported |= text.find("no place where a worm fits") != std::string::npos;
    EXPECT_EQ(reported, !c.place);
  }
}

TEST_F(PictureChecks, AFlagInsideAWall) {
  MakeDocument(0, 0, 0, 1);  // flags at (8,27) and (116,27), the default sprite of 4
  SetObject(Lv(), 1, ObjCircle, 124, 30, 3, 0);  // columns 121..127
  EXPECT_FALSE(RenderedWallIn(1, 116, 27, 4, 4));
  EXPECT_EQ(Found(), std::vector<std::string>{});
  SetObject(Lv(), 1, ObjCircle, 122, 30, 3, 0);  // reaches column 119
  EXPECT_TRUE(RenderedWallIn(1, 116, 27, 4, 4));
  EXPECT_EQ(Found(), std::vector<std::string>{"level 1: flag 2 at (116,27) is inside a wall: its 4x4 square "
                                              "touches object 1 (CIRCLE)"});
}

// Measuring and checking read the document and leave it as it was.
TEST_F(PictureChecks, FindingProblemsChangesNothing) {
  MakeDocument(20, 20, 12, 12);
  for (int n = 1; n <= 64; n += 7) SetObject(LevelAt(n), 1, ObjBar, 10, 10, 100, 40);
  const LevelFile before = State.Document;
  ProblemsMemo memo;
  Problems first = FindProblems(State.Document), memoised = FindProblems(State.Document, memo);
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
  ASSERT_EQ(first.size(), memoised.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].Text, memoised[i].Text);
  // After one change only that level is found again, and the list is the one found from nothing.
  SetObject(LevelAt(3), 1, ObjBar, 60, 0, 70, 40);
  Problems again = FindProblems(State.Document, memo), fresh = FindProblems(State.Document);
  ASSERT_EQ(again.size(), fresh.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].Text, fresh[i].Text);
}

}  // namespace
