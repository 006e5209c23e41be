// The text and number prompts: their box, their input rules and their refusals.
#include <gtest/gtest.h>

#include <array>

#include "console/console.h"
#include "document/state.h"
#include "support/screen.h"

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
  device.Type("11\r\r4\r");  // above the range, then a default below it, then in range
  EXPECT_EQ(PromptNumber("HOW MANY", "", 1, 0, 10), 4);
  const Screen s = lastShown();
  EXPECT_EQ(s.trimmed(15, 1, 40), "OUT OF RANGE!");
  EXPECT_EQ(s.fg(1, 15), 7);
  EXPECT_EQ(s.trimmed(16, 1, 40), "HOW MANY");
  EXPECT_EQ(s.trimmed(18, 1, 40), "(RANGE 1 TO 10; DEFAULT VALUE 0)");
  EXPECT_EQ(s.trimmed(19, 1, 40), "> 4");
  EXPECT_EQ(s.trimmed(20, 1, 40), "");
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
      {"a\tb\x7f\x01!\r", 8, "ab!"},  // control keys are ignored; case is kept
      {"\x82\xe1\r", 8, "\x82\xe1"},  // code page 437 letters are printable
      {std::string(130, 'X') + "\r", 255, std::string(126, 'X')},
  };
  for (const auto& c : cases) {
    device.ClearScript();
    device.Type(c.keys);
    EXPECT_EQ(PromptText("ENTER NAME", "HINT", "WOR", uint8_t(c.maximum)), c.result) << c.keys;
  }
  device.Type("A");
  device.TypeExtended(KeyUp);  // swallowed whole, not an 'H'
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

}  // namespace
