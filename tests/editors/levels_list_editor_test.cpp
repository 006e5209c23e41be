// The levels list editor's screen, its prompts and their refusals, driven through the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/levels_list_editor.h"
#include "levels_fixture.h"

namespace {

struct LevelsListScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(LevelsListEditor, keys); }
  void MakeFile(const char* facts) {
    SetHeaderFacts(facts);
    DescribeLevelsByCategory();
  }
  std::string ListRow(const Screen& s, int i) { return s.trimmed(2 + i, 42); }
};

const char* const ItemTexts[] = {"1: EDIT LEVEL",
                                 "2: COPY LEVEL",
                                 "3: MOVE LEVEL",
                                 "4: DELETE LEVEL",
                                 "5: CREATE SINGLEPLAYER LEVEL",
                                 "6: CREATE MULTIPLAYER LEVEL",
                                 "7: CREATE RACE LEVEL",
                                 "8: CREATE CTF LEVEL",
                                 "9: PREVIEW LEVELS"};

TEST_F(LevelsListScreen, LabelsShowWhichItemsCanAct) {
  struct Case {
    const char* facts;
    const char* labelColours;  // items 1..9: 'Y' yellow (14), 'G' light grey (7)
  } cases[] = {
      {"0 0 0 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "GGGGYYYYY"},
      {"1 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "YYYYYYYYY"},
      {"62 1 0 0 | 1-62 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "YYYYYYYYY"},
      {"61 1 1 1 | 1-61 1-1 0-0 0-0 0-0 0-0 0-0 1-1 1-1", "YGYYGGGGY"},
  };
  for (const Case& k : cases) {
    ResetState();
    MakeFile(k.facts);
    device.Snapshots.clear();
    RunKeys("");
    Screen s = lastShown();
    EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT LEVELS");
    EXPECT_EQ(s.trimmed(2, 42), "LEVELS");
    for (int i = 1; i <= 9; ++i) {
      std::string expected = ItemTexts[i - 1];
      if (i == 1) expected.replace(1, 2, ">>");
      EXPECT_EQ(s.trimmed(2 + i, 1, 40), expected) << k.facts;
      EXPECT_EQ(s.fg(1, 2 + i), k.labelColours[i - 1] == 'Y' ? 14 : 7) << k.facts << " item " << i;
      EXPECT_EQ(s.fg(5, 2 + i), 7) << k.facts << " item " << i;
    }
    EXPECT_EQ(s.trimmed(12, 1, 40), "");
  }
}

TEST_F(LevelsListScreen, GreyItemsAskNothingAndChangeNothing) {
  // A full file: copy and the four creates.
  MakeFile("61 1 1 1 | 1-61 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1");
  State.CurrentLevel = 9;
  const LevelFile before = State.Document;
  RunKeys("25678");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
  EXPECT_EQ(State.CurrentLevel, 9);
  // An empty file: edit, copy, move and delete.
  ResetState();
  device.Snapshots.clear();
  RunKeys("1234");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(Header().LevelCount, 0);
}

TEST_F(LevelsListScreen, EditAsksForALevelAndSetsTheCurrentLevel) {
  MakeFile("3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0");
  RunKeys("14\r");
  EXPECT_EQ(State.CurrentLevel, 4);
  auto prompts = PromptsWithCaption("EDIT WHICH LEVEL");
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts[0], "EDIT WHICH LEVEL|0=CANCEL|(RANGE 0 TO 5; DEFAULT VALUE 0)|>");
  RunKeys("1\r");
  EXPECT_EQ(State.CurrentLevel, 0);
  RunKeys("16\r0\r");  // refused, then cancelled
  EXPECT_EQ(State.CurrentLevel, 0);
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).back(), "OUT OF RANGE!|EDIT WHICH LEVEL");
}

TEST_F(LevelsListScreen, CopyThroughTheMenu) {
  MakeFile("3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0");
  RunKeys("22\r");
  EXPECT_EQ(LevelDescriptions(), "S1,S2,S3,Copy of S2,M1,M2");
  EXPECT_EQ(State.CurrentLevel, 4);
  EXPECT_EQ(PromptsWithCaption("COPY WHICH LEVEL")[0], "COPY WHICH LEVEL|0=CANCEL|(RANGE 0 TO 5; DEFAULT VALUE 0)|>");
  Screen s = screen();
  EXPECT_EQ(ListRow(s, 4), "4: Copy of S2");
  RunKeys("2\r");
  EXPECT_EQ(Header().LevelCount, 6);
}

TEST_F(LevelsListScreen, MoveAsksTwiceAndSetsTheCurrentLevelEvenWhenRefused) {
  MakeFile("3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0");
  RunKeys("32\r5\r");  // across categories: nothing, silently
  EXPECT_EQ(LevelDescriptions(), "S1,S2,S3,M1,M2");
  EXPECT_EQ(State.CurrentLevel, 5);
  EXPECT_EQ(PromptsWithCaption("NEW LEVEL NUMBER")[0],
            "NEW LEVEL NUMBER|ENTER 0 TO CANCEL|(RANGE 0 TO 5; DEFAULT VALUE 0)|>");
  RunKeys("31\r3\r");
  EXPECT_EQ(LevelDescriptions(), "S2,S3,S1,M1,M2");
  EXPECT_EQ(State.CurrentLevel, 3);
  RunKeys("31\r\r");
  EXPECT_EQ(LevelDescriptions(), "S2,S3,S1,M1,M2");
  EXPECT_EQ(State.CurrentLevel, 0);
}

TEST_F(LevelsListScreen, DeleteNeedsTheSameNumberTwice) {
  MakeFile("0 0 0 3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-3");
  struct Case {
    const char* keys;
    const char* levels;
    int current;
  } cases[] = {
      {"42\r0\r", "C1,C2,C3", 2},
      {"42\r3\r", "C1,C2,C3", 2},
      {"4\r", "C1,C2,C3", 0},
      {"42\r2\r", "C1,C3", 2},
  };
  for (const Case& k : cases) {
    RunKeys(k.keys);
    EXPECT_EQ(LevelDescriptions(), k.levels) << k.keys;
    EXPECT_EQ(State.CurrentLevel, k.current) << k.keys;
  }
  EXPECT_EQ(HeaderFacts(), "0 0 0 2 =2 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2");
  EXPECT_EQ(PromptsWithCaption("PLEASE CONFIRM LEVEL TO *REMOVE*")[0],
            "PLEASE CONFIRM LEVEL TO *REMOVE*|ENTER 0 TO CANCEL|(RANGE 0 TO 3; DEFAULT VALUE 0)|>");
}

TEST_F(LevelsListScreen, CreatesBuildAPackInCategoryOrder) {
  // Each create opens the level editor on the new level; Esc comes back to the list.
  RunKeys("8\x1b" "5\x1b" "7\x1b" "6\x1b" "5\x1b" "6\x1b" "5\x1b");
  // Descriptions keep the number a level had when it was made.
  EXPECT_EQ(LevelDescriptions(), "Level #1,Level #2,Level #3,Arena #1,Arena #2,Track #2,Field #1");
  EXPECT_EQ(HeaderFacts(), "3 2 1 1 =7 | 1-1 1-2 1-2 1-2 1-2 1-2 1-2 1-1 1-1");
  EXPECT_EQ(State.CurrentLevel, 3);
  EXPECT_FALSE(AnyPromptShown());
  std::vector<std::string> editors;
  for (const Snapshot& shot : device.Snapshots)
    if (Screen(shot).trimmed(2, 1, 40) != "EDIT LEVELS") editors.push_back(Screen(shot).trimmed(2, 1, 40));
  EXPECT_EQ(editors, (std::vector<std::string>{"EDIT LEVEL #1", "EDIT LEVEL #1", "EDIT LEVEL #2", "EDIT LEVEL #2",
                                               "EDIT LEVEL #2", "EDIT LEVEL #4", "EDIT LEVEL #3"}));
  // The level editor names singleplayer levels by their number.
  EXPECT_EQ(LevelAt(2).Name.Text(), "02");
  Screen s = screen();
  const char* rows[] = {"1: Level #1", "2: Level #2", "3: Level #3", "4: Arena #1",
                        "5: Arena #2", "6: Track #2", "7: Field #1"};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(ListRow(s, i), rows[i - 1]);
}

TEST_F(LevelsListScreen, PreviewAsksForTheMapSizeAndShowsTheLevelsShrunk) {
  MakeFile("3 0 0 0 | 1-3 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  // The default size, then 33 (refused) and 4; any key closes the thumbnails.
  device.Type("9\r");
  device.Pause();
  device.Type(" ");
  device.Pause();
  device.Type("933\r4\r");
  device.Pause();
  device.Type(" ");
  RunKeys("");
  auto prompts = PromptsWithCaption("MAP SIZE");
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts[0], "MAP SIZE|4=SHRINK 16 MAPS ON SCREEN|(RANGE 1 TO 32; DEFAULT VALUE 5)|>");
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).back(), "OUT OF RANGE!|MAP SIZE");
  std::vector<std::string> openings;  // the status line of each time the graphics screen opened
  VideoMode mode = VideoMode::Text;
  for (const Snapshot& shot : device.Snapshots) {
    if (shot.Mode == VideoMode::Graphics && mode == VideoMode::Text) openings.push_back(shot.GraphicsCaption);
    mode = shot.Mode;
  }
  EXPECT_EQ(openings, (std::vector<std::string>{"LEVELS 1-3 OF 3", "LEVELS 1-3 OF 3"}));
  EXPECT_EQ(State.CurrentLevel, 3);
  EXPECT_EQ(device.Mode, VideoMode::Text);
  EXPECT_EQ(screen().trimmed(14, 1, 40), "") << "back at the menu";
}

TEST_F(LevelsListScreen, LeftAndRightScrollTheListAndDeletesCanLeaveItEmpty) {
  MakeFile("15 0 0 0 | 1-15 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  for (int i = 0; i < 8; ++i) device.TypeExtended(KeyRight);
  RunKeys("");
  EXPECT_EQ(State.LevelsListTop, 6);
  Screen s = screen();
  EXPECT_EQ(ListRow(s, 1), "6: S6");
  EXPECT_EQ(ListRow(s, 10), "15: S15");
  EXPECT_EQ(ListRow(s, 11), "");
  // Deleting down to 4 levels: the first-shown index stays and the list area is empty.
  std::string keys;
  for (int i = 0; i < 11; ++i) keys += "41\r1\r";
  RunKeys(keys);
  ASSERT_EQ(Header().LevelCount, 4);
  s = screen();
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(ListRow(s, i), "") << i;
  device.TypeExtended(KeyLeft);
  RunKeys("");
  EXPECT_EQ(State.LevelsListTop, 5);
  EXPECT_EQ(ListRow(screen(), 1), "");
  device.TypeExtended(KeyLeft);
  RunKeys("");
  EXPECT_EQ(ListRow(screen(), 1), "4: S15");
  device.TypeExtended(KeyRight);
  RunKeys("h");
  EXPECT_EQ(State.LevelsListTop, 4);
  EXPECT_EQ(screen().trimmed(15, 42), "PRESS LEFT AND RIGHT TO VIEW ALL LEVELS");
}

}  // namespace
