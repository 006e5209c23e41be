// The game types editor: its items and values, and the prompts with their defaults and ranges.
#include <gtest/gtest.h>

#include <string>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/game_types_editor.h"
#include "levels_fixture.h"

namespace {

struct GameTypesScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(EditGameTypes, keys); }
  std::string Item(int k) { return screen().trimmed(2 + k, 1, 40); }
};

TEST_F(GameTypesScreen, ItemsShowTheRanges) {
  SetHeaderFacts("5 3 3 2 | 3-4 1-2 0-3 3-3 0-0 2-3 1-1 2-3 0-2");
  DescribeLevelsByCategory();
  RunKeys("");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT GAMETYPES");
  const char* items[] = {">>SINGLEPLAYER (2 OF 5)", "2: PEAWORM (1-2)",        "3: TRON (NO LEVELS)",
                         "4: DEATHMATCH (3-3)",     "5: FOODMATCH (NO LEVELS)", "6: MULTIFOODM (2-3)",
                         "7: TIMEMATCH (1-1)",      "8: RACE (2 OF 3)",         "9: CTF (NO LEVELS)"};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(Item(k), std::string(k == 1 ? "1" : "") + items[k - 1]);
  EXPECT_EQ(s.fg(1, 4), 14);
  EXPECT_EQ(s.fg(2, 4), 7);
  EXPECT_EQ(s.fg(4, 4), 7);   // PEAWORM
  EXPECT_EQ(s.fg(12, 4), 3);  // (1-2)
  EXPECT_EQ(s.fg(9, 11), 3);  // (NO LEVELS)
  // The side list numbers the levels within their categories.
  EXPECT_EQ(s.trimmed(2, 42), "LEVELS");
  EXPECT_EQ(s.trimmed(8, 42), "1: M1");
  // The singleplayer game without levels, however its range reads.
  SetHeaderFacts("0 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  RunKeys("");
  EXPECT_EQ(Item(1), "1>>SINGLEPLAYER (NO LEVELS)");
}

TEST_F(GameTypesScreen, SingleplayerSkipsAndSelects) {
  struct Case {
    const char* facts;
    const char* keys;
    int first, last;
    const char* skipRange;
    const char* selectRange;
  } cases[] = {
      {"5 0 0 0 | 1-5 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "12\r2\r", 3, 4, "(RANGE 0 TO 4; DEFAULT VALUE 0)",
       "(RANGE 0 TO 3; DEFAULT VALUE 1)"},
      {"5 0 0 0 | 1-5 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "1\r\r", 1, 1, "(RANGE 0 TO 4; DEFAULT VALUE 0)",
       "(RANGE 0 TO 5; DEFAULT VALUE 1)"},
      {"5 0 0 0 | 1-5 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "13\r0\r", 0, 0, "(RANGE 0 TO 4; DEFAULT VALUE 0)",
       "(RANGE 0 TO 2; DEFAULT VALUE 1)"},
      {"1 0 0 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "1\r\r", 1, 1, "(RANGE 0 TO 0; DEFAULT VALUE 0)",
       "(RANGE 0 TO 1; DEFAULT VALUE 1)"},
      // No singleplayer levels: the default 1 lies outside the range, so 0 is offered, and Enter takes it.
      {"0 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "1\r\r", 0, 0, "(RANGE 0 TO 0; DEFAULT VALUE 0)",
       "(RANGE 0 TO 0; DEFAULT VALUE 0)"},
  };
  for (const Case& k : cases) {
    ResetState();
    SetHeaderFacts(k.facts);
    device.Snapshots.clear();
    RunKeys(k.keys);
    EXPECT_EQ(Header().GameFirst[1], k.first) << k.keys;
    EXPECT_EQ(Header().GameLast[1], k.last) << k.keys;
    auto skip = PromptsWithCaption("ENTER LEVELS TO SKIP", 4);
    ASSERT_FALSE(skip.empty());
    EXPECT_EQ(skip[0], std::string("ENTER LEVELS TO SKIP|USE THIS TO TEMPORARILY REMOVE THE FIRST|FEW LEVELS|") +
                           k.skipRange);
    auto select = PromptsWithCaption("ENTER LEVELS SELECTABLE", 4);
    ASSERT_FALSE(select.empty());
    EXPECT_EQ(select[0],
              std::string("ENTER LEVELS SELECTABLE|THE HIGHEST LEVEL SOMEONE CAN START IN|WITHOUT PLAYING IT EARLIER|") +
                  k.selectRange);
  }
  EXPECT_TRUE(PromptsWithCaption("OUT OF RANGE!", 2).empty());
}

TEST_F(GameTypesScreen, MultiplayerRanges) {
  SetHeaderFacts("0 3 0 0 | 0-0 1-3 1-3 1-3 1-3 1-3 1-3 0-0 0-0");
  RunKeys("22\r\r");
  EXPECT_EQ(HeaderFacts(), "0 3 0 0 =3 | 0-0 2-3 1-3 1-3 1-3 1-3 1-3 0-0 0-0");
  EXPECT_EQ(PromptsWithCaption("ENTER NEW STARTING LEVEL", 4)[0],
            "ENTER NEW STARTING LEVEL|THAT LEVEL WILL BE LEVEL #1 IN GAMEMODE|PEAWORM. 0=NO LEVELS|"
            "(RANGE 0 TO 3; DEFAULT VALUE 1)");
  EXPECT_EQ(PromptsWithCaption("ENTER LAST LEVEL NUMBER", 3)[0],
            "ENTER LAST LEVEL NUMBER|3 LEVELS PRESENT|(RANGE 2 TO 3; DEFAULT VALUE 3)");
  // The last level can end neither before the first nor past the category.
  RunKeys("73\r2\r4\r3\r");
  EXPECT_EQ(Header().GameFirst[7], 3);
  EXPECT_EQ(Header().GameLast[7], 3);
  // 0 switches the mode off, keeps its last level and asks no more.
  device.Snapshots.clear();
  RunKeys("40\r");
  EXPECT_EQ(Header().GameFirst[4], 0);
  EXPECT_EQ(Header().GameLast[4], 3);
  EXPECT_EQ(Item(4), "4: DEATHMATCH (NO LEVELS)");
  EXPECT_TRUE(PromptsWithCaption("ENTER LAST LEVEL NUMBER").empty());
  // No multiplayer levels: the default 1 is refused until 0 is typed.
  ResetState();
  Header().GameLast[3] = 2;
  RunKeys("3\r0\r");
  EXPECT_EQ(Header().GameFirst[3], 0);
  EXPECT_EQ(Header().GameLast[3], 2);
}

TEST_F(GameTypesScreen, RaceAndCtfRanges) {
  SetHeaderFacts("0 0 4 2 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-4 1-2");
  RunKeys("82\r3\r");
  EXPECT_EQ(Header().GameFirst[8], 2);
  EXPECT_EQ(Header().GameLast[8], 3);
  EXPECT_EQ(Item(8), "8: RACE (2 OF 4)");
  EXPECT_EQ(PromptsWithCaption("ENTER STARTING LEVEL", 4)[0],
            "ENTER STARTING LEVEL|USUALLY 1 UNLESS YOU WANT TO SKIP LEVELS|0=NO LEVELS|(RANGE 0 TO 4; DEFAULT VALUE 1)");
  EXPECT_EQ(PromptsWithCaption("ENTER LAST LEVEL", 3)[0], "ENTER LAST LEVEL||(RANGE 2 TO 4; DEFAULT VALUE 4)");
  RunKeys("9\r\r");
  EXPECT_EQ(Header().GameFirst[9], 1);
  EXPECT_EQ(Header().GameLast[9], 2);
  RunKeys("90\r");
  EXPECT_EQ(Header().GameFirst[9], 0);
  EXPECT_EQ(Header().GameLast[9], 2);
  EXPECT_EQ(Item(9), "9: CTF (NO LEVELS)");
  // No race levels: starting range 0 to 0, where the default 1 becomes 0, which Enter takes.
  ResetState();
  RunKeys("8\r");
  EXPECT_EQ(Header().GameFirst[8], 0);
  EXPECT_EQ(PromptsWithCaption("ENTER STARTING LEVEL", 4).back(),
            "ENTER STARTING LEVEL|USUALLY 1 UNLESS YOU WANT TO SKIP LEVELS|0=NO LEVELS|(RANGE 0 TO 0; DEFAULT VALUE 0)");
  EXPECT_TRUE(PromptsWithCaption("OUT OF RANGE!", 1).empty());
}

TEST_F(GameTypesScreen, RightScrollsTheListAndKeepsTheNumbersWithinTheCategories) {
  SetHeaderFacts("3 9 0 0 | 1-3 1-9 1-9 1-9 1-9 1-9 1-9 0-0 0-0");
  DescribeLevelsByCategory();
  device.TypeExtended(KeyRight);
  device.TypeExtended(KeyRight);
  device.TypeExtended(KeyRight);  // 12 levels: the third is refused
  RunKeys("");
  EXPECT_EQ(State.LevelsListTop, 3);
  Screen s = screen();
  EXPECT_EQ(s.trimmed(3, 42), "3: S3");
  EXPECT_EQ(s.trimmed(4, 42), "1: M1");
  EXPECT_EQ(s.trimmed(12, 42), "9: M9");
  EXPECT_EQ(s.trimmed(13, 42), "");
}

TEST_F(GameTypesScreen, SpaceAndBack) {
  SetHeaderFacts("2 0 0 0 | 1-2 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  device.Type(" ");
  device.Type("\x1b");
  EditGameTypes();  // returns on Esc
  EXPECT_EQ(HeaderFacts(), "2 0 0 0 =2 | 1-2 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  EXPECT_FALSE(AnyPromptShown());
}

}  // namespace
