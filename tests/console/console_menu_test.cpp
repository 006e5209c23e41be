// The numbered menu: item keys, the marker, and what is left after a choice.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/state.h"
#include "tests/support/screen.h"

namespace {

struct ConsoleMenuTest : ::testing::Test, ScriptedScreenTest {
  ConsoleMenuTest() { DrawScreenFrame(); }
  // A heading and `count` item lines as the editors write them: labels 1..9, then A, B, ...
  void DrawMenu(int count, uint8_t panel = PanelNone) {
    DrawHeading(panel, "MENU");
    for (int k = 1; k <= count && k <= 22; ++k) {
      WriteItem(std::string(1, char(k <= 9 ? '0' + k : 'A' + k - 10)), "ITEM");
      if (k < 22) WriteLineEnd();
    }
  }
  std::string MarkerColumnText(const Screen& s, int firstRow, int lastRow) {
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) out += s.row(row, 2, 3) + "|";
    return out;
  }
};

TEST_F(ConsoleMenuTest, KeysSelectItemsByTheirRules) {
  struct Case {
    int count;
    std::string keys;
    int result;
  } cases[] = {
      {5, "60A\r", 1},   // beyond the count, '0' and letters below 10 items: ignored
      {5, " ", 10},      // Space whatever the count
      {5, "5", 5},       {9, "9", 9},
      {12, "a", 10},     {12, "A", 10}, {12, "C", 12}, {12, "D\r", 1},
      {17, "H", 17},     {17, "h", 17},  // a letter before the help key
      {35, "Z", 35},     {34, "Z\r", 1},
      {5, "\x1b", 255},  {5, "-", 255}, {5, "+", 255},
      {5, "\r", 1},      // Enter right away: item 1
      {5, "\t\x7f" "xX\r", 1},
      {12, "\x01\x04\x05\x0b\x15\x17\r", 1},  // the text prompt's editing keys mean nothing here
  };
  for (const auto& c : cases) {
    ResetState();
    DrawMenu(c.count);
    device.ClearScript();
    device.Type(c.keys);
    EXPECT_EQ(ChooseMenuItem(uint8_t(c.count), 0), c.result) << c.count << " items, keys " << c.keys;
    EXPECT_TRUE((device.KeysLeft() == 0)) << c.keys;
  }
}

// A paste in a menu is dropped whole: its digits and letters choose nothing.
TEST_F(ConsoleMenuTest, APasteChoosesNothing) {
  DrawMenu(12);
  device.Paste("3 B ");
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(12, 0), 1);
  EXPECT_TRUE((device.KeysLeft() == 0));
}

TEST_F(ConsoleMenuTest, HelpAndSideListKeysChooseNothing) {
  // 'h' in a short menu and F1 in any menu open the help of the menu's topic.
  for (int count : {5, 17}) {
    DrawMenu(count);
    device.ClearScript();
    device.Snapshots.clear();
    if (count < 17) device.Type("h");
    else device.TypeExtended(KeyF1);
    device.TypeExtended(KeyF5);  // other extended keys: ignored
    device.Type("\r");
    EXPECT_EQ(ChooseMenuItem(uint8_t(count), 3), 1) << count;
    EXPECT_EQ(lastShown().row(14, 42, 45), "HELP") << count;
    EXPECT_EQ(lastShown().bg(80, 14), 1);
    EXPECT_EQ(device.Snapshots.back().CursorRow, 3);  // the marker column again
  }
  // Topic 0 has no help: the key closes the help box.
  PutCell(80, 24, 'x', 7, 0);
  device.Type("H\r");
  EXPECT_EQ(ChooseMenuItem(5, 0), 1);
  EXPECT_EQ(screen().ch(80, 24), ' ');

  // Left and Right scroll the side list the panel shows, whatever the help topic.
  Header().LevelCount = 30;
  DrawMenu(5);
  device.TypeExtended(KeyRight);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(5, 5), 1);
  EXPECT_EQ(State.LevelsListTop, 1);  // no list in the panel
  DrawMenu(5, PanelLevels);
  device.TypeExtended(KeyRight);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(5, 5), 1);
  EXPECT_GT(State.LevelsListTop, 1);
  device.TypeExtended(KeyLeft);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(5, 5), 1);
  EXPECT_EQ(State.LevelsListTop, 1);
}

TEST_F(ConsoleMenuTest, MarkerMovesWithinTheItemsAndTheCursorRestsOnTheFirstRow) {
  DrawMenu(3);
  device.TypeExtended(KeyUp);  // on item 1: nothing
  device.TypeExtended(KeyDown);
  device.TypeExtended(KeyDown);
  device.TypeExtended(KeyDown);  // on the last item: nothing
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(3, 0), 3);

  const Screen first(device.Snapshots.front());
  EXPECT_EQ(MarkerColumnText(first, 3, 6), ">>|: |: |  |");
  EXPECT_EQ(first.fg(2, 3), 14);
  const Screen shown = lastShown();
  EXPECT_EQ(MarkerColumnText(shown, 3, 6), ": |: |>>|  |");
  EXPECT_EQ(shown.fg(2, 3), 7);
  EXPECT_EQ(shown.fg(3, 5), 14);
  EXPECT_EQ(shown.row(5, 1, 8), "3>>ITEM ");
  for (const Snapshot& shot : device.Snapshots) {
    EXPECT_EQ(shot.CursorColumn, 2);
    EXPECT_EQ(shot.CursorRow, 3);
  }
  const ConsoleModel& c = State.Console;
  EXPECT_EQ((std::array{c.Left, c.Top, c.Right, c.Bottom}), (std::array<uint8_t, 4>{2, 3, 3, 20}));
  EXPECT_EQ(c.Foreground, 7);
  // An arrow with Shift or Ctrl moves the marker as the plain arrow does.
  device.TypeExtended(KeyCtrlDown);
  device.TypeExtended(KeyCtrlDown);
  device.TypeExtended(KeyCtrlUp);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(3, 0), 2);
}

// Two places must not look selected: while a menu waits the terminal's cursor is hidden, and a
// prompt that follows shows it where the typing goes.
TEST_F(ConsoleMenuTest, TheCursorIsHiddenWhileTheMenuWaitsAndShownInThePromptAfter) {
  DrawMenu(3);
  device.TypeExtended(KeyDown);
  device.TypeExtended(KeyF1);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(3, 3), 2);
  ASSERT_EQ(device.Snapshots.size(), 5u);
  for (const Snapshot& shot : device.Snapshots) EXPECT_FALSE(shot.CursorVisible);
  EXPECT_TRUE(device.CursorVisible);
  device.Snapshots.clear();
  device.Type("\r");
  PromptText("ENTER NAME", "HINT", "WOR", 3);
  EXPECT_TRUE(device.Snapshots.back().CursorVisible);
  EXPECT_EQ(device.Snapshots.back().CursorRow, 19);
}

TEST_F(ConsoleMenuTest, TheMarkerGivesBackTheCellsItCovered) {
  DrawHeading(0, "BALLS");
  for (int k = 1; k <= 12; ++k) {  // numbered labels, two digits from 10 on
    WriteItem(IntToStr(k), "BALL");
    WriteLineEnd();
  }
  for (int i = 0; i < 11; ++i) device.TypeExtended(KeyDown);
  device.TypeExtended(KeyUp);
  device.TypeExtended(KeyUp);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(12, 0), 10);
  const Screen shown = lastShown();
  EXPECT_EQ(shown.row(3, 1, 7), "1: BALL");
  EXPECT_EQ(shown.row(12, 1, 8), "1>> BALL");
  EXPECT_EQ(shown.row(13, 1, 8), "11: BALL");
  EXPECT_EQ(shown.row(14, 1, 8), "12: BALL");
  EXPECT_EQ(shown.fg(2, 13), 14);  // the label's second digit, back in its colour
  EXPECT_EQ(shown.fg(3, 13), 7);
}

TEST_F(ConsoleMenuTest, LongMenusKeepTheMarkerOnTheScreen) {
  // The marker goes on past row 20 to the menu area's last row (item 22) without scrolling anything.
  DrawMenu(34);
  for (int i = 0; i < 30; ++i) device.TypeExtended(KeyDown);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(34, 0), 22);
  const Screen shown = lastShown();
  EXPECT_EQ(shown.row(24, 1, 8), "M>>ITEM ");
  EXPECT_EQ(shown.row(23, 1, 8), "L: ITEM ");
  EXPECT_EQ(shown.row(3, 1, 7), "1: ITEM");
  EXPECT_EQ(shown.trimmed(25, 1, 40), "");  // the status line is untouched
  EXPECT_EQ(shown.bg(1, 25), 1);
}

TEST_F(ConsoleMenuTest, TwoColumnMenusReachEveryItemInsideTheMenuArea) {
  // 34 items in two columns of 17: items 1-17 on the left, 18-34 from column 21, rows 3-19.
  DrawHeading(0, "BALLS");
  auto outsideMenuArea = [](const Screen& s) {
    std::string cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (row < 3 || column > 40) cells += char(s.ch(column, row)), cells += char(s.fg(column, row));
    return cells;
  };
  const std::string untouched = outsideMenuArea(screen());
  for (int k = 1; k <= 34; ++k) {
    MoveToMenuItem(k, 34, 2);
    WriteItem(IntToStr(k), "ITEM");
  }
  for (int i = 0; i < 40; ++i) device.TypeExtended(KeyDown);  // stops on item 34
  for (int i = 0; i < 13; ++i) device.TypeExtended(KeyUp);
  device.Type("\r");
  EXPECT_EQ(ChooseMenuItem(34, 0, 2), 21);
  const Screen shown = lastShown();
  EXPECT_EQ(shown.trimmed(3, 1, 40), "1: ITEM             18: ITEM");
  EXPECT_EQ(shown.row(6, 21, 28), "2>> ITEM");  // item 21, its second digit covered
  EXPECT_EQ(shown.fg(22, 6), 14);
  EXPECT_EQ(shown.row(19, 1, 28), "17: ITEM            34: ITEM");
  EXPECT_EQ(shown.trimmed(20, 1, 40), "");
  EXPECT_EQ(outsideMenuArea(shown), untouched);
  // The markers on the way gave back the cells they covered.
  EXPECT_EQ(Screen(*ShotsOf(device, WaitKind::ReadKey).front()).row(3, 1, 7), "1>>ITEM");
  EXPECT_EQ(shown.row(3, 1, 7), "1: ITEM");
  EXPECT_EQ(shown.row(19, 21, 28), "34: ITEM");
  EXPECT_EQ(shown.fg(22, 19), 14);
  EXPECT_EQ(shown.fg(23, 19), 7);
  // Keys select the right column's items as ever: 'Y' is item 34.
  device.Type("Y");
  EXPECT_EQ(ChooseMenuItem(34, 0, 2), 34);
  // An odd count: the left column takes the extra item.
  DrawHeading(0, "BALLS");
  for (int k = 1; k <= 23; ++k) {
    MoveToMenuItem(k, 23, 2);
    WriteItem(IntToStr(k), "ITEM");
  }
  EXPECT_EQ(screen().row(14, 1, 28), "12: ITEM                    ");
  EXPECT_EQ(screen().row(13, 21, 28), "23: ITEM");
}

}  // namespace
