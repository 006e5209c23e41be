// The sprite row functions, and the two editors that show and read rows with them: the sprite
// editor (the level's own sprite) and the defaults editor (the default sprite, the hiscore name and
// the end of the game).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/defaults_editor.h"
#include "editors/sprite_editor.h"
#include "editors/sprite_rows.h"
#include "tests/support/crafted_documents.h"
#include "tests/support/documents.h"

namespace {

const std::string Dot = "\xFA";

// "X.X" with the screen's dot for each '.'.
std::string Pixels(const std::string& pattern) {
  std::string s;
  for (char c : pattern) s += c == '.' ? Dot : std::string(1, c);
  return s;
}

TEST(SpriteRows, TextBitsAndTypedRows) {
  struct Case {
    uint8_t row;
    uint8_t size;
    const char* text;
    const char* bits;
  } cases[] = {
      {0x94, 6, "X..X.X", "10010100"}, {0x94, 8, "X..X.X..", "10010100"}, {0x60, 4, ".XX.", "01100000"},
      {0xFF, 0, "", "11111111"},       {0xFF, 8, "XXXXXXXX", "11111111"}, {0x01, 7, ".......", "00000001"},
      {0x01, 8, ".......X", "00000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpriteRowText(c.row, c.size), Pixels(c.text)) << int(c.row) << " " << int(c.size);
    EXPECT_EQ(SpriteRowBits(c.row), c.bits);
    EXPECT_EQ(SpriteRowFromText(SpriteRowBits(c.row)), c.row);  // Enter keeps the row
  }
  struct Typed {
    const char* text;
    uint8_t row;
  } typed[] = {{"100101", 0x94}, {"1", 0x80}, {"1x1", 0xA0}, {"", 0}, {"00000001", 0x01}, {"11111111", 0xFF},
               {"2101", 0x50}};
  for (const Typed& t : typed) EXPECT_EQ(SpriteRowFromText(t.text), t.row) << t.text;
}

struct SpriteScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(SpriteEditor, keys); }
  Level& level() { return LevelAt(1); }
  void SetUp() override {
    MakeDocument(1, 0, 0, 0);
    State.CurrentLevel = 1;
  }
};

TEST_F(SpriteScreen, TheDefaultSpriteLeavesOnlyTheSize) {
  RunKeys("2");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT SPRITE");
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 5, {"1>>SPRITE SIZE (4)", "2: EDIT SPRITE (DEFAULT)", ""}));
  EXPECT_EQ(Colours(s, 3, 1, 18), "LLL------------vvv");
  EXPECT_EQ(Colours(s, 4, 1, 24), "--------------vvvvvvvvvv");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(s.bg(41, 2), 0);
}

TEST_F(SpriteScreen, EnlargingClearsTheRowsThatComeIntoUse) {
  for (int r = 1; r <= 8; ++r) level().SpriteRows[r] = uint8_t(0x11 * r);
  // Enter at the size: a sprite of its own of the default's size, its rows cleared, not copied.
  RunKeys("1\r");
  EXPECT_EQ(level().SpriteSize, 4);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(level().SpriteRows[r], 0) << r;
  EXPECT_EQ(level().SpriteRows[5], 0x55);
  struct Step {
    const char* keys;
    int size;
    uint8_t rows[8];
  } steps[] = {
      {"2100101\r" "31\r" "41x1\r" "11\r", 1, {0x94, 0x80, 0xA0, 0, 0x55, 0x66, 0x77, 0x88}},
      {"12\r", 2, {0x94, 0, 0xA0, 0, 0x55, 0x66, 0x77, 0x88}},
      {"311\r15\r", 5, {0x94, 0xC0, 0, 0, 0, 0x66, 0x77, 0x88}},
      {"41\r12\r", 2, {0x94, 0xC0, 0x80, 0, 0, 0x66, 0x77, 0x88}},  // shrinking keeps the rows
      {"15\r", 5, {0x94, 0xC0, 0, 0, 0, 0x66, 0x77, 0x88}},         // and growing again clears them
      {"19\r0\r", 0, {0x94, 0xC0, 0, 0, 0, 0x66, 0x77, 0x88}},      // 9 refused; 0: the default again
  };
  for (const Step& step : steps) {
    RunKeys(step.keys);
    EXPECT_EQ(level().SpriteSize, step.size) << step.keys;
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(level().SpriteRows[r], step.rows[r - 1]) << step.keys << " row " << r;
  }
  EXPECT_EQ(PromptsWithCaption("ENTER NEW SPRITE SIZE", 3)[0],
            "ENTER NEW SPRITE SIZE|MAXIMUM HEIGHT AND WIDTH; 0=DEFAULT|(RANGE 0 TO 8; DEFAULT VALUE 4)");
}

TEST_F(SpriteScreen, RowsShownAndTyped) {
  level().SpriteSize = 6;
  level().SpriteRows[1] = 0x60;
  RunKeys("3100101\r");
  Screen s = screen();
  EXPECT_EQ(level().SpriteRows[2], 0x94);
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 10,
                        {"1>>SPRITE SIZE (6)", "2: EDIT " + Pixels(".XX..."), "3: EDIT " + Pixels("X..X.X"),
                         "4: EDIT " + Pixels("......"), "5: EDIT " + Pixels("......"), "6: EDIT " + Pixels("......"),
                         "7: EDIT " + Pixels("......"), ""}));
  EXPECT_EQ(Colours(s, 4, 1, 14), "L-------vvvvvv");
  EXPECT_EQ(PromptsWithCaption("ENTER NEW LINE #2 OF SPRITE", 5)[0],
            "ENTER NEW LINE #2 OF SPRITE|EXAMPLE: 100101 = " + Pixels("X..X.X") + "|ENTER FOR DEFAULT:|00000000|>");
  // The default answer is the row's bits: Enter keeps it.
  RunKeys("2\r");
  EXPECT_EQ(level().SpriteRows[1], 0x60);
  EXPECT_EQ(PromptsWithCaption("ENTER NEW LINE #1 OF SPRITE", 4).back(),
            "ENTER NEW LINE #1 OF SPRITE|EXAMPLE: 100101 = " + Pixels("X..X.X") + "|ENTER FOR DEFAULT:|01100000");
  // Nine characters are refused.
  RunKeys("2111111111\r1\r");
  EXPECT_EQ(level().SpriteRows[1], 0x80);
  EXPECT_EQ(PromptsWithCaption("OH NO, THAT'S TOO MUCH!", 2).back(),
            "OH NO, THAT'S TOO MUCH!|ENTER NEW LINE #1 OF SPRITE");
  level().SpriteSize = 8;
  RunKeys("");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: EDIT " + Pixels("X......."));
  EXPECT_EQ(screen().trimmed(5, 1, 40), "3: EDIT " + Pixels("X..X.X.."));
  EXPECT_EQ(screen().trimmed(10, 1, 40), "8: EDIT " + Pixels("........"));
}

TEST_F(SpriteScreen, SpaceAndMissingItemsChangeNothing) {
  level().SpriteSize = 3;
  RefreshSizes();  // as the level editor leaves them, and the sprite editor keeps them
  const LevelFile before = State.Document;
  RunKeys(" 5 9");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
}

struct DefaultsScreen : EditorScreenTest {
  void RunKeys(const std::string& keys) { Run(DefaultsEditor, keys); }
  LevelFileHeader& h() { return Header(); }
};

TEST_F(DefaultsScreen, ANewFile) {
  RunKeys("");
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "CHANGE DEFAULTS");
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 11,
                        {"1>>HISCORE NAME (WOR)", "2: END TYPE (NONE)", "3: CONFIGURE END", "4: SPRITE SIZE (4)",
                         "5: EDIT " + Pixels(".XX."), "6: EDIT " + Pixels("XXXX"), "7: EDIT " + Pixels("XXXX"),
                         "8: EDIT " + Pixels(".XX."), ""}));
  EXPECT_EQ(Colours(s, 4, 1, 18), "L-----------vvvvvv");
  EXPECT_EQ(Colours(s, 5, 1, 16), "----------------");  // an item that cannot act, wholly grey
  EXPECT_EQ(Colours(s, 7, 1, 12), "L-------vvvv");
  EXPECT_EQ(s.bg(41, 2), 0);
  EXPECT_EQ(s.trimmed(2, 42), "");
}

TEST_F(DefaultsScreen, HiscoreName) {
  RunKeys("1ABCD\rAB\r");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h().HiscoreName), 3), "AB ");  // filled with spaces
  EXPECT_EQ(PromptsWithCaption("OH NO, THAT'S TOO MUCH!", 2).back(), "OH NO, THAT'S TOO MUCH!|DEFAULT NAME OF HISCORES");
  EXPECT_EQ(PromptsWithCaption("DEFAULT NAME OF HISCORES", 5)[0],
            "DEFAULT NAME OF HISCORES|LENGTH 3 CHARS|ENTER FOR DEFAULT:|WOR|>");
  EXPECT_EQ(screen().trimmed(3, 1, 40), "1>>HISCORE NAME (AB )");
  RunKeys("1\r");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h().HiscoreName), 3), "AB ");
}

TEST_F(DefaultsScreen, EndTypeAndMessage) {
  h().EndMessage.Set("My own ending");
  // Choosing MESSAGE resets the message, also when the end type already was one.
  RunKeys("21\r");
  EXPECT_EQ(h().EndType, EndTypeMessage);
  EXPECT_EQ(h().EndMessage.Text(), "Congratulations!!");
  EXPECT_EQ(PromptsWithCaption("ENTER NEW END TYPE", 6)[0],
            "ENTER NEW END TYPE|0: NONE|1: MESSAGE|2: SMALLER MSG||(RANGE 0 TO 2; DEFAULT VALUE 0)");
  h().EndMessage.Set("My own ending");
  RunKeys("22\r");
  EXPECT_EQ(h().EndType, EndTypeSmallerMsg);
  EXPECT_EQ(h().EndMessage.Text(), "Congratulations!!");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: END TYPE (SMALLER MSG)");
  // The message: at most 239 characters for SMALLER MSG, 245 for MESSAGE; the default is always
  // the congratulation, not the current message.
  device.Snapshots.clear();
  RunKeys("3The end\r");
  EXPECT_EQ(h().EndMessage.Text(), "The end");
  EXPECT_EQ(PromptsWithCaption("ENTER NEW END MESSAGE", 5)[0],
            "ENTER NEW END MESSAGE|MAX 239 CHARS|ENTER FOR DEFAULT:|Congratulations!!|>");
  RunKeys("21\r3\r");
  EXPECT_EQ(PromptsWithCaption("ENTER NEW END MESSAGE", 2).back(), "ENTER NEW END MESSAGE|MAX 245 CHARS");
  // The longest line the prompt takes is stored whole.
  RunKeys("3" + std::string(130, 'w') + "\r");
  EXPECT_EQ(h().EndMessage.Text(), std::string(126, 'w'));
  // NONE keeps the message, and item 3 then asks nothing.
  RunKeys("2\r");
  EXPECT_EQ(h().EndType, EndTypeNone);
  EXPECT_EQ(h().EndMessage.Text(), std::string(126, 'w'));
  device.Snapshots.clear();
  RunKeys("3");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(screen().trimmed(5, 1, 40), "3: CONFIGURE END");
}

TEST_F(DefaultsScreen, TheMessageShowsItsFirst18Characters) {
  struct Case {
    const char* message;
    const char* item;
  } cases[] = {
      {"", "3: EDIT MESSAGE ()"},
      {"Exactly 18 letters", "3: EDIT MESSAGE (Exactly 18 letters)"},
      {"Nineteen characters", "3: EDIT MESSAGE (Nineteen character...)"},
  };
  h().EndType = EndTypeMessage;
  for (const Case& c : cases) {
    h().EndMessage.Set(c.message);
    RunKeys("");
    EXPECT_EQ(screen().trimmed(5, 1, 40), c.item);
    EXPECT_EQ(Colours(screen(), 5, 1, 16), "L---------------");
    EXPECT_EQ(screen().fg(17, 5), 3);
  }
  // An end type from a file written elsewhere shows as NONE, as it compiles.
  h().EndType = 7;
  RunKeys("3");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: END TYPE (NONE)");
  EXPECT_EQ(screen().trimmed(5, 1, 40), "3: CONFIGURE END");
  EXPECT_FALSE(AnyPromptShown());
}

TEST_F(DefaultsScreen, DefaultSpriteSizeAndRows) {
  // Growing from 4 to 6 clears rows 5 and 6 and adds items 9 and A.
  h().DefaultSprite.Rows[5] = 0xFF;
  h().DefaultSprite.Rows[6] = 0xFF;
  RunKeys("40\r6\r");
  EXPECT_EQ(h().DefaultSprite.Size, 6);
  EXPECT_EQ(h().DefaultSprite.Rows[5], 0);
  EXPECT_EQ(h().DefaultSprite.Rows[6], 0);
  EXPECT_EQ(PromptsWithCaption("ENTER THE DEFAULT SPRITE SIZE", 3)[0],
            "ENTER THE DEFAULT SPRITE SIZE|CAN BE CHANGED PER LEVEL|(RANGE 1 TO 8; DEFAULT VALUE 4)");
  EXPECT_EQ(PromptsWithCaption("OUT OF RANGE!", 2).back(), "OUT OF RANGE!|ENTER THE DEFAULT SPRITE SIZE");
  EXPECT_TRUE(AreaShows(screen(), 1, 11, 40, 13, {"9: EDIT " + Pixels("......"), "A: EDIT " + Pixels("......"), ""}));
  // Space is item 10, row 6, while that row is listed.
  RunKeys(" 1\r");
  EXPECT_EQ(h().DefaultSprite.Rows[6], 0x80);
  EXPECT_EQ(PromptsWithCaption("ENTER NEW LINE #6 OF SPRITE", 2).back(),
            "ENTER NEW LINE #6 OF SPRITE|EXAMPLE: 100101 = " + Pixels("X..X.X"));
  // At size 8 the letters A, B and C edit rows 6, 7 and 8.
  RunKeys("48\r" "a11\r" "B111\r" "c1111\r" "51\r");
  const uint8_t rows[8] = {0x80, 0xF0, 0xF0, 0x60, 0, 0xC0, 0xE0, 0xF0};
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(h().DefaultSprite.Rows[r], rows[r - 1]) << r;
  EXPECT_TRUE(AreaShows(screen(), 1, 12, 40, 15,
                        {"A: EDIT " + Pixels("XX......"), "B: EDIT " + Pixels("XXX....."),
                         "C: EDIT " + Pixels("XXXX...."), ""}));
  // At size 4, Space and D change nothing.
  RunKeys("44\r");
  const LevelFileHeader before = h();
  device.Snapshots.clear();
  RunKeys(" D9");
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(std::memcmp(&before, &h(), sizeof before), 0);
}

}  // namespace
