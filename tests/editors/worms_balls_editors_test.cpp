// The worms and bouncy balls editors: items, prompts, limits, and the balls menu up to 32 balls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/balls_editor.h"
#include "editors/worms_editor.h"
#include "tests/support/documents.h"

namespace {

struct WormsScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(EditWorms, keys); }
};

TEST_F(WormsScreen, OneWormInASingleplayerLevelFourElsewhere) {
  MakeDocument(1, 0, 1, 0);
  State.CurrentLevel = 1;
  RunKeys("3");  // no item 3: ignored
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT WORMS IN LEVEL #1");
  EXPECT_TRUE(AreaShows(screen(), 1, 3, 40, 5, {"1>>WORM #1 DIRECTION (0)", "2: WORM #1 POSITION (63,2)", ""}));
  EXPECT_FALSE(AnyPromptShown());
  State.CurrentLevel = 2;
  RunKeys("h");
  Screen s = screen();
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 11,
                        {"1>>WORM #1 DIRECTION (64)", "2: WORM #1 POSITION (2,23)", "3: WORM #2 DIRECTION (192)",
                         "4: WORM #2 POSITION (125,23)", "5: WORM #3 DIRECTION (64)", "6: WORM #3 POSITION (2,35)",
                         "7: WORM #4 DIRECTION (192)", "8: WORM #4 POSITION (125,35)", ""}));
  EXPECT_EQ(Colours(s, 4, 1, 26), "L-------------------vvvvvv");
  EXPECT_EQ(s.trimmed(15, 42), "ALL YOUR WORMS ARE BELONG TO US!");
  EXPECT_EQ(s.trimmed(2, 42), "");  // no panel
  EXPECT_EQ(s.bg(41, 2), 0);
}

TEST_F(WormsScreen, DirectionAndPositionPrompts) {
  MakeDocument(0, 1, 0, 0);
  State.CurrentLevel = 1;
  RunKeys("7200\r" "8\r\r" "2130\r\r10\r");
  const Level& level = LevelAt(1);
  EXPECT_EQ(level.Worms[4].Direction, 200);
  EXPECT_EQ(level.Worms[4].X, 63);
  EXPECT_EQ(level.Worms[4].Y, 54);
  EXPECT_EQ(level.Worms[1].X, 2);  // 130 refused, the default kept after it
  EXPECT_EQ(level.Worms[1].Y, 10);
  EXPECT_EQ(PromptsWithCaption("ENTER WORM #4 STARTING DIRECTION", 3)[0],
            "ENTER WORM #4 STARTING DIRECTION|0=DOWN; 64=RIGHT; 128=UP; 192=LEFT|(RANGE 0 TO 255; DEFAULT VALUE 128)");
  EXPECT_EQ(PromptsWithCaption("ENTER WORM #4 BEGIN X-POSITION", 3)[0],
            "ENTER WORM #4 BEGIN X-POSITION|SCREEN = 2-125; CENTER = 63|(RANGE 2 TO 125; DEFAULT VALUE 63)");
  EXPECT_EQ(PromptsWithCaption("ENTER WORM #4 BEGIN Y-POSITION", 3)[0],
            "ENTER WORM #4 BEGIN Y-POSITION|SCREEN = 2-54; CENTER = 28|(RANGE 2 TO 54; DEFAULT VALUE 54)");
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).back(), "OUT OF RANGE!|ENTER WORM #1 BEGIN X-POSITION");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: WORM #1 POSITION (2,10)");
}

// A field of 5 leaves one column inside the frame; a narrower one (only a damaged file has it) the
// same column rather than none, so that the prompt can be left. The stored X, outside, is offered as
// that column.
TEST_F(WormsScreen, ANarrowFieldLeavesOneColumn) {
  for (int width : {5, 3, 0}) {
    SCOPED_TRACE(width);
    ResetState();
    MakeDocument(1, 0, 0, 0);
    State.CurrentLevel = 1;
    LevelAt(1).FieldWidth = uint8_t(width);
    device.Snapshots.clear();
    RunKeys("2\r\r");
    EXPECT_EQ(LevelAt(1).Worms[1].X, 2);
    EXPECT_EQ(PromptsWithCaption("ENTER WORM #1 BEGIN X-POSITION", 3)[0],
              "ENTER WORM #1 BEGIN X-POSITION|SCREEN = 2-2; CENTER = " + std::to_string(width > 0 ? (width - 1) / 2 : 0) +
                  "|(RANGE 2 TO 2; DEFAULT VALUE 2)");
  }
}

struct BallsScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(EditBalls, keys); }
  Level& level() { return LevelAt(1); }
  void Balls(int count) {
    for (int b = 1; b <= count; ++b) level().Balls[b] = BouncyBall{uint8_t(b), uint8_t(100 + b), uint8_t(b % 4)};
    level().BallCount = uint8_t(count);
  }
  std::string BallsText() {
    std::string s;
    for (int b = 1; b <= level().BallCount; ++b)
      s += (b > 1 ? " " : "") + std::to_string(level().Balls[b].X) + "," + std::to_string(level().Balls[b].Y) + ":" +
           std::to_string(level().Balls[b].Direction);
    return s;
  }
  void SetUp() override {
    MakeDocument(0, 0, 0, 1);
    State.CurrentLevel = 1;
  }
};

TEST_F(BallsScreen, ItemsAndThePanelKind) {
  Balls(2);
  RunKeys("");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT BALLS IN LEVEL #1");
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 7,
                        {"1>>CREATE BALL", "2: DELETE BALL", "3: BALL #1 (101,1) DIR 1", "4: BALL #2 (102,2) DIR 2", ""}));
  EXPECT_EQ(Colours(s, 5, 1, 24), "L-----------vvv-v------v");
  EXPECT_EQ(s.bg(41, 2), 1);  // panel kind 8: the separator on the bar colour, the panel empty
  EXPECT_TRUE(AreaShows(s, 42, 2, 80, 13, std::vector<std::string>(12, "")));
}

TEST_F(BallsScreen, CreateDeleteAndEdit) {
  RunKeys("1\r\r\r");
  EXPECT_EQ(BallsText(), "63,27:0");
  EXPECT_EQ(PromptsWithCaption("ENTER X", 3)[0], "ENTER X|WHERE THE BALL STARTS BOUNCING|(RANGE 0 TO 255; DEFAULT VALUE 63)");
  EXPECT_EQ(PromptsWithCaption("ENTER Y", 3)[0], "ENTER Y||(RANGE 0 TO 255; DEFAULT VALUE 27)");
  EXPECT_EQ(PromptsWithCaption("ENTER DIRECTION", 3)[0],
            "ENTER DIRECTION|0/1:DOWN; 2/3:UP; 1/3:RIGHT; 0/2:LEFT|(RANGE 0 TO 3; DEFAULT VALUE 0)");
  // Positions are not limited by the field; directions are 0..3.
  RunKeys("1255\r0\r4\r3\r");
  EXPECT_EQ(BallsText(), "63,27:0 255,0:3");
  RunKeys("110\r20\r1\r" "111\r21\r2\r");
  EXPECT_EQ(BallsText(), "63,27:0 255,0:3 10,20:1 11,21:2");
  // Deleting ball 2 of 4 renumbers the later ones; 0 cancels.
  device.Snapshots.clear();
  RunKeys("22\r" "2\r");
  EXPECT_EQ(BallsText(), "63,27:0 10,20:1 11,21:2");
  EXPECT_EQ(level().Balls[4].X, 11);  // the old last slot keeps its bytes
  EXPECT_EQ(PromptsWithCaption("ENTER THE BOUNCY BALL TO REMOVE", 3)[0],
            "ENTER THE BOUNCY BALL TO REMOVE|(0 CANCELS)|(RANGE 0 TO 4; DEFAULT VALUE 0)");
  EXPECT_TRUE(AreaShows(screen(), 1, 5, 40, 8,
                        {"3: BALL #1 (63,27) DIR 0", "4: BALL #2 (10,20) DIR 1", "5: BALL #3 (11,21) DIR 2", ""}));
  // Editing offers the current values.
  device.Snapshots.clear();
  RunKeys("4\r5\r\r");
  EXPECT_EQ(BallsText(), "63,27:0 10,5:1 11,21:2");
  EXPECT_EQ(PromptsWithCaption("ENTER X", 4)[0],
            "ENTER X|NOTE THE BOUNCY BALLS WILL PROBABLY|BOLDLY GO SOME OTHER PLACE ANYWAY|(RANGE 0 TO 255; DEFAULT "
            "VALUE 10)");
  EXPECT_EQ(PromptsWithCaption("ENTER DIRECTION", 3)[0],
            "ENTER DIRECTION|0/1:DOWN; 2/3:UP; 1/3:RIGHT; 0/2:LEFT|(RANGE 0 TO 3; DEFAULT VALUE 1)");
}

TEST_F(BallsScreen, WithoutBallsOnlyCancellingIsPossible) {
  RunKeys("21\r0\r");
  EXPECT_EQ(level().BallCount, 0);
  EXPECT_EQ(PromptsWithCaption("ENTER THE BOUNCY BALL TO REMOVE", 3)[0],
            "ENTER THE BOUNCY BALL TO REMOVE|(0 CANCELS)|(RANGE 0 TO 0; DEFAULT VALUE 0)");
  RunKeys(" 3");  // Space, and an item that is not there
  EXPECT_EQ(level().BallCount, 0);
}

TEST_F(BallsScreen, LabelsFromTenOnAreNumbersSelectedByLetters) {
  Balls(12);
  RunKeys("N");  // 'N' would be item 23: not there
  EXPECT_EQ(screen().trimmed(12, 1, 40), "10: BALL #8 (108,8) DIR 0");
  EXPECT_EQ(screen().trimmed(14, 1, 40), "12: BALL #10 (110,10) DIR 2");
  EXPECT_EQ(Colours(screen(), 14, 1, 4), "LL--");
  EXPECT_FALSE(AnyPromptShown());
  RunKeys("B7\r\r\r");  // item 11: ball 9
  EXPECT_EQ(level().Balls[9].X, 7);
  RunKeys(" \r\r\r");  // Space is item 10 here: ball 8
  EXPECT_TRUE(AnyPromptShown());
  EXPECT_EQ(level().Balls[8].X, 108);
}

TEST_F(BallsScreen, TwentyBallsStillFitOneColumn) {
  Balls(20);
  RunKeys("");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(24, 1, 40), "22: BALL #20 (120,20) DIR 0");
  EXPECT_EQ(s.trimmed(3, 1, 40), "1>>CREATE BALL");
  EXPECT_EQ(s.bg(1, 25), 1);  // the status line untouched
}

TEST_F(BallsScreen, ThirtyTwoBallsInTwoColumnsAndNoMore) {
  // What the screen shows besides the menu area, with no balls drawn.
  RunKeys("");
  // The bottom row's free columns are the menus' own (the problem count), not the editor's.
  auto outsideMenuArea = [](const Screen& s) {
    std::string cells;
    for (int row = 1; row <= TextRows; ++row)
      for (int column = 1; column <= TextColumns; ++column)
        if ((row < 3 || column > 40) && !(row == TextRows && column < 74)) cells += char(s.ch(column, row)), cells += char(s.fg(column, row) + 16 * s.bg(column, row));
    return cells;
  };
  const std::string untouched = outsideMenuArea(screen());
  Balls(31);
  level().Balls[32] = BouncyBall{9, 9, 9};
  const Level before = level();
  RunKeys("1\r\r\r");  // the 32nd
  ASSERT_EQ(level().BallCount, 32);
  EXPECT_EQ(BallsText().substr(BallsText().rfind(' ') + 1), "63,27:0");
  Screen s = screen();
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 20,
                        {"1>>CREATE BALL      18: #16 (116,16) 0",
                         "2: DELETE BALL      19: #17 (117,17) 1",
                         "3: #1 (101,1) 1     20: #18 (118,18) 2",
                         "4: #2 (102,2) 2     21: #19 (119,19) 3",
                         "5: #3 (103,3) 3     22: #20 (120,20) 0",
                         "6: #4 (104,4) 0     23: #21 (121,21) 1",
                         "7: #5 (105,5) 1     24: #22 (122,22) 2",
                         "8: #6 (106,6) 2     25: #23 (123,23) 3",
                         "9: #7 (107,7) 3     26: #24 (124,24) 0",
                         "10: #8 (108,8) 0    27: #25 (125,25) 1",
                         "11: #9 (109,9) 1    28: #26 (126,26) 2",
                         "12: #10 (110,10) 2  29: #27 (127,27) 3",
                         "13: #11 (111,11) 3  30: #28 (128,28) 0",
                         "14: #12 (112,12) 0  31: #29 (129,29) 1",
                         "15: #13 (113,13) 1  32: #30 (130,30) 2",
                         "16: #14 (114,14) 2  33: #31 (131,31) 3",
                         "17: #15 (115,15) 3  34: #32 (63,27) 0",
                         ""}));
  EXPECT_EQ(Colours(s, 3, 1, 3), "-LL");  // CREATE BALL cannot act at 32
  EXPECT_EQ(Colours(s, 19, 21, 37), "LL-------vv-vv--v");
  EXPECT_EQ(outsideMenuArea(s), untouched);
  // A 33rd ball is never made, nor anything stored past the 32.
  const Level full = level();
  RunKeys("1");
  EXPECT_EQ(std::memcmp(&full, &level(), sizeof full), 0);
  EXPECT_EQ(level().Worms[1].Direction, before.Worms[1].Direction);
  // Every ball stays selectable: by the letter of its item and by the marker.
  RunKeys("Y200\r\r\r");
  EXPECT_EQ(level().Balls[32].X, 200);
  for (int i = 0; i < 40; ++i) device.TypeExtended(KeyDown);
  RunKeys("\r201\r\r\r");
  EXPECT_EQ(level().Balls[32].X, 201);
  for (int i = 0; i < 17; ++i) device.TypeExtended(KeyDown);
  RunKeys("");
  EXPECT_EQ(screen().row(3, 21, 28), "1>> #16 ");  // item 18, ball 16
  // Deleting one goes back to 31 and CREATE BALL can act again.
  RunKeys("232\r");
  RunKeys("");
  EXPECT_EQ(level().BallCount, 31);
  EXPECT_EQ(Colours(screen(), 3, 1, 1), "L");
}

}  // namespace
