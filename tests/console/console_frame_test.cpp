// The screen frame, the heading and the help box.
#include <gtest/gtest.h>

#include <array>

#include "console/console.h"
#include "console/frame.h"
#include "console/glyphs.h"
#include "document/state.h"
#include "tests/support/screen.h"

namespace {

struct ConsoleFrameTest : ::testing::Test, ScriptedScreenTest {};

const std::string Rule(int n) { return std::string(n, char(HorizontalRule)); }

// One hex digit per cell: the foreground (or background) colours of a row's columns.
std::string Colours(const Screen& s, int row, int first, int last, bool background = false) {
  std::string out;
  for (int c = first; c <= last; ++c) out += "0123456789ABCDEF"[background ? s.bg(c, row) : s.fg(c, row)];
  return out;
}

TEST_F(ConsoleFrameTest, FrameDrawsTitleBarDividerAndStatusLine) {
  device.Text[5][5].Char = 'X';
  device.Palette[1] = {1, 2, 3};
  DrawScreenFrame();
  Screen s = screen();

  EXPECT_EQ(s.row(1), Rule(27) + "< Tunnelix \xE1 >" + Rule(39));
  EXPECT_EQ(Colours(s, 1, 1, 80), std::string(28, '1') + std::string(12, 'E') + std::string(40, '1'));
  EXPECT_EQ(Colours(s, 1, 1, 80, true), std::string(80, '0'));

  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(s.ch(41, row), VerticalRule) << row;
    EXPECT_EQ(s.fg(41, row), 7);
    EXPECT_EQ(s.trimmed(row, 1, 40) + s.trimmed(row, 42, 80), "") << row;  // the rest is cleared
  }
  EXPECT_EQ(s.row(25), std::string(73, ' ') + "v0.53\xE1 ");
  EXPECT_EQ(Colours(s, 25, 1, 80, true), std::string(80, '1'));
  EXPECT_EQ(Colours(s, 25, 74, 79), "000000");

  // Entries 1 and 3 changed, every other text colour standard.
  EXPECT_EQ(device.Palette[1], (PaletteEntry{42, 0, 0}));
  EXPECT_EQ(device.Palette[3], (PaletteEntry{44, 44, 32}));
  for (int i : {0, 2, 4, 7, 8, 14, 15}) EXPECT_EQ(device.Palette[i], StandardTextPalette[i]) << i;

  const ConsoleModel& c = State.Console;
  EXPECT_EQ((std::array{c.Left, c.Top, c.Right, c.Bottom}), (std::array<uint8_t, 4>{1, 25, 80, 25}));
  EXPECT_EQ(c.Foreground, 0);
  EXPECT_EQ(c.Background, 0);
}

TEST_F(ConsoleFrameTest, HeadingClosesHelpFillsTheBarAndClearsTheMenuArea) {
  struct Case {
    uint8_t kind;
    int separatorBackground;
  } cases[] = {{0, 0}, {8, 1}};
  for (auto [kind, separatorBackground] : cases) {
    DrawScreenFrame();
    for (int row = 2; row <= 24; ++row)  // leftovers: an old menu, panel and open help box
      for (int column = 1; column <= 80; ++column) device.Text[row - 1][column - 1] = TextCell{'#', 5, 2};
    const std::string heading(39, 'H');
    DrawHeading(kind, heading);
    Screen s = screen();

    EXPECT_EQ(s.ch(41, 2), VerticalRule);
    EXPECT_EQ(s.fg(41, 2), 7);
    EXPECT_EQ(s.bg(41, 2), separatorBackground) << int(kind);
    EXPECT_EQ(s.ch(41, 14), VerticalRule);  // the divider cell the help bar covered
    EXPECT_EQ(s.bg(41, 14), 0);
    EXPECT_EQ(s.row(2, 1, 40), heading + " ");  // filled to column 40, not scrolled away
    EXPECT_EQ(Colours(s, 2, 1, 40), std::string(40, 'F'));
    EXPECT_EQ(Colours(s, 2, 1, 40, true), std::string(40, '1'));
    for (int row = 3; row <= 24; ++row) {
      EXPECT_EQ(s.trimmed(row, 1, 40), "") << row;
      EXPECT_EQ(s.bg(1, row), 0);
    }
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(s.trimmed(row, 42, 80), "") << row;
    // Rows 15-24 of column 41 are not part of the help box's clear.
    EXPECT_EQ(s.ch(41, 15), '#');

    const ConsoleModel& c = State.Console;
    EXPECT_EQ((std::array{c.Left, c.Top, c.Right, c.Bottom}), (std::array<uint8_t, 4>{1, 3, 40, 24}));
    EXPECT_EQ(c.Foreground, 15);
    EXPECT_EQ(c.Background, 0);
    EXPECT_EQ(device.CursorColumn, 1);
    EXPECT_EQ(device.CursorRow, 3);
  }
}

TEST_F(ConsoleFrameTest, HeadingLetsThePanelDrawKindsOneToFiveOnly) {
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 8, 255}) {
    DrawScreenFrame();
    DrawHeading(uint8_t(kind), "LEVEL EDITOR");
    const bool drawn = kind >= 1 && kind <= 5;
    EXPECT_EQ(screen().bg(42, 2), drawn ? 1 : 0) << kind;  // the panel's title bar
    EXPECT_EQ(screen().trimmed(2, 1, 40), "LEVEL EDITOR");
    EXPECT_EQ(State.Console.Foreground, 15);
    EXPECT_EQ(State.Console.Top, 3);
  }
}

TEST_F(ConsoleFrameTest, CloseHelpBoxLeavesTheMarkerColumn) {
  DrawScreenFrame();
  PutCell(41, 14, 'H', 15, 1);
  PutCell(80, 24, 'x', 7, 0);
  PutCell(42, 13, 'p', 7, 0);
  CloseHelpBox();
  EXPECT_EQ(screen().ch(41, 14), VerticalRule);
  EXPECT_EQ(screen().ch(80, 24), ' ');
  EXPECT_EQ(screen().ch(42, 13), 'p');  // the panel above stays
  EXPECT_EQ(State.Console.Left, 2);
  EXPECT_EQ(State.Console.Top, 3);
  EXPECT_EQ(State.Console.Right, 3);
  EXPECT_EQ(State.Console.Bottom, 20);
}

}  // namespace
