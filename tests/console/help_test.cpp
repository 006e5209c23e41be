// The help box: its bar, every topic's text and its wrap, and closing it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "console/glyphs.h"
#include "console/menu.h"
#include "console/side_lists.h"
#include "document/state.h"
#include "tests/support/screen.h"

namespace {

struct HelpBoxTest : ::testing::Test, ScriptedScreenTest {
  HelpBoxTest() { DrawScreenFrame(); }
};

TEST_F(HelpBoxTest, EveryTopicShowsItsTextUnderTheBar) {
  struct Case {
    int topic;
    const char* first;
    const char* second;
  } cases[] = {
      {1, "PRESS <F1> OR <H> FOR HELP", ""},
      {2, "YOU UNDERSTAND EVERYTHING", ""},
      {3, "THIS AIN'T A BUG, IT A FEATURE!", ""},
      {4, "ALL YOUR WORMS ARE BELONG TO US!", ""},
      {5, "PRESS LEFT AND RIGHT TO VIEW ALL LEVELS", ""},  // exactly 39: the whole row
      {6, "PRESS LEFT AND RIGHT TO VIEW ALL OBJECT", "S"},
      {7, "", ""},
      {8, "PRESS LEFT AND RIGHT TO VIEW ALL BOUNCI", "ES"},
      {9, "", ""},
      {255, "", ""},
  };
  for (const Case& k : cases) {
    ShowHelp(uint8_t(k.topic));
    Screen s = screen();
    EXPECT_EQ(s.ch(41, 14), VerticalRule) << k.topic;
    EXPECT_EQ(s.fg(41, 14), 7);
    EXPECT_EQ(s.row(14, 42, 80), "HELP" + std::string(35, ' ')) << k.topic;
    for (int c = 41; c <= 80; ++c) ASSERT_EQ(s.bg(c, 14), 1) << k.topic << " column " << c;
    EXPECT_EQ(s.fg(42, 14), 15);
    EXPECT_EQ(s.trimmed(15, 42), k.first) << k.topic;
    EXPECT_EQ(s.trimmed(16, 42), k.second) << k.topic;
    EXPECT_EQ(s.trimmed(17, 42), "") << k.topic;
    EXPECT_EQ(s.fg(42, 15), 7);
    EXPECT_EQ(s.bg(42, 15), 0);
    EXPECT_EQ(s.ch(41, 15), VerticalRule) << "the divider below the bar stays";
  }
}

TEST_F(HelpBoxTest, TopicZeroClosesTheBox) {
  ShowHelp(5);
  ShowHelp(0);
  Screen s = screen();
  EXPECT_EQ(s.ch(41, 14), VerticalRule);
  EXPECT_EQ(s.bg(41, 14), 0);
  for (int r = 14; r <= 24; ++r) EXPECT_EQ(s.trimmed(r, 42), "") << r;
  EXPECT_EQ(s.bg(42, 14), 0);
}

TEST_F(HelpBoxTest, TheMarkerColumnIsTheAreaAfterwards) {
  for (int topic : {0, 5, 7}) {
    SetOutputArea(WholeScreen);
    ShowHelp(uint8_t(topic));
    EXPECT_EQ(State.Console.Left, MarkerColumn.Left);
    EXPECT_EQ(State.Console.Top, MarkerColumn.Top);
    EXPECT_EQ(State.Console.Right, MarkerColumn.Right);
    EXPECT_EQ(State.Console.Bottom, MarkerColumn.Bottom);
  }
}

// H or F1 shows the topic's text; pressed again while the box is open, the keys of the menu; then
// the text again.
TEST_F(HelpBoxTest, TheMenuOpensItWithHAndF1AndTheHeadingClosesIt) {
  device.Type("h");
  device.TypeExtended(KeyF1);
  device.Type("H");
  DrawHeading(0, "X");
  EXPECT_THROW(ChooseMenuItem(3, 3), ScriptEnded);
  const auto shots = ShotsOf(device, WaitKind::ReadKey);
  ASSERT_EQ(shots.size(), 5u);  // the F1 is two reads
  EXPECT_EQ(Screen(*shots[1]).trimmed(15, 42), "THIS AIN'T A BUG, IT A FEATURE!");
  EXPECT_EQ(Screen(*shots[3]).trimmed(14, 41), "\xB3KEYS");
  EXPECT_EQ(Screen(*shots[3]).trimmed(15, 42), "1-3: ITEM  ESC - +: BACK");
  EXPECT_EQ(lastShown().trimmed(15, 42), "THIS AIN'T A BUG, IT A FEATURE!");
  DrawHeading(0, "X");
  EXPECT_EQ(screen().trimmed(14, 42), "");
}

// Where H only closes the help box (topic 0), the second H shows the keys all the same. Left and
// Right are listed where the panel shows a side list.
TEST_F(HelpBoxTest, TheKeyReferenceListsTheKeysOfTheMenu) {
  struct Case {
    uint8_t topic;
    int count;
    uint8_t sideList;
    uint8_t offers;
    std::vector<std::string> shown;
  } cases[] = {
      {HelpNone, 9, NoSideList, OffersMap,
       {"1-9: ITEM  ESC - +: BACK", "UP DOWN: MARK  ENTER: THE MARKED ITEM", "H F1: HELP; AGAIN: THESE KEYS",
        "CTRL-/ ALT-U: UNDO  CTRL-R ALT-E: REDO", "M: MAP OF THE LEVEL  F2: PROBLEMS",
        "PROMPT: ENTER ANSWERS, EMPTY: DEFAULT", "LEFT RIGHT HOME END ^A ^E: MOVE",
        "BKSP DEL ^D: CHAR ^W: WORD ^U ^K: REST", "ESC DOWN: CLEAR  UP: RECALL", ""}},
      {HelpLevels, 12, LevelsSideList, OffersItemsOnly,
       {"1-9 A-C: ITEM  ESC - +: BACK", "UP DOWN: MARK  ENTER: THE MARKED ITEM", "H F1: HELP; AGAIN: THESE KEYS",
        "LEFT RIGHT: SCROLL THE LIST", "CTRL-/ ALT-U: UNDO  CTRL-R ALT-E: REDO", "F2: PROBLEMS",
        "PROMPT: ENTER ANSWERS, EMPTY: DEFAULT", "LEFT RIGHT HOME END ^A ^E: MOVE",
        "BKSP DEL ^D: CHAR ^W: WORD ^U ^K: REST", "ESC DOWN: CLEAR  UP: RECALL"}},
      {HelpObjects, 1, ObjectsSideList, OffersMap,
       {"1: ITEM  ESC - +: BACK", "UP DOWN: MARK  ENTER: THE MARKED ITEM", "H F1: HELP; AGAIN: THESE KEYS",
        "LEFT RIGHT: SCROLL THE LIST", "CTRL-/ ALT-U: UNDO  CTRL-R ALT-E: REDO", "M: MAP OF THE LEVEL  F2: PROBLEMS",
        "PROMPT: ENTER ANSWERS, EMPTY: DEFAULT", "LEFT RIGHT HOME END ^A ^E: MOVE",
        "BKSP DEL ^D: CHAR ^W: WORD ^U ^K: REST", "ESC DOWN: CLEAR  UP: RECALL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.topic));
    device.ClearScript();
    device.Type("hh");
    DrawHeading(0, "X");
    State.SideList = c.sideList;
    EXPECT_THROW(ChooseMenuItem(uint8_t(c.count), c.topic, 1, c.offers), ScriptEnded);
    EXPECT_TRUE(AreaShows(screen(), 42, 15, 80, 24, c.shown));
    for (const std::string& line : KeyReferenceLines(c.count, c.sideList != NoSideList, c.offers))
      EXPECT_LT(line.size(), 39u);
  }
}

}  // namespace
