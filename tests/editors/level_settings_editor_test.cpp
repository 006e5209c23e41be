// The level settings editor: the first item by category, the flag and lap border prompts with their
// ranges and defaults, and the three settings every level has.
#include <gtest/gtest.h>

#include <string>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/level_settings_editor.h"
#include "tests/support/documents.h"

namespace {

struct SettingsScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(EditLevelSettings, keys); }
  // The prompt with this caption as first shown: caption, hint and range line.
  std::string Prompt(const std::string& caption) {
    auto shown = PromptsWithCaption(caption, 3);
    return shown.empty() ? "(never asked)" : shown[0];
  }
};

TEST_F(SettingsScreen, TheFirstItemFollowsTheCategory) {
  MakeDocument(1, 1, 1, 1);  // levels 1 singleplayer, 2 multiplayer, 3 race, 4 CTF
  struct Case {
    int level;
    const char* first;
    const char* colours;  // of the first item's first 20 cells
  } cases[] = {
      {1, "1>>NUMBER OF PEAS (8)", "LLL---------------vv"},
      {2, "1>>NUMBER OF PEAS (0)", "-LL---------------vv"},  // the item cannot act
      {3, "1>>LAP BORDERS (28; 63)", "LLL------------vvvvv"},
      {4, "1>>FLAG POSITIONS (8,27)(116,27)", "LLL---------------vv"},
  };
  for (const Case& c : cases) {
    State.CurrentLevel = uint8_t(c.level);
    LevelAt(c.level).PeaCount = uint8_t(c.level == 2 ? 0 : LevelAt(c.level).PeaCount);
    RunKeys("");
    Screen s = screen();
    EXPECT_EQ(s.trimmed(2, 1, 40), "LEVEL #" + std::to_string(c.level) + " SETTINGS");
    EXPECT_TRUE(AreaShows(s, 1, 3, 40, 7,
                          {c.first, "2: GAME DELAY (" + std::to_string(LevelAt(c.level).Delay) + ")",
                           "3: STARTING LENGTH (15)", "4: GROWTH (15)", ""}))
        << c.level;
    EXPECT_EQ(Colours(s, 3, 1, 20), c.colours) << c.level;
    EXPECT_EQ(s.trimmed(2, 42), "LEVEL INFO");
  }
}

TEST_F(SettingsScreen, PeasOfASingleplayerLevelOnly) {
  MakeDocument(1, 1, 0, 0);
  State.CurrentLevel = 1;
  RunKeys("10\r300\r25\r");
  EXPECT_EQ(LevelAt(1).PeaCount, 25);
  EXPECT_EQ(Prompt("ENTER TOTAL NUMBER OF PEAS"),
            "ENTER TOTAL NUMBER OF PEAS|TOO MANY PEAS WILL MAKE A LEVEL BORING|(RANGE 1 TO 255; DEFAULT VALUE 8)");
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).size(), 1u);  // 0 and 300 refused alike
  // A multiplayer level's item 1 asks nothing and keeps the peas.
  State.CurrentLevel = 2;
  device.Snapshots.clear();
  RunKeys("1");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(LevelAt(2).PeaCount, 0);
}

TEST_F(SettingsScreen, FlagRangesKeepTheFlagInsideTheFrame) {
  struct Case {
    const char* what;
    int width, height, ownSprite, defaultSprite;
    const char* keys;
    int x1, y1, x2, y2;
    const char* xRange;
    const char* yRange;
  } cases[] = {
      {"one screen, a 4-pixel default sprite", 128, 57, 0, 4, "1122\r51\r2\r\r", 122, 51, 2, 27,
       "(RANGE 2 TO 122; DEFAULT VALUE 8)", "(RANGE 2 TO 51; DEFAULT VALUE 27)"},
      {"the level's own 8-pixel sprite", 128, 57, 8, 4, "1\r\r\r\r", 8, 27, 116, 27,
       "(RANGE 2 TO 118; DEFAULT VALUE 8)", "(RANGE 2 TO 47; DEFAULT VALUE 27)"},
      // Too small for the flag: the range is 2 to 2 instead of empty, and the stored flags, outside
      // it, are offered as 2, which Enter takes.
      {"a field of 5 x 5", 5, 5, 0, 4, "1\r\r\r\r", 2, 2, 2, 2, "(RANGE 2 TO 2; DEFAULT VALUE 2)",
       "(RANGE 2 TO 2; DEFAULT VALUE 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    MakeDocument(0, 0, 0, 1);
    State.CurrentLevel = 1;
    Level& level = LevelAt(1);
    level.FieldWidth = uint8_t(c.width);
    level.FieldHeight = uint8_t(c.height);
    level.SpriteSize = uint8_t(c.ownSprite);
    Header().DefaultSprite.Size = uint8_t(c.defaultSprite);
    device.Snapshots.clear();
    RunKeys(c.keys);
    EXPECT_EQ(level.Flag1X, c.x1);
    EXPECT_EQ(level.Flag1Y, c.y1);
    EXPECT_EQ(level.Flag2X, c.x2);
    EXPECT_EQ(level.Flag2Y, c.y2);
    EXPECT_EQ(Prompt("ENTER X-COORDINATE OF FLAG #1"),
              std::string("ENTER X-COORDINATE OF FLAG #1|FLAG OF PLAYERS 1 AND 3|") + c.xRange);
    EXPECT_EQ(Prompt("ENTER Y-COORDINATE OF FLAG #1"),
              std::string("ENTER Y-COORDINATE OF FLAG #1|FLAG OF PLAYERS 1 AND 3|") + c.yRange);
    EXPECT_NE(Prompt("ENTER X-COORDINATE OF FLAG #2").find("FLAG OF PLAYERS 2 AND 4"), std::string::npos);
    EXPECT_NE(Prompt("ENTER Y-COORDINATE OF FLAG #2").find("FLAG OF PLAYERS 2 AND 4"), std::string::npos);
    EXPECT_EQ(screen().trimmed(14, 1, 40), "") << "back at the menu";
  }
}

// A flag the field no longer holds is offered at the nearest place inside it, which Enter takes; until
// then it stays where it was.
TEST_F(SettingsScreen, AStoredFlagOutsideTheRangeIsOfferedAtTheNearestPlaceInside) {
  MakeDocument(0, 0, 0, 1);
  State.CurrentLevel = 1;
  LevelAt(1).FieldWidth = 60;  // flag 2 at 116 lies outside now
  RunKeys("1\r\r\r\r");
  EXPECT_EQ(LevelAt(1).Flag2X, 54);
  EXPECT_EQ(Prompt("ENTER X-COORDINATE OF FLAG #2"),
            "ENTER X-COORDINATE OF FLAG #2|FLAG OF PLAYERS 2 AND 4|(RANGE 2 TO 54; DEFAULT VALUE 54)");
  EXPECT_TRUE(PromptsWithCaption("OUT OF RANGE!", 3).empty());
}

TEST_F(SettingsScreen, LapBordersDefaultToTheMiddleOfTheField) {
  MakeDocument(0, 0, 1, 0);
  State.CurrentLevel = 1;
  Level& level = LevelAt(1);
  level.FieldWidth = 200;
  level.FieldHeight = 90;
  level.HorizontalLapBorder() = 7;
  level.VerticalLapBorder() = 9;
  RunKeys("1\r\r");
  EXPECT_EQ(level.HorizontalLapBorder(), 45);
  EXPECT_EQ(level.VerticalLapBorder(), 100);
  EXPECT_EQ(level.Flag1X, 45);  // the same bytes
  EXPECT_EQ(level.Flag1Y, 100);
  EXPECT_EQ(Prompt("ENTER HORIZONTAL LAP BORDER"),
            "ENTER HORIZONTAL LAP BORDER|USUALLY THE MIDDLE OF THE SCREEN|(RANGE 2 TO 88; DEFAULT VALUE 45)");
  EXPECT_EQ(Prompt("ENTER VERTICAL LAP BORDER"),
            "ENTER VERTICAL LAP BORDER|USUALLY THE CENTER OF THE SCREEN|(RANGE 2 TO 198; DEFAULT VALUE 100)");
  EXPECT_EQ(screen().trimmed(3, 1, 40), "1>>LAP BORDERS (45; 100)");
}

TEST_F(SettingsScreen, DelayLengthAndGrowth) {
  MakeDocument(0, 1, 0, 0);
  State.CurrentLevel = 1;
  RunKeys("210\r" "3\r" "40\r" "4\r" " ");
  const Level& level = LevelAt(1);
  EXPECT_EQ(level.Delay, 10);
  EXPECT_EQ(level.StartLength, 15);
  EXPECT_EQ(level.Growth, 0);
  EXPECT_EQ(Prompt("ENTER NEW DELAY"), "ENTER NEW DELAY|0=FASTEST; 4=AVERAGE; 10=SLOW|(RANGE 0 TO 255; DEFAULT VALUE 4)");
  EXPECT_EQ(PromptsWithCaption("ENTER WORM BEGIN SIZE", 4)[0],
            "ENTER WORM BEGIN SIZE|15=NORMAL; TOO SHORT WORMS WILL BE HARD|TO PLAY WITH|(RANGE 1 TO 255; DEFAULT "
            "VALUE 15)");
  EXPECT_EQ(Prompt("ENTER GROWTH PER PEA"), "ENTER GROWTH PER PEA|0=NO GROWTH; 15=NORMAL|(RANGE 0 TO 255; DEFAULT VALUE 15)");
  EXPECT_TRUE(AreaShows(screen(), 1, 4, 40, 6, {"2: GAME DELAY (10)", "3: STARTING LENGTH (15)", "4: GROWTH (0)"}));
}

}  // namespace
