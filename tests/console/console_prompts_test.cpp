// The text and number prompts: their box, their input rules and their refusals.
#include <gtest/gtest.h>

#include <array>

#include "console/frame.h"
#include "console/glyphs.h"
#include "console/prompts.h"
#include "document/state.h"
#include "platform/device.h"
#include "tests/support/screen.h"

namespace {

struct ConsolePromptTest : ::testing::Test, ScriptedScreenTest {
  ConsolePromptTest() { DrawScreenFrame(); }
};

std::string Colours(const Screen& s, int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out += "0123456789ABCDEF"[s.fg(c, row)];
  return out;
}

TEST_F(ConsolePromptTest, NumberInputRules) {
  struct Case {
    std::string keys;
    int minimum, defaultValue, maximum, result;
    std::string echo;  // the input row as shown before the last key
  } cases[] = {
      {"12345\r", 0, 7, 9999, 1234, "> 1234"},  // a fifth digit is ignored
      {"12-3+4\r", 0, 7, 9999, 14, "> 14"},     // '-' and '+' erase like Backspace
      {"12\b\b\b\r", 0, 7, 9999, 7, ">"},       // everything erased: the default
      {"0005\r", 0, 7, 9999, 5, "> 0005"},
      {"\r", 0, 0, 0, 0, ">"},                  // range 0..0 takes Enter at once
      {"x\x1b.3\r", 0, 7, 9, 3, "> 3"},         // other keys are ignored
      {"1\x01\x04\x05\x0b\x15\x17" "2\r", 0, 7, 99, 12, "> 12"},  // the text prompt's editing keys too
  };
  for (const auto& c : cases) {
    device.ClearScript();
    device.Snapshots.clear();
    device.Type(c.keys);
    EXPECT_EQ(PromptNumber("CAPTION", "HINT", int16_t(c.minimum), int16_t(c.defaultValue), int16_t(c.maximum)),
              c.result)
        << c.keys;
    EXPECT_EQ(lastShown().trimmed(18, 1, 40), c.echo) << c.keys;
  }
}

TEST_F(ConsolePromptTest, NumberPromptLayoutAndColours) {
  device.Type("7");
  device.TypeExtended(KeyUp);  // swallowed whole: 72 is not taken as a key of its own
  device.Type("\r");
  EXPECT_EQ(PromptNumber("ENTER WIDTH", "SCREEN = 128", -3, 128, 255), 7);
  const Screen s = lastShown();
  EXPECT_EQ(s.row(14, 1, 40), "INPUT" + std::string(35, ' '));
  for (int column : {1, 40}) {
    EXPECT_EQ(s.fg(column, 14), 15);
    EXPECT_EQ(s.bg(column, 14), 1);
  }
  EXPECT_EQ(s.trimmed(15, 1, 40), "ENTER WIDTH");
  EXPECT_EQ(s.trimmed(16, 1, 40), "SCREEN = 128");
  EXPECT_EQ(s.trimmed(17, 1, 40), "(RANGE -3 TO 255; DEFAULT VALUE 128)");
  EXPECT_EQ(s.trimmed(18, 1, 40), "> 7");
  EXPECT_EQ(Colours(s, 15, 1, 1) + Colours(s, 16, 1, 1), "78");
  EXPECT_EQ(Colours(s, 17, 1, 36), std::string(7, '8') + "77" + "8888" + "777" + std::string(16, '8') + "777" + "8");
  EXPECT_EQ(Colours(s, 18, 1, 3), "777");
  EXPECT_EQ(s.bg(1, 15), 0);

  const ConsoleModel& c = State.Console;
  EXPECT_EQ((std::array{c.Left, c.Top, c.Right, c.Bottom}), (std::array<uint8_t, 4>{1, 15, 40, 24}));
  EXPECT_EQ(c.Foreground, 7);
  EXPECT_EQ(c.Background, 0);
}

TEST_F(ConsolePromptTest, NumberOutOfRangeIsAskedAgain) {
  device.Type("11\r0\r4\r");  // above the range, below it, then in range
  EXPECT_EQ(PromptNumber("HOW MANY", "", 1, 5, 10), 4);
  const Screen s = lastShown();
  EXPECT_EQ(s.trimmed(15, 1, 40), "OUT OF RANGE!");
  EXPECT_EQ(s.fg(1, 15), 7);
  EXPECT_EQ(s.trimmed(16, 1, 40), "HOW MANY");
  EXPECT_EQ(s.trimmed(18, 1, 40), "(RANGE 1 TO 10; DEFAULT VALUE 5)");
  EXPECT_EQ(s.trimmed(19, 1, 40), "> 4");
  EXPECT_EQ(s.trimmed(20, 1, 40), "");
}

// The prompt can always be left: a default outside the range is offered as the nearest value inside
// it, and a range with its maximum below its minimum is that one value.
TEST_F(ConsolePromptTest, ADefaultOrRangeThatNoAnswerMeetsIsMadeGood) {
  struct Case {
    int minimum, defaultValue, maximum, result;
    std::string range;
  } cases[] = {
      {2, 116, 94, 94, "(RANGE 2 TO 94; DEFAULT VALUE 94)"},  // a worm beyond a shrunk field
      {1, 0, 10, 1, "(RANGE 1 TO 10; DEFAULT VALUE 1)"},
      {2, 63, 0, 2, "(RANGE 2 TO 2; DEFAULT VALUE 2)"},  // a damaged file's field of 3
      {0, 1, 0, 0, "(RANGE 0 TO 0; DEFAULT VALUE 0)"},
  };
  for (const Case& c : cases) {
    device.ClearScript();
    device.Snapshots.clear();
    device.Type("\r");
    EXPECT_EQ(PromptNumber("CAPTION", "HINT", int16_t(c.minimum), int16_t(c.defaultValue), int16_t(c.maximum)), c.result);
    EXPECT_EQ(lastShown().trimmed(17, 1, 40), c.range);
  }
}

TEST_F(ConsolePromptTest, TextInputRules) {
  struct Case {
    std::string keys;
    int maximum;
    std::string result;
  } cases[] = {
      {"\r", 3, "WOR"},
      {"AB\bC\r", 3, "AC"},
      {"\b\bAB\x1b" "XY\r", 3, "XY"},  // Esc clears the whole line
      {"AB\x1b\r", 3, "WOR"},
      {"a\tb\x7f\x02!\r", 8, "ab!"},  // other control keys are ignored; case is kept
      {"\x82\xe1\r", 8, "\x82\xe1"},  // code page 437 letters are printable
      {std::string(130, 'X') + "\r", 255, std::string(126, 'X')},
  };
  for (const auto& c : cases) {
    device.ClearScript();
    device.Type(c.keys);
    EXPECT_EQ(PromptText("ENTER NAME", "HINT", "WOR", uint8_t(c.maximum)), c.result) << c.keys;
  }
  device.Type("A");
  device.TypeExtended(KeyPgUp);  // swallowed whole, not an 'I'
  device.Type("B\r");
  EXPECT_EQ(PromptText("ENTER NAME", "HINT", "WOR", 3), "AB");
}

// A paste (its line breaks already spaces) is typed into the prompt that reads when it comes: the
// whole text into a line, the digits into a number; nothing reads pastes once the prompt is done.
TEST_F(ConsolePromptTest, APasteIsTypedIntoTheOpenPrompt) {
  device.Type("My ");
  device.Paste("Tunnels  of Doom");
  device.Type("!\r");
  EXPECT_EQ(PromptText("ENTER TITLE", "HINT", "WOR", 32), "My Tunnels  of Doom!");
  EXPECT_EQ(lastShown().trimmed(19, 1, 40), "> My Tunnels  of Doom!");
  EXPECT_EQ(device.PasteReader, PasteTarget::None);

  device.Paste("width: 1,28 px");
  device.Type("\r");
  EXPECT_EQ(PromptNumber("ENTER WIDTH", "HINT", 0, 7, 999), 128);
  EXPECT_EQ(device.PasteReader, PasteTarget::None);

  device.Paste("12345-6");  // the number input's own limit of four digits holds
  device.Type("\r");
  EXPECT_EQ(PromptNumber("ENTER WIDTH", "HINT", 0, 7, 9999), 1234);
  EXPECT_TRUE((device.KeysLeft() == 0));
}

TEST_F(ConsolePromptTest, TextPromptLayoutAndTooLong) {
  device.Type("WORM\rDIG\r");
  EXPECT_EQ(PromptText("ENTER HISCORE NAME", "3 LETTERS", "WOR", 3), "DIG");

  const Screen first(device.Snapshots.front());
  EXPECT_EQ(first.row(14, 1, 40), "INPUT" + std::string(35, ' '));
  EXPECT_EQ(first.bg(20, 14), 1);
  const char* rows[] = {"ENTER HISCORE NAME", "3 LETTERS", "ENTER FOR DEFAULT:", "WOR", ">"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first.trimmed(15 + i, 1, 40), rows[i]);
  EXPECT_EQ(Colours(first, 15, 1, 1) + Colours(first, 16, 1, 1) + Colours(first, 17, 1, 1) +
                Colours(first, 18, 1, 1) + Colours(first, 19, 1, 2),
            "788877");
  EXPECT_EQ(device.Snapshots.front().CursorColumn, 3);
  EXPECT_EQ(device.Snapshots.front().CursorRow, 19);

  const Screen again = lastShown();  // after the refusal, before the last Enter
  EXPECT_EQ(again.trimmed(15, 1, 40), "OH NO, THAT'S TOO MUCH!");
  EXPECT_EQ(again.fg(1, 15), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again.trimmed(16 + i, 1, 40), rows[i]);
  EXPECT_EQ(again.trimmed(20, 1, 40), "> DIG");
  EXPECT_EQ(screen().trimmed(21, 1, 40), "");
  EXPECT_EQ(State.Console.Row, 7);  // Enter moved to the next row
}

TEST_F(ConsolePromptTest, TextPromptHintWrapsAtFortyColumns) {
  device.Type("\r");
  PromptText("ENTER TITLE", "NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THEFIRST LINE", "", 32);
  EXPECT_EQ(lastShown().trimmed(16, 1, 40), "NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THE");
  EXPECT_EQ(lastShown().trimmed(17, 1, 40), "FIRST LINE");
  EXPECT_EQ(lastShown().trimmed(18, 1, 40), "ENTER FOR DEFAULT:");
}

// Extended keys as the device delivers them, and the editing control keys.
const std::string Left{'\0', char(KeyLeft)}, Right{'\0', char(KeyRight)}, Home{'\0', char(KeyHome)},
    End{'\0', char(KeyEnd)}, Del{'\0', char(KeyDel)}, Up{'\0', char(KeyUp)}, Down{'\0', char(KeyDown)},
    PgDn{'\0', char(KeyPgDn)}, CtrlLeft{'\0', char(KeyCtrlLeft)}, CtrlRight{'\0', char(KeyCtrlRight)},
    CtrlDown{'\0', char(KeyCtrlDown)};
const std::string CtrlA(1, KeyCtrlA), CtrlE(1, KeyCtrlE), CtrlD(1, KeyCtrlD), CtrlW(1, KeyCtrlW),
    CtrlU(1, KeyCtrlU), CtrlK(1, KeyCtrlK);

std::string Times(int n, const std::string& key) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key;
  return out;
}

TEST_F(ConsolePromptTest, TextLineEditsLikeAShellLine) {
  struct Case {
    std::string keys;  // Enter follows
    std::string result;
    std::string shown;  // the input row just before Enter
    int cursor;         // the cursor's column then (row 19)
  } cases[] = {
      {"TUNELS" + Times(3, Left) + "N", "TUNNELS", "> TUNNELS", 7},  // insert in the middle
      {"TUNNNELS" + Home + Times(3, Right) + Del, "TUNNELS", "> TUNNELS", 6},
      {"TUNNNELS" + Times(4, Left) + CtrlD, "TUNNELS", "> TUNNELS", 7},
      {"TUNNNELS" + Times(4, Left) + "\b", "TUNNELS", "> TUNNELS", 6},
      {"UNNELS" + Home + "T" + End + "!", "TUNNELS!", "> TUNNELS!", 11},
      {"UNNELS" + CtrlA + "T" + CtrlE + "!", "TUNNELS!", "> TUNNELS!", 11},
      {"AC" + Left + PgDn + "B", "ABC", "> ABC", 5},  // other extended keys swallowed in the middle too
      {Left + "A" + Right + Right + "B" + Del + CtrlD, "AB", "> AB", 5},  // nothing beyond the ends
      {"TUNNELS OF DOOM" + CtrlW, "TUNNELS OF ", "> TUNNELS OF", 14},
      {"TUNNELS OF DOOM  " + CtrlW + CtrlW, "TUNNELS ", "> TUNNELS", 11},
      {"TUNNELS OF DOOM" + Times(5, Left) + CtrlW, "TUNNELS  DOOM", "> TUNNELS  DOOM", 11},
      {"  " + CtrlW + "X", "X", "> X", 4},
      {"OLD NEW" + Times(3, Left) + CtrlU, "NEW", "> NEW", 3},
      {"NEW OLD" + Times(4, Left) + CtrlK, "NEW", "> NEW", 6},
      {"NEW" + CtrlA + CtrlK + "X", "X", "> X", 4},
      {"ABC" + Left + "\x1b" "X", "X", "> X", 4},  // Esc anywhere clears the whole line
      {"ABC" + Down + "X", "X", "> X", 4},
      {"TUNELS" + Times(3, CtrlLeft) + "N" + Times(3, CtrlRight) + "!", "TUNNELS!", "> TUNNELS!", 11},  // Shift/Ctrl: plain
      {"ABC" + CtrlDown + "X", "X", "> X", 4},
      {"ABC" + Left + Down, "WOR", ">", 3},       // emptied: Enter gives the default
      {CtrlD + CtrlK + CtrlW + CtrlU, "WOR", ">", 3},
      {Up + "\bM", "WOM", "> WOM", 6},             // Up brings the default back for editing
      {"XYZ" + Up + Home + "A", "AWOR", "> AWOR", 4},
      {Up + Down + Up, "WOR", "> WOR", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    device.ClearScript();
    device.Snapshots.clear();
    device.Type(c.keys + "\r");
    EXPECT_EQ(PromptText("ENTER NAME", "HINT", "WOR", 20), c.result);
    EXPECT_EQ(lastShown().trimmed(19, 1, 40), c.shown);
    EXPECT_EQ(device.Snapshots.back().CursorColumn, c.cursor);
    EXPECT_EQ(device.Snapshots.back().CursorRow, 19);
    EXPECT_EQ(State.Console.Row, 6);  // Enter moved below the line, wherever the cursor was
  }
}

TEST_F(ConsolePromptTest, TextLineHoldsAtMost126Characters) {
  device.Type(std::string(126, 'X') + Times(60, Left) + "AB" + End + "C\r");  // a full line takes no more
  EXPECT_EQ(PromptText("ENTER END MESSAGE", "MAX 255 CHARS", "", 255), std::string(126, 'X'));
  const Screen s = lastShown();
  EXPECT_EQ(s.row(19, 1, 40), "> " + std::string(38, 'X'));  // 2 + 126 cells: rows 19 to 22
  EXPECT_EQ(s.row(22, 1, 40), std::string(8, 'X') + std::string(32, ' '));
  EXPECT_EQ(device.Snapshots.back().CursorColumn, 9);
  EXPECT_EQ(device.Snapshots.back().CursorRow, 22);

  // The same line with the cursor in the middle: a deleted character makes room for one insert.
  device.ClearScript();
  device.Type(std::string(126, 'X') + Times(40, Left) + "\bAB\r");
  EXPECT_EQ(PromptText("ENTER END MESSAGE", "MAX 255 CHARS", "", 255),
            std::string(85, 'X') + "A" + std::string(40, 'X'));
}

TEST_F(ConsolePromptTest, UpBringsBackTheLineLastRefused) {
  device.Type("WORMS\r" + Up);
  device.Type("\b\b\r");
  EXPECT_EQ(PromptText("ENTER HISCORE NAME", "3 LETTERS", "DIG", 3), "WOR");
  const Screen s = lastShown();
  EXPECT_EQ(s.trimmed(15, 1, 40), "OH NO, THAT'S TOO MUCH!");
  EXPECT_EQ(s.trimmed(20, 1, 40), "> WOR");
  EXPECT_EQ(Screen(device.Snapshots[device.Snapshots.size() - 3]).trimmed(20, 1, 40), "> WORMS");

  // The last of several refusals; a refused default is the line refused.
  device.ClearScript();
  device.Type("ABCDEF\rABCD\r" + Up + "\r\r" + Up);
  device.Type("\r\r" + Up + "\b\b\b\b\r");
  EXPECT_EQ(PromptText("ENTER HISCORE NAME", "3 LETTERS", "TOOLONG", 3), "TOO");
}

TEST_F(ConsolePromptTest, CharactersPastTheMaximumShowInTheHintColour) {
  device.Type("BCDEF" + Home + "A" + End + "\b\x1b\r");
  EXPECT_EQ(PromptText("ENTER HISCORE NAME", "3 LETTERS", "WOR", 3), "WOR");
  // The screen after "BCDEF", after the A put before it, and after the F erased.
  const Screen typed(device.Snapshots[5]);
  EXPECT_EQ(typed.row(19, 1, 8), "> BCDEF ");
  EXPECT_EQ(Colours(typed, 19, 1, 8), "7777788F");  // F: the cleared area, never written
  const Screen inserted(device.Snapshots[8]);
  EXPECT_EQ(inserted.row(19, 1, 9), "> ABCDEF ");
  EXPECT_EQ(Colours(inserted, 19, 1, 9), "77777888F");
  EXPECT_EQ(device.Snapshots[8].CursorColumn, 4);
  const Screen erased(device.Snapshots[11]);  // the erased cell is a plain blank again
  EXPECT_EQ(erased.row(19, 1, 9), "> ABCDE  ");
  EXPECT_EQ(Colours(erased, 19, 1, 9), "77777887F");
  EXPECT_EQ(erased.bg(8, 19), 0);
}

// The longest prompt of the main menu: caption and hint fill their rows, the default takes two.
struct LowPrompt {
  std::string caption = "ENTER NEW DESCRIPTION FOR THIS LEVELFILE";
  std::string hint = "DISPLAYED AT THE LEVEL-SELECTION SCREEN.";
  std::string defaultText = std::string(64, 'D');
};

TEST_F(ConsolePromptTest, ALineThatNeedsRowsBelowTheAreaScrollsItUp) {
  const LowPrompt p;
  const std::string line = std::string(50, 'A') + std::string(70, 'B');
  device.Type(line + "\r" + Up);  // refused; the prompt shows again one row lower, "> " on row 23
  device.Type(Home + CtrlK);
  device.Type("X\r");
  EXPECT_EQ(PromptText(p.caption, p.hint, p.defaultText, 64), "X");

  // Typed straight, the line scrolls the area as soon as its next cell is below it, as ever.
  const Screen typed(device.Snapshots[117]);  // 117 characters: the cursor on the area's last cell
  EXPECT_EQ(typed.trimmed(15, 1, 40), "ENTER NEW DESCRIPTION FOR THIS LEVELFILE");
  EXPECT_EQ(typed.row(24, 1, 40), std::string(39, 'B') + " ");
  const Screen scrolled(device.Snapshots[118]);
  EXPECT_EQ(scrolled.trimmed(15, 1, 40), "");  // the caption's empty second row
  EXPECT_EQ(scrolled.row(23, 1, 40), std::string(40, 'B'));
  EXPECT_EQ(device.Snapshots[118].CursorColumn, 1);
  EXPECT_EQ(device.Snapshots[118].CursorRow, 24);

  // Up after the refusal: 2 + 120 cells and the cursor's need four rows; the area scrolls two.
  const Screen recalled(device.Snapshots[123]);
  EXPECT_EQ(recalled.trimmed(15, 1, 40), "");
  EXPECT_EQ(recalled.trimmed(16, 1, 40), "DISPLAYED AT THE LEVEL-SELECTION SCREEN.");
  EXPECT_EQ(recalled.row(21, 1, 40), "> " + std::string(38, 'A'));
  EXPECT_EQ(recalled.row(22, 1, 40), std::string(12, 'A') + std::string(28, 'B'));
  EXPECT_EQ(recalled.row(23, 1, 40), std::string(40, 'B'));
  EXPECT_EQ(recalled.row(24, 1, 40), std::string(2, 'B') + std::string(38, ' '));
  EXPECT_EQ(Colours(recalled, 22, 1, 40), std::string(26, '7') + std::string(14, '8'));  // 64 in 7
  EXPECT_EQ(device.Snapshots[123].CursorColumn, 3);
  EXPECT_EQ(device.Snapshots[123].CursorRow, 24);
  EXPECT_EQ(device.Snapshots[125].CursorColumn, 3);  // Home
  EXPECT_EQ(device.Snapshots[125].CursorRow, 21);
  const Screen killed(device.Snapshots[126]);  // emptied: the area stays where it scrolled to
  EXPECT_EQ(killed.trimmed(21, 1, 40), ">");
  for (int row : {22, 23, 24}) EXPECT_EQ(killed.trimmed(row, 1, 40), "");
  EXPECT_EQ(lastShown().trimmed(21, 1, 40), "> X");
  for (const Snapshot& shot : device.Snapshots) {  // nothing outside the prompt area changed
    const Screen s(shot);
    EXPECT_EQ(s.row(14, 1, 40), "INPUT" + std::string(35, ' '));
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(s.ch(41, row), VerticalRule);
  }
}

TEST_F(ConsolePromptTest, EditingAScrolledLineKeepsTheCursorOnItsCharacter) {
  const LowPrompt p;
  // 118 characters scroll the area once; 30 to the left the cursor is on row 23, column 11.
  device.Type(std::string(118, 'A') + Times(30, Left) + "B" + CtrlE + Times(9, "\b") + "\r");
  EXPECT_EQ(PromptText(p.caption, p.hint, p.defaultText, 126),
            std::string(88, 'A') + "B" + std::string(21, 'A'));
  const Snapshot& left = device.Snapshots[118 + 60];
  EXPECT_EQ(left.CursorColumn, 11);
  EXPECT_EQ(left.CursorRow, 23);
  const Snapshot& inserted = device.Snapshots[118 + 61];  // on the A after the B
  EXPECT_EQ(inserted.CursorColumn, 12);
  EXPECT_EQ(Screen(inserted).row(23, 10, 13), "ABAA");
  EXPECT_EQ(Screen(inserted).row(24, 1, 2), "A ");  // the line grew into row 24
  const Screen shortened = lastShown();
  EXPECT_EQ(shortened.row(21, 1, 40), "> " + std::string(38, 'A'));
  EXPECT_EQ(shortened.trimmed(23, 1, 40), std::string(10, 'A') + "B" + std::string(21, 'A'));
  EXPECT_EQ(shortened.trimmed(24, 1, 40), "");
  EXPECT_EQ(device.Snapshots.back().CursorColumn, 33);
  EXPECT_EQ(device.Snapshots.back().CursorRow, 23);
}

}  // namespace
