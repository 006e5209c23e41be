// A level author makes the two mistakes nobody used to be told of, in the real editor in tmux: a new
// CTF level's field made smaller than its worms and flag, and a CTF level of 55 walls whose record
// outgrows its one-byte size. Each is counted in the bottom row as it happens, listed by F2, and
// shown again at COMPILE with COMPILE ANYWAY?; the compile that follows says what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tunnelix_tmux.h"

namespace {

const std::string Binary = TUNNELIX_BIN_DIR "/tunnelix";

// Waits until the screen no longer shows `text` (a key typed right behind an Esc still unread would
// be taken for part of a key sequence).
bool WaitGone(const TmuxPane& pane, const std::string& text) {
  for (int i = 0; i < 750; ++i) {
    if (pane.Screen().find(text) == std::string::npos) return true;
    usleep(20000);
  }
  ADD_FAILURE() << "still shown: " << text << "\n" << pane.Screen();
  return false;
}

// The bottom row of the screen as tmux shows it.
std::string BottomRow(const TmuxPane& pane) {
  std::string s = pane.Screen();
  size_t end = s.find_last_not_of('\n');
  size_t start = s.rfind('\n', end);
  return s.substr(start + 1, end - start);
}

TEST(TunnelixProblems, AFieldMadeSmallerThanItsWormsAndFlag) {
  ScratchDir scratch;
  TmuxPane pane(scratch.Path.string());
  // "tunnelix PACK" makes the file and opens it: the main menu, no problems.
  pane.Line("'" + Binary + "' PACK; echo \"EXIT=$?\"");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (0)"));
  EXPECT_EQ(BottomRow(pane).find("PROBLEM"), std::string::npos);
  ASSERT_TRUE(pane.Choose("5", "EDIT LEVELS"));
  ASSERT_TRUE(pane.Choose("8", "EDIT LEVEL #1"));
  EXPECT_EQ(BottomRow(pane).find("PROBLEM"), std::string::npos) << "a new level is sound";
  pane.Type("7");
  ASSERT_TRUE(pane.Answer("ENTER FIELD WIDTH", "100"));
  ASSERT_TRUE(pane.Answer("ENTER FIELD HEIGHT", "48"));
  ASSERT_TRUE(pane.WaitFor("7: FIELD SIZE (100,48)"));
  ASSERT_TRUE(pane.WaitFor("3 PROBLEMS  F2"));
  pane.Press("F2");
  ASSERT_TRUE(pane.WaitFor("ENTER OPENS ITS SCREEN, ESC GOES BACK"));
  std::string list = pane.Screen();
  for (const char* shown : {"1>>LEVEL 1: WORM 2 AT (125,23) IS", "2: LEVEL 1: WORM 4 AT (125,35) IS",
                            "3: LEVEL 1: FLAG 2 AT (116,27) IS", "OUTSIDE THE FIELD: X 2..94, Y 2..42"})
    EXPECT_NE(list.find(shown), std::string::npos) << shown << "\n" << list;
  // The flag's screen is the level editor already shown: choosing it closes the list, and the
  // field is made whole again there; the count goes.
  pane.Type("3");
  ASSERT_TRUE(WaitGone(pane, "ENTER OPENS ITS SCREEN"));
  pane.Type("7");
  ASSERT_TRUE(pane.Answer("ENTER FIELD WIDTH", "128"));
  ASSERT_TRUE(pane.Answer("ENTER FIELD HEIGHT", "57"));
  ASSERT_TRUE(pane.WaitFor("7: FIELD SIZE (128,57)"));
  EXPECT_EQ(BottomRow(pane).find("PROBLEM"), std::string::npos) << BottomRow(pane);
  // Smaller again, then out to COMPILE: the list, its question; Esc goes back with nothing written.
  pane.Type("7");
  ASSERT_TRUE(pane.Answer("ENTER FIELD WIDTH", "100"));
  ASSERT_TRUE(pane.Answer("ENTER FIELD HEIGHT", "48"));
  ASSERT_TRUE(pane.WaitFor("3 PROBLEMS  F2"));
  for (const char* back : {"EDIT LEVEL #1", "EDIT LEVELS", "CUSTOM WORM LEVEL"}) {
    ASSERT_TRUE(pane.WaitFor(back));
    pane.Press("Escape");
  }
  ASSERT_TRUE(pane.WaitFor("1>>COMPILE, SAVE AND QUIT"));
  ASSERT_TRUE(pane.Choose("1", "COMPILE ANYWAY? [ENTER/1=YES, ESC=NO]"));
  EXPECT_NE(pane.Screen().find("LEVEL 1: FLAG 2 AT (116,27) IS"), std::string::npos);
  pane.Press("Escape");
  ASSERT_TRUE(WaitGone(pane, "COMPILE ANYWAY?"));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path / "PACK.86S"));
  // Compiled anyway: the farewell says what was written.
  ASSERT_TRUE(pane.Choose("1", "COMPILE ANYWAY?"));
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("EXIT=0"));
  const std::string farewell = pane.Screen();
  const auto bytes = std::filesystem::file_size(scratch.Path / "PACK.86S");
  EXPECT_NE(farewell.find("BYEBYE..\nWROTE PACK.86S, " + std::to_string(bytes) + " BYTES, "), std::string::npos)
      << farewell;
}

TEST(TunnelixProblems, ACtfLevelOf55WallsOutgrowsItsRecord) {
  ScratchDir scratch;
  TmuxPane pane(scratch.Path.string());
  pane.Run({"resize-window", "-t", "0", "-x", "160", "-y", "25"});
  pane.Line("'" + Binary + "' PACK; echo \"EXIT=$?\"");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (0)"));
  ASSERT_TRUE(pane.Choose("5", "EDIT LEVELS"));
  ASSERT_TRUE(pane.Choose("8", "EDIT LEVEL #1"));
  ASSERT_TRUE(pane.Choose("8", "EDIT LEVEL OBJECTS"));
  for (int k = 1; k <= 55; ++k) {
    ASSERT_TRUE(pane.Choose("3", "EDIT OBJECT #" + std::to_string(k) + " IN LEVEL 1"));
    pane.Type("1");
    ASSERT_TRUE(pane.Answer("ENTER OBJECT TYPE", "1"));
    ASSERT_TRUE(pane.WaitFor("2: OBJECT BEGIN (32,14)"));
    pane.Press("Escape");
    ASSERT_TRUE(pane.WaitFor("EDIT LEVEL OBJECTS"));
  }
  // The caption beside the menus and the bottom row say it while the walls are made.
  ASSERT_TRUE(pane.WaitFor("303 BYTES OVER 255, "));
  EXPECT_NE(BottomRow(pane).find("1 PROBLEM  F2"), std::string::npos) << BottomRow(pane);
  pane.Press("F2");
  ASSERT_TRUE(pane.WaitFor("1>>LEVEL 1: RECORD IS 303 BYTES, MORE"));
  pane.Press("Escape");
  ASSERT_TRUE(WaitGone(pane, "1>>LEVEL 1: RECORD IS 303 BYTES, MORE"));
  for (const char* back : {"EDIT LEVEL OBJECTS", "EDIT LEVEL #1", "EDIT LEVELS", "CUSTOM WORM LEVEL"}) {
    ASSERT_TRUE(pane.WaitFor(back));
    pane.Press("Escape");
  }
  ASSERT_TRUE(pane.WaitFor("1>>COMPILE, SAVE AND QUIT"));
  ASSERT_TRUE(pane.Choose("1", "COMPILE ANYWAY?"));
  EXPECT_NE(pane.Screen().find("THAN THE 255 THAT COMPILEDSIZE HOLDS"), std::string::npos) << pane.Screen();
  pane.Type("1");
  ASSERT_TRUE(pane.WaitFor("EXIT=0"));
  EXPECT_NE(pane.Screen().find("WROTE PACK.86S, "), std::string::npos) << pane.Screen();
}

}  // namespace
