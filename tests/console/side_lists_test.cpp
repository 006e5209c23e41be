// The levels, objects and balls side lists: entries, numbering, colours and scrolling.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "console/side_lists.h"
#include "console/text.h"
#include "document/state.h"
#include "tests/support/documents.h"
#include "tests/support/screen.h"

namespace {

constexpr int ListColumn = 42;

// A file with s, m, r and c levels described "S1", "M4", ... by category and overall number.
void MakeLevels(int s, int m, int r, int c) {
  SetCounts(s, m, r, c);
  for (int n = 1; n <= Header().LevelCount; ++n) {
    const char* prefix = n <= s ? "S" : n <= s + m ? "M" : n <= s + m + r ? "R" : "C";
    LevelAt(n).Description.Set(prefix + std::to_string(n));
  }
}

struct SideLists : ::testing::Test, ScriptedScreenTest {
  SideLists() { DrawScreenFrame(); }
  std::string ListRow(int i) { return screen().trimmed(2 + i, ListColumn); }  // i = 1..11
  bool ListEmpty() {
    for (int i = 1; i <= 11; ++i)
      if (!ListRow(i).empty()) return false;
    return true;
  }
};

TEST_F(SideLists, EmptyFileShowsNonePresentUnderTheTitle) {
  DrawHeading(1, "EDIT LEVELS");
  Screen s = screen();
  EXPECT_EQ(s.row(2, 42, 80), "LEVELS" + std::string(33, ' '));
  for (int c = 42; c <= 80; ++c) {
    ASSERT_EQ(s.fg(c, 2), 15) << c;
    ASSERT_EQ(s.bg(c, 2), 1) << c;
  }
  EXPECT_EQ(ListRow(1), "NONE PRESENT");
  EXPECT_EQ(s.fg(42, 3), 7);
  EXPECT_EQ(ListRow(2), "");
}

TEST_F(SideLists, NumbersOverallAndWithinCategory) {
  MakeLevels(3, 2, 1, 2);
  DrawHeading(1, "EDIT LEVELS");
  const char* overall[] = {"1: S1", "2: S2", "3: S3", "4: M4", "5: M5", "6: R6", "7: C7", "8: C8"};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(ListRow(i), overall[i - 1]);
  EXPECT_EQ(State.LevelsListNumbering, 1);

  DrawHeading(5, "EDIT GAMETYPES");
  const char* within[] = {"1: S1", "2: S2", "3: S3", "1: M4", "2: M5", "1: R6", "1: C7", "2: C8"};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(ListRow(i), within[i - 1]);
  EXPECT_EQ(State.LevelsListNumbering, 2);
  EXPECT_EQ(ListRow(9), "");
}

TEST_F(SideLists, SkippedSingleplayerLevelsStayGrey) {
  struct Case {
    int gameFirst;
    int greyUpTo;  // levels 1..greyUpTo in 7, the rest in 3
  } cases[] = {{0, 0}, {1, 0}, {3, 2}, {5, 4}};
  MakeLevels(4, 2, 0, 0);
  for (const Case& k : cases) {
    Header().GameFirst[1] = uint8_t(k.gameFirst);
    DrawHeading(1, "EDIT LEVELS");
    Screen s = screen();
    for (int n = 1; n <= 6; ++n) {
      int row = 2 + n;
      EXPECT_EQ(s.fg(42, row), 7) << "number of level " << n;
      int rest = n <= k.greyUpTo ? 7 : 3;
      EXPECT_EQ(s.fg(43, row), rest) << "GameFirst " << k.gameFirst << " level " << n;  // ':'
      EXPECT_EQ(s.fg(45, row), rest) << "GameFirst " << k.gameFirst << " level " << n;  // description
    }
  }
}

TEST_F(SideLists, ScrollingStopsWhenTheLastLevelStandsOnTheTenthRow) {
  struct Case {
    int levels;
    int highestTop;
  } cases[] = {{0, 1}, {9, 1}, {10, 1}, {11, 2}, {15, 6}, {64, 55}};
  for (const Case& k : cases) {
    ResetState();
    MakeLevels(k.levels, 0, 0, 0);
    DrawHeading(1, "EDIT LEVELS");
    for (int i = 0; i < 70; ++i) ScrollSideList(LevelsSideList, +1);
    EXPECT_EQ(State.LevelsListTop, k.highestTop) << k.levels << " levels";
    if (k.levels > 0) {
      EXPECT_EQ(ListRow(1), IntToStr(k.highestTop) + ": S" + IntToStr(k.highestTop));
      int shown = k.levels - k.highestTop + 1;  // the last level's row
      EXPECT_EQ(ListRow(shown), IntToStr(k.levels) + ": S" + IntToStr(k.levels)) << k.levels;
      EXPECT_EQ(ListRow(shown + 1), "") << k.levels;
    }
    for (int i = 0; i < 70; ++i) ScrollSideList(LevelsSideList, -1);
    EXPECT_EQ(State.LevelsListTop, 1);
  }
}

TEST_F(SideLists, ScrolledPastTheEndAfterDeletesTheListAreaStaysEmpty) {
  MakeLevels(15, 0, 0, 0);
  for (int i = 0; i < 5; ++i) ScrollSideList(LevelsSideList, +1);
  ASSERT_EQ(State.LevelsListTop, 6);
  MakeLevels(4, 0, 0, 0);
  DrawHeading(1, "EDIT LEVELS");
  EXPECT_TRUE(ListEmpty());
  ScrollSideList(LevelsSideList, -1);
  EXPECT_EQ(State.LevelsListTop, 5);
  EXPECT_TRUE(ListEmpty());
  ScrollSideList(LevelsSideList, -1);
  EXPECT_EQ(ListRow(1), "4: S4");
  EXPECT_EQ(ListRow(2), "");
  // Right is refused now: 4 is not below 4 - 9.
  ScrollSideList(LevelsSideList, +1);
  EXPECT_EQ(State.LevelsListTop, 4);
}

TEST_F(SideLists, ValuesThatNameNoListIgnoreLeftAndRight) {
  MakeLevels(20, 0, 0, 0);
  LevelAt(1).ObjectCount = 20;
  LevelAt(1).BallCount = 20;
  State.CurrentLevel = 1;
  for (int list : {int(NoSideList), 4, 9, 255}) {
    ScrollSideList(uint8_t(list), +1);
    EXPECT_EQ(State.LevelsListTop, 1);
    EXPECT_EQ(State.ObjectsListTop, 1);
    EXPECT_EQ(State.BallsListTop, 1);
  }
}

void SetObject(Level& level, int k, int type, int x1, int y1, int x2, int y2) {
  level.Objects[k] = LevelObject{int8_t(type), uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)};
}

TEST_F(SideLists, ObjectsAreListedInTheirCoordinateForms) {
  State.CurrentLevel = 2;
  Level& level = LevelAt(2);
  DrawHeading(2, "EDIT LEVEL OBJECTS");
  EXPECT_EQ(screen().trimmed(2, 42), "LEVEL OBJECTS");
  EXPECT_EQ(ListRow(1), "NONE");

  SetObject(level, 1, ObjLine, 1, 2, 3, 4);
  SetObject(level, 2, ObjFatLine, 10, 20, 30, 40);
  SetObject(level, 3, ObjBar, 98, 0, 127, 255);
  SetObject(level, 4, ObjCircle, 63, 28, 10, 0);
  SetObject(level, 5, -ObjLine, 1, 2, 3, 4);
  SetObject(level, 6, ObjNone, 1, 2, 3, 4);
  SetObject(level, 7, ObjBar, 5, 200, 6, 100);  // the bottom row is summed without wrapping
  SetObject(level, 8, -ObjCircle, 1, 1, 1, 0);
  SetObject(level, 9, 9, 1, 2, 3, 4);  // no such type: its number instead of a name
  level.ObjectCount = 9;
  DrawHeading(2, "EDIT LEVEL OBJECTS");
  const char* rows[] = {"1: LINE (1,2)-(3,4)",    "2: FAT LINE (10,20)-(30,40)", "3: BAR (98,0)-(127,255)",
                        "4: CIRCLE (63,28)-(10)", "5: DISABLED",                 "6: DISABLED",
                        "7: BAR (5,200)-(6,300)", "8: DISABLED",                 "9: 9 (1,2)-(3,4)"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(ListRow(i), rows[i - 1]);
  Screen s = screen();
  EXPECT_EQ(s.fg(42, 3), 7);
  EXPECT_EQ(s.fg(43, 3), 3);
  EXPECT_EQ(s.fg(46, 7), 3);  // "DISABLED"
}

TEST_F(SideLists, ObjectsScrollAgainstTheCurrentLevelsCount) {
  State.CurrentLevel = 3;
  LevelAt(3).ObjectCount = 12;
  for (int k = 1; k <= 12; ++k) SetObject(LevelAt(3), k, ObjLine, k, 0, 0, 0);
  DrawHeading(2, "EDIT LEVEL OBJECTS");
  for (int i = 0; i < 5; ++i) ScrollSideList(ObjectsSideList, +1);
  EXPECT_EQ(State.ObjectsListTop, 3);
  EXPECT_EQ(ListRow(1), "3: LINE (3,0)-(0,0)");
  EXPECT_EQ(ListRow(10), "12: LINE (12,0)-(0,0)");
  EXPECT_EQ(ListRow(11), "");
  // The index is shared by all levels and is not adjusted for a level with fewer objects.
  State.CurrentLevel = 4;
  LevelAt(4).ObjectCount = 2;
  DrawHeading(2, "EDIT LEVEL OBJECTS");
  EXPECT_TRUE(ListEmpty());
  ScrollSideList(ObjectsSideList, -1);
  ScrollSideList(ObjectsSideList, -1);
  EXPECT_EQ(State.ObjectsListTop, 1);
  EXPECT_EQ(ListRow(1), "1: DISABLED");
}

TEST_F(SideLists, BallsListShowsPositionAndDirection) {
  State.CurrentLevel = 1;
  Level& level = LevelAt(1);
  DrawBallsList();
  EXPECT_EQ(ListRow(1), "NONE");
  level.BallCount = 13;
  for (int b = 1; b <= 13; ++b) level.Balls[b] = BouncyBall{uint8_t(b), uint8_t(100 + b), uint8_t(b % 4)};
  DrawBallsList();
  EXPECT_EQ(ListRow(1), "1: (101,1),1");
  EXPECT_EQ(ListRow(10), "10: (110,10),2");
  EXPECT_EQ(screen().fg(42, 3), 7);
  EXPECT_EQ(screen().fg(43, 3), 3);
  for (int i = 0; i < 9; ++i) ScrollSideList(BallsSideList, +1);
  EXPECT_EQ(State.BallsListTop, 4);
  EXPECT_EQ(ListRow(10), "13: (113,13),1");
}

TEST_F(SideLists, ListsWithoutACurrentLevelShowNone) {
  State.CurrentLevel = 0;
  DrawObjectsList();
  EXPECT_EQ(ListRow(1), "NONE");
  DrawBallsList();
  EXPECT_EQ(ListRow(1), "NONE");
  ScrollSideList(ObjectsSideList, +1);
  EXPECT_EQ(State.ObjectsListTop, 1);
}

TEST_F(SideLists, ListsGiveTheMarkerColumnBack) {
  MakeLevels(2, 0, 0, 0);
  for (auto draw : {DrawLevelsList, DrawObjectsList, DrawBallsList}) {
    SetOutputArea(WholeScreen);
    draw();
    const ConsoleModel& c = State.Console;
    EXPECT_EQ(c.Left, MarkerColumn.Left);
    EXPECT_EQ(c.Top, MarkerColumn.Top);
    EXPECT_EQ(c.Right, MarkerColumn.Right);
    EXPECT_EQ(c.Bottom, MarkerColumn.Bottom);
  }
}

}  // namespace
