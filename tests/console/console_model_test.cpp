// The console model: areas, wrap, scroll, clearing, cursor, and the text functions.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/text.h"
#include "document/state.h"
#include "tests/support/screen.h"

namespace {

struct ConsoleModelTest : ::testing::Test, ScriptedScreenTest {
  // Fills the whole screen with '.' so that a write outside an area would show.
  void Dots() {
    for (auto& row : device.Text)
      for (auto& cell : row) cell = TextCell{'.', 7, 0};
  }
};

TEST_F(ConsoleModelTest, WritingWrapsAndScrollsAsSoonAsARowsLastCellIsWritten) {
  Dots();
  SetOutputArea(5, 5, 8, 6);  // 4 x 2
  SetForeground(2);
  SetBackground(4);
  WriteText("ABCD");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("EFGH");  // the last cell of the bottom row: the area scrolls at once
  EXPECT_EQ(screen().row(5, 4, 9), ".EFGH.");
  EXPECT_EQ(screen().row(6, 4, 9), ".    .");
  EXPECT_EQ(screen().bg(5, 6), 4);  // the new row is blank in the current background
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("IJ");
  EXPECT_EQ(screen().row(6, 4, 9), ".IJ  .");
  EXPECT_EQ(screen().fg(5, 6), 2);
  // Nothing outside the area changed; the hardware cursor is where the console's is.
  EXPECT_EQ(screen().row(4, 1, 10), "..........");
  EXPECT_EQ(screen().row(7, 1, 10), "..........");
  EXPECT_EQ(device.CursorColumn, 7);
  EXPECT_EQ(device.CursorRow, 6);
}

TEST_F(ConsoleModelTest, LineEndMovesToTheNextRowAndScrollsBelowTheBottom) {
  SetOutputArea(1, 1, 10, 2);
  WriteText("ONE");
  WriteLineEnd();
  WriteText("TWO");
  WriteLineEnd();
  EXPECT_EQ(screen().trimmed(1, 1, 10), "TWO");
  EXPECT_EQ(screen().trimmed(2, 1, 10), "");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleModelTest, ClearMovesAndAreaRulesStayInsideTheArea) {
  Dots();
  SetOutputArea(3, 2, 6, 3);
  SetBackground(5);
  MoveCursor(2, 2);
  ClearArea();
  EXPECT_EQ(screen().row(2, 2, 7), ".    .");
  EXPECT_EQ(screen().row(3, 2, 7), ".    .");
  EXPECT_EQ(screen().bg(6, 3), 5);
  EXPECT_EQ(screen().row(1, 2, 7), "......");
  EXPECT_EQ(screen().row(4, 2, 7), "......");
  EXPECT_EQ(CursorColumn(), 1);  // clearing homes the cursor
  EXPECT_EQ(CursorRow(), 1);

  MoveCursor(4, 2);
  EXPECT_EQ(device.CursorColumn, 6);
  EXPECT_EQ(device.CursorRow, 3);
  for (auto [column, row] : {std::pair{5, 1}, {0, 1}, {1, 3}, {1, 0}}) {
    MoveCursor(column, row);  // outside: ignored
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(CursorRow(), 2);
  }
  SetOutputArea(10, 10, 20, 10);
  EXPECT_EQ(device.CursorColumn, 10);  // a new area puts the cursor on its top-left cell
  EXPECT_EQ(device.CursorRow, 10);
  SetOutputArea(0, 1, 80, 25);  // off the screen: ignored
  SetOutputArea(20, 1, 10, 25);
  EXPECT_EQ(State.Console.Left, 10);
  EXPECT_EQ(State.Console.Right, 20);
}

TEST_F(ConsoleModelTest, TheTitleHintWrapsAtTheFortyColumnEdge) {
  SetOutputArea(PromptArea);
  WriteText("NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THEFIRST LINE");
  EXPECT_EQ(screen().row(15, 1, 40), "NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THE");
  EXPECT_EQ(screen().trimmed(16), "FIRST LINE");
}

TEST_F(ConsoleModelTest, ControlBytesAreGlyphsAndEraseBackCrossesRowStarts) {
  SetOutputArea(1, 1, 3, 3);
  WriteText("\r\n\bXY");  // no byte of a document moves the cursor
  EXPECT_EQ(screen().row(1, 1, 3), "\r\n\b");
  EXPECT_EQ(screen().row(2, 1, 3), "XY ");
  EraseBack();
  EraseBack();
  EraseBack();  // back over the row start onto the previous row's last cell
  EXPECT_EQ(screen().row(1, 1, 3), "\r\n ");
  EXPECT_EQ(screen().row(2, 1, 3), "   ");
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 1);
  SetOutputArea(1, 1, 3, 3);
  EraseBack();  // nothing before the top-left cell
  EXPECT_EQ(screen().ch(1, 1), '\r');
}

TEST_F(ConsoleModelTest, ItemLinesAndFieldsCarryTheirColours) {
  SetOutputArea(MenuArea);
  WriteItem("1", "TITLE ");
  WriteValue("(WORMS)");
  WriteText("!");
  WriteLineEnd();
  WriteText("  X" + std::string(35, ' '));
  WriteNumber(-42);
  EXPECT_EQ(screen().row(3, 1, 16), "1: TITLE (WORMS)");
  EXPECT_EQ(screen().fg(1, 3), 14);
  EXPECT_EQ(screen().fg(2, 3), 7);
  EXPECT_EQ(screen().fg(4, 3), 7);
  EXPECT_EQ(screen().fg(10, 3), 3);
  EXPECT_EQ(screen().fg(17, 3), 7);  // back to 7 after the value
  EXPECT_EQ(screen().row(4, 1, 40), "  X" + std::string(35, ' ') + "-4");
  EXPECT_EQ(screen().row(5, 1, 1), "2");
}

TEST(TextFunctions, Results) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {ZeroPad(7, 2), "07"},
      {ZeroPad(123, 2), "123"},
      {ZeroPad(5, 8), "00000005"},
      {ZeroPad(0, 0), "0"},
      {IntToStr(-5), "-5"},
      {IntToStr(0), "0"},
      {IntToStr(2147483647), "2147483647"},
      {IntToStr(-2147483647 - 1), "-2147483648"},
      {RepeatChar(VerticalRule, 0), ""},
      {RepeatChar('x', 3), "xxx"},
      {UpperCase("worm Level 1 \x82z{"), "WORM LEVEL 1 \x82Z{"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
