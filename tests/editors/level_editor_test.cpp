// The level editor: its items, the derived name and size it keeps current, the field size with its
// border bars, and the sub-editors it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/level_editor.h"
#include "tests/support/documents.h"

namespace {

struct LevelEditorScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(LevelEditor, keys); }
  // The objects as "type x1 y1 x2 y2" joined with commas.
  static std::string Objects(const Level& level) {
    std::string s;
    for (int k = 1; k <= level.ObjectCount; ++k) {
      const LevelObject& o = level.Objects[k];
      s += (k > 1 ? "," : "") + std::to_string(o.Type) + " " + std::to_string(o.X1) + " " + std::to_string(o.Y1) +
           " " + std::to_string(o.X2) + " " + std::to_string(o.Y2);
    }
    return s;
  }
};

TEST_F(LevelEditorScreen, ItemsOfASingleplayerLevel) {
  MakeDocument(7, 1, 0, 0);
  State.CurrentLevel = 7;
  LevelAt(7).Name.Set("TYPED");
  RunKeys("");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT LEVEL #7");
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 12,
                        {"1>>DESCRIPTION (Level #7)", "2: NAME (07)", "3: LEVEL SETTINGS", "4: SPRITE (DEFAULT)",
                         "5: BOUNCY BALLS (0)", "6: WORMS (63,2:0)", "7: FIELD SIZE (128,57)", "8: OBJECTS (0)",
                         "9: PREVIEW LEVEL", ""}));
  EXPECT_EQ(Colours(s, 4, 1, 12), "L-------vvvv");
  EXPECT_EQ(Colours(s, 5, 1, 17), "L----------------");
  EXPECT_EQ(Colours(s, 8, 1, 17), "L--------vvvvvvvv");
  EXPECT_TRUE(AreaShows(s, 42, 2, 80, 6, {"LEVEL INFO", "LEVEL #7", "LEVEL SIZE: 12", "SINGLEPLAYER", ""}));
  EXPECT_EQ(LevelAt(7).Name.Text(), "07");
}

TEST_F(LevelEditorScreen, SingleplayerLevelsAreNamedByTheirNumberOthersKeepTheirNames) {
  MakeDocument(7, 1, 0, 0);
  State.CurrentLevel = 7;
  RunKeys("2NEW NAME\r");
  EXPECT_EQ(LevelAt(7).Name.Text(), "07");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: NAME (07)");
  State.CurrentLevel = 8;
  RunKeys("2ARENA OF DOOM\r");
  EXPECT_EQ(LevelAt(8).Name.Text(), "ARENA OF DOOM");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: NAME (ARENA OF DOOM)");
  EXPECT_EQ(screen().trimmed(8, 1, 40), "6: WORMS (64;192;0;128)");
  EXPECT_EQ(screen().trimmed(3, 42), "LEVEL #8 MP #1");
}

TEST_F(LevelEditorScreen, DescriptionAndNamePrompts) {
  MakeDocument(0, 1, 0, 0);
  State.CurrentLevel = 1;
  RunKeys("1");
  EXPECT_EQ(PromptShown(screen(), 6),
            "ENTER DESCRIPTION FOR THIS LEVEL|THIS WON'T BE DISPLAYED DURING THE GAME,|IT'S JUST TO MAKE EDITING "
            "EASIER|ENTER FOR DEFAULT:|Arena #1|>");
  RunKeys("2");
  EXPECT_EQ(PromptShown(screen(), 6),
            "ENTER DESCRIPTION FOR THIS LEVEL|MULTIPLAYER LEVELS CAN BE NAMED TO MAKE|  LIFE EASIER FOR THE "
            "PLAYER|ENTER FOR DEFAULT:|01|>");
  // 22 characters fit, 23 are refused and asked for again.
  RunKeys("1" + std::string(23, 'a') + "\r" + std::string(22, 'b') + "\r");
  EXPECT_EQ(LevelAt(1).Description.Text(), std::string(22, 'b'));
  EXPECT_EQ(PromptsWithCaption("OH NO, THAT'S TOO MUCH!", 2).back(),
            "OH NO, THAT'S TOO MUCH!|ENTER DESCRIPTION FOR THIS LEVEL");
  EXPECT_EQ(screen().trimmed(3, 1, 40), "1>>DESCRIPTION (" + std::string(22, 'b') + ")");
  RunKeys("1\r2\r");  // Enter keeps both
  EXPECT_EQ(LevelAt(1).Description.Text(), std::string(22, 'b'));
  EXPECT_EQ(LevelAt(1).Name.Text(), "01");
}

TEST_F(LevelEditorScreen, CompiledSizeIsStoredOnEveryPass) {
  struct Case {
    const char* what;
    int single, ctf;
    int size;
  } cases[] = {
      {"singleplayer: three objects, one disabled, a sprite of 4, two balls", 1, 0, 12 + 4 + 6 + 10},
      {"CTF: a two-character name, nothing else", 0, 1, 12 + 0 + 0 + 0 + (2 + 10) + 2 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    MakeDocument(c.single, 0, 0, c.ctf);
    State.CurrentLevel = 1;
    Level& level = LevelAt(1);
    level.CompiledSize = 200;  // whatever the slot held
    if (c.single) {
      SetObject(level, 1, ObjLine, 10, 10, 20, 20);
      SetObject(level, 2, -ObjBar, 10, 10, 20, 20);
      SetObject(level, 3, ObjCircle, 30, 30, 5, 0);
      level.SpriteSize = 4;
      level.BallCount = 2;
    } else {
      level.Name.Set("AB");
    }
    device.Snapshots.clear();
    RunKeys("");
    EXPECT_EQ(level.CompiledSize, c.size);
    EXPECT_EQ(screen().trimmed(4, 42), "LEVEL SIZE: " + std::to_string(c.size));
  }
  // A ball made in the balls editor counts once the level editor draws its menu again.
  RunKeys("51\r\r\r\x1b");
  EXPECT_EQ(LevelAt(1).CompiledSize, 28 + 3);
  EXPECT_EQ(screen().trimmed(4, 42), "LEVEL SIZE: 31");
  EXPECT_EQ(screen().trimmed(7, 1, 40), "5: BOUNCY BALLS (1)");
}

TEST_F(LevelEditorScreen, FieldSizeKeepsOneBorderOfEachKind) {
  MakeDocument(1, 0, 0, 0);
  State.CurrentLevel = 1;
  const Level& level = LevelAt(1);
  struct Step {
    const char* keys;
    const char* objects;
    const char* item7;
  } steps[] = {
      {"7\r\r", "", "7: FIELD SIZE (128,57)"},
      {"7100\r40\r", "3 98 0 127 255,3 2 40 99 215", "7: FIELD SIZE (100,40)"},
      {"7\r\r", "3 98 0 127 255,3 2 40 99 215", "7: FIELD SIZE (100,40)"},
      {"7\r200\r", "3 98 0 127 255", "7: FIELD SIZE (100,200)"},
      {"7128\r57\r", "", "7: FIELD SIZE (128,57)"},
      {"75\r5\r", "3 3 0 127 255,3 2 5 4 250", "7: FIELD SIZE (5,5)"},
  };
  for (const Step& step : steps) {
    RunKeys(step.keys);
    EXPECT_EQ(Objects(level), step.objects) << step.keys;
    EXPECT_EQ(screen().trimmed(9, 1, 40), step.item7) << step.keys;
    EXPECT_EQ(screen().trimmed(10, 1, 40), "8: OBJECTS (" + std::to_string(level.ObjectCount) + ")") << step.keys;
  }
  // The prompts, and the refusal of a size below 5.
  device.Snapshots.clear();
  RunKeys("74\r5\r");
  EXPECT_EQ(PromptsWithCaption("ENTER FIELD WIDTH", 4)[0],
            "ENTER FIELD WIDTH|128=ONE SCREEN; MORE WILL SCROLL THE|SCREEN|(RANGE 5 TO 255; DEFAULT VALUE 5)");
  EXPECT_EQ(PromptsWithCaption("ENTER FIELD HEIGHT", 4)[0],
            "ENTER FIELD HEIGHT|57=ONE SCREEN; MORE WILL SCROLL THE|SCREEN|(RANGE 5 TO 255; DEFAULT VALUE 5)");
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).back(), "OUT OF RANGE!|ENTER FIELD WIDTH");
}

TEST_F(LevelEditorScreen, FieldSizeTakesOnlyBorderBarsAway) {
  MakeDocument(1, 0, 0, 0);
  State.CurrentLevel = 1;
  Level& level = LevelAt(1);
  level.FieldWidth = 100;
  level.FieldHeight = 40;
  SetObject(level, 1, ObjLine, 10, 100, 20, 155);      // its rows add up to 255: a wall of the user's
  SetObject(level, 2, ObjBar, 98, 0, 127, 255);        // the right border
  SetObject(level, 3, -ObjBar, 2, 40, 99, 215);        // a bottom border the user disabled
  SetObject(level, 4, ObjCircle, 50, 255, 5, 0);       // a circle centred on row 255
  SetObject(level, 5, ObjBar, 10, 10, 20, 5);          // an ordinary bar
  RunKeys("7\r\r");
  EXPECT_EQ(Objects(level), "1 10 100 20 155,4 50 255 5 0,3 10 10 20 5,3 98 0 127 255,3 2 40 99 215");
}

TEST_F(LevelEditorScreen, AFullLevelLosesItsBordersAndGetsBackWhatFits) {
  MakeDocument(1, 1, 0, 0);
  State.CurrentLevel = 1;
  Level& level = LevelAt(1);
  level.FieldWidth = 100;
  level.FieldHeight = 40;
  for (int k = 1; k <= MaxObjects; ++k) SetObject(level, k, ObjCircle, k, 10, 3, 0);
  const Level next = LevelAt(2);
  // 128 objects, none a border: nothing is appended beyond the 128th.
  RunKeys("7\r\r");
  EXPECT_EQ(level.ObjectCount, 128);
  EXPECT_EQ(level.Objects[128].Type, ObjCircle);
  EXPECT_EQ(std::memcmp(&next, &LevelAt(2), sizeof next), 0);
  EXPECT_EQ(screen().trimmed(10, 1, 40), "8: OBJECTS (128)");
  // With the two borders as objects 127 and 128, the removal runs at 128 and both come back.
  SetObject(level, 127, ObjBar, 98, 0, 127, 255);
  SetObject(level, 128, ObjBar, 2, 40, 99, 215);
  RunKeys("7\r30\r");
  EXPECT_EQ(level.ObjectCount, 128);
  EXPECT_EQ(level.Objects[126].Type, ObjCircle);
  EXPECT_EQ(level.Objects[127].X1, 98);
  EXPECT_EQ(level.Objects[128].Y1, 30);
  EXPECT_EQ(level.Objects[128].Y2, 225);
  // One border and one free slot: the right border fits, the bottom one does not.
  SetObject(level, 127, ObjCircle, 1, 1, 3, 0);
  SetObject(level, 128, ObjBar, 2, 30, 99, 225);
  level.ObjectCount = 128;
  RunKeys("7\r\r");
  EXPECT_EQ(level.ObjectCount, 128);
  EXPECT_EQ(level.Objects[127].Type, ObjCircle);
  EXPECT_EQ(level.Objects[128].X1, 98);
  EXPECT_EQ(std::memcmp(&next, &LevelAt(2), sizeof next), 0);
}

TEST_F(LevelEditorScreen, ItemsOpenTheSubEditorsAndComeBack) {
  MakeDocument(0, 0, 1, 0);
  State.CurrentLevel = 1;
  RunSteps(LevelEditor, {"3\x1b" "4\x1b" "5\x1b" "6\x1b" "8\x1b" "9", " "});
  EXPECT_EQ(Headings(),
            (std::vector<std::string>{"EDIT LEVEL #1", "LEVEL #1 SETTINGS", "EDIT LEVEL #1", "EDIT SPRITE",
                                      "EDIT LEVEL #1", "EDIT BALLS IN LEVEL #1", "EDIT LEVEL #1",
                                      "EDIT WORMS IN LEVEL #1", "EDIT LEVEL #1", "EDIT LEVEL OBJECTS",
                                      "EDIT LEVEL #1"}));
  EXPECT_FALSE(AnyPromptShown());
  // The preview was shown, and the editor's menu came back after it.
  EXPECT_FALSE(ShotsOf(device, WaitKind::KeyPressed).empty());
  EXPECT_EQ(device.Snapshots.back().Mode, VideoMode::Text);
  EXPECT_EQ(lastShown().trimmed(2, 1, 40), "EDIT LEVEL #1");
  // Back leaves the editor.
  device.Type("\x1b");
  LevelEditor();
  EXPECT_EQ(device.KeysLeft(), 0u);
}

}  // namespace
