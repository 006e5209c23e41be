// The information panel: the title bar of every kind, the level facts and the file facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compiled_data.h"
#include "console/frame.h"
#include "console/text.h"
#include "document/state.h"
#include "tests/support/documents.h"
#include "tests/support/screen.h"

namespace {

struct InfoPanelTest : ::testing::Test, ScriptedScreenTest {
  InfoPanelTest() { DrawScreenFrame(); }
  std::string PanelRow(int r) { return screen().trimmed(r, 42); }
  void SetRange(int t, int first, int last) {
    Header().GameFirst[t] = uint8_t(first);
    Header().GameLast[t] = uint8_t(last);
  }
};

TEST_F(InfoPanelTest, TitleBarsArePaddedToTheWholePanel) {
  State.FileName.Set("PACK");
  struct Case {
    int kind;
    std::string title;
  } cases[] = {{1, "LEVELS"}, {2, "LEVEL OBJECTS"}, {3, "LEVEL INFO"}, {4, "PACK.LVL"}, {5, "LEVELS"}};
  for (const Case& k : cases) {
    DrawHeading(uint8_t(k.kind), "H");
    Screen s = screen();
    EXPECT_EQ(s.row(2, 42, 80), k.title + std::string(39 - k.title.size(), ' ')) << k.kind;
    for (int c = 42; c <= 80; ++c) {
      ASSERT_EQ(s.fg(c, 2), 15) << k.kind << " column " << c;
      ASSERT_EQ(s.bg(c, 2), 1) << k.kind << " column " << c;
    }
    EXPECT_EQ(s.bg(42, 3), 0);
  }
  for (int kind : {0, 6, 8, 255}) {
    DrawHeading(uint8_t(kind), "H");
    for (int r = 2; r <= 13; ++r) EXPECT_EQ(PanelRow(r), "") << kind;
  }
}

TEST_F(InfoPanelTest, FileNameOfEightCharactersFillsTheTitle) {
  State.FileName.Set("ABCDEFGH");
  DrawHeading(4, "H");
  EXPECT_EQ(screen().row(2, 42, 80), "ABCDEFGH.LVL" + std::string(27, ' '));
  EXPECT_EQ(screen().bg(80, 2), 1);
}

TEST_F(InfoPanelTest, LevelFactsNameTheCategoryAndTheGameTypesThatPlayTheLevel) {
  SetCounts(4, 4, 2, 2);
  SetRange(1, 3, 4);    // levels 1 and 2 skipped
  SetRange(2, 1, 4);    // PEAWORM
  SetRange(3, 3, 3);    // TRON
  SetRange(4, 0, 4);    // DEATHMATCH: off, whatever its last level says
  SetRange(5, 4, 4);    // FOODMATCH
  SetRange(6, 1, 2);    // MULTIFOODM
  SetRange(7, 1, 4);    // TIMEMATCH is never listed
  SetRange(8, 1, 2);
  SetRange(9, 1, 2);
  for (int n = 1; n <= 12; ++n) LevelAt(n).CompiledSize = uint8_t(20 + n);
  struct Case {
    int level;
    std::vector<std::string> rows;
  } cases[] = {
      {1, {"LEVEL #1", "LEVEL SIZE: 21", "SINGLEPLAYER"}},
      {3, {"LEVEL #3", "LEVEL SIZE: 23", "SINGLEPLAYER"}},
      {5, {"LEVEL #5 MP #1", "LEVEL SIZE: 25", "PEAWORM", "MULTIFOODM"}},
      {7, {"LEVEL #7 MP #3", "LEVEL SIZE: 27", "PEAWORM", "TRON"}},
      {8, {"LEVEL #8 MP #4", "LEVEL SIZE: 28", "PEAWORM", "FOODMATCH"}},
      {9, {"LEVEL #9 RACE #1", "LEVEL SIZE: 29"}},
      {10, {"LEVEL #10 RACE #2", "LEVEL SIZE: 30"}},
      {12, {"LEVEL #12 CTF #2", "LEVEL SIZE: 32"}},
  };
  for (const Case& k : cases) {
    State.CurrentLevel = uint8_t(k.level);
    DrawHeading(3, "H");
    for (size_t i = 0; i < 11; ++i) {
      std::string expected = i < k.rows.size() ? k.rows[i] : "";
      EXPECT_EQ(PanelRow(3 + int(i)), expected) << "level " << k.level << " row " << i + 1;
    }
    EXPECT_EQ(screen().fg(42, 3), 7);
    EXPECT_EQ(screen().fg(42, 4), 7);
  }
}

TEST_F(InfoPanelTest, FileFactsShowVersionKilobytesRoundedDownAndTheCompiledLength) {
  State.FileName.Set("PACK");
  struct Case {
    uint32_t bytes;
    const char* size;
  } cases[] = {{0, "FILE SIZE: 0kB"}, {1023, "FILE SIZE: 0kB"}, {1024, "FILE SIZE: 1kB"},
               {2047, "FILE SIZE: 1kB"}, {1177 + 64 * 816, "FILE SIZE: 52kB"}};
  std::string compiled = "COMPILED: " + IntToStr(MeasureCompiledData(State.Document)) + " BYTES";
  for (const Case& k : cases) {
    State.LoadedFileSize = k.bytes;
    DrawHeading(4, "H");
    EXPECT_EQ(PanelRow(3), "FILE VERSION: 53");
    EXPECT_EQ(PanelRow(4), k.size);
    EXPECT_EQ(PanelRow(5), compiled) << "the same number every time";
    EXPECT_EQ(PanelRow(6), "");
  }
  Screen s = screen();
  EXPECT_EQ(s.fg(42, 3), 7);   // label
  EXPECT_EQ(s.fg(56, 3), 3);   // 53
  EXPECT_EQ(s.fg(42, 4), 7);
  EXPECT_EQ(s.fg(53, 4), 3);   // 52
  EXPECT_EQ(s.fg(55, 4), 3);   // kB
  EXPECT_EQ(s.fg(52, 5), 3);   // the length
}

// The length counts the end routine as the compiler builds it; drawing it changes nothing.
TEST_F(InfoPanelTest, CompiledLengthFollowsTheDocumentAndLeavesItAsItIs) {
  State.FileName.Set("PACK");
  DrawHeading(4, "H");
  std::string before = PanelRow(5);
  Header().EndType = 1;
  Header().EndMessage.Set("Congratulations!!");
  Header().EndCode.Length = 1;
  DrawHeading(4, "H");
  EXPECT_NE(PanelRow(5), before);
  EXPECT_EQ(Header().EndCode.Length, 1);
  EXPECT_EQ(PanelRow(5), "COMPILED: " + IntToStr(MeasureCompiledData(State.Document)) + " BYTES");
  EXPECT_EQ(PanelRow(5), "COMPILED: " + IntToStr(36 + 17 + 24 + 4 + 9 + 17 + 1 + 18) + " BYTES");
}

TEST_F(InfoPanelTest, ObjectsPanelListsTheCurrentLevel) {
  State.CurrentLevel = 1;
  LevelAt(1).ObjectCount = 1;
  LevelAt(1).Objects[1] = LevelObject{ObjCircle, 63, 28, 10, 0};
  DrawHeading(2, "H");
  EXPECT_EQ(PanelRow(3), "1: CIRCLE (63,28)-(10)");
}

}  // namespace
