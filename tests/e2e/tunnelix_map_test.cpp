// A level drawn on the map in the real editor: with the keyboard in tmux (half-blocks), saved,
// compiled and its records checked; and with the mouse in a terminal that answers as kitty does, the
// picture read back through a kitty decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiled_data.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"
#include "document/state.h"
#include "editor_pty.h"
#include "platform/terminal_bytes.h"
#include "tests/support/kitty_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tifiles_reader.h"
#include "tunnelix_tmux.h"

namespace {

const std::string Binary = TUNNELIX_BIN_DIR "/tunnelix";
// What each Esc brings up from the level editor: the levels list, the main menu, the exit menu.
const char* const BackToTheExitMenu[] = {"EDIT LEVELS", "5: LEVELS (1)", "COMPILE, SAVE AND QUIT"};

struct TunnelixMap : ::testing::Test {
  ScratchDir scratch;
  ~TunnelixMap() override { ResetState(); }
};

// A terminal that answers as kitty does: images, cells of 10x20 pixels, 100x30 of them.
EditorStart KittyTerminal() {
  EditorStart kitty;
  kitty.columns = 100;
  kitty.rows = 30;
  kitty.probeAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62c";
  return kitty;
}

// A new file of one singleplayer level, its editor open: true when each screen came.
bool NewLevelsEditor(EditorPty& editor, const std::string& name) {
  return editor.WaitForText("CHOOSE LEVELFILE") && editor.Answer("1", "ENTER LEVELNAME") &&
         editor.Answer(name + "\r", "5: LEVELS (0)") && editor.Answer("5", "CREATE SINGLEPLAYER LEVEL") &&
         editor.Answer("5", "EDIT LEVEL #1");
}

// The map's picture in KittyTerminal is twice the size: at cell (18, 4), a cell is 5x10 pixels of the
// surface, and a report gives its centre: cell (c, r), 1-based, is pixel (5 (c - 19) + 2, 10 (r - 5) + 5).
std::string KittyCell(int x, int y) { return std::to_string(x / 5 + 19) + ";" + std::to_string(y / 10 + 5); }

// A drag on the map from (x0, y0) to (x1, y1): the pointer moves there, presses, moves and releases.
void KittyDrag(EditorPty& editor, int x0, int y0, int x1, int y1) {
  editor.Send("\x1b[<35;" + KittyCell(x0, y0) + "M");  // the pointer moves: the begin point follows
  editor.Send("\x1b[<0;" + KittyCell(x0, y0) + "M");   // pressed
  editor.Send("\x1b[<32;" + KittyCell(x1, y1) + "M");  // dragged
  editor.Send("\x1b[<0;" + KittyCell(x1, y1) + "m");   // released
}

// Object k, a new LINE, drawn on the map with a drag from (x0, y0) to (x1, y1); true when the status
// line shows it.
bool LineDrawn(EditorPty& editor, int k, int x0, int y0, int x1, int y1) {
  const std::string object = "OBJECT " + std::to_string(k) + " LINE";
  const std::string at = "(" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" + std::to_string(x1) + "," +
                         std::to_string(y1) + ")  TAB";
  if (!editor.Answer("l", "NEW " + object)) return false;
  KittyDrag(editor, x0, y0, x1, y1);
  return editor.WaitForText(object + " " + at);
}

// Keys in tmux's names, each pressed `times` times.
void Press(const TmuxPane& pane, const std::string& key, int times = 1) {
  for (int i = 0; i < times; ++i) pane.Press(key);
}

// A multiplayer level from nothing, on the map alone: a LINE, a BAR and a CIRCLE drawn with the keys
// (Shift with an arrow for 8 pixels), two worms moved, a ball added and moved, a move undone and
// redone; the menus show what the map made, the checks find no problem, the file saved and compiled
// holds it.
TEST_F(TunnelixMap, AuthorDrawsALevelOnTheMapWithTheKeysAndCompilesIt) {
  TmuxPane pane(scratch.Path.string());
  ASSERT_TRUE(pane.StartEditor(Binary + "; echo \"EXIT=$?\""));
  ASSERT_TRUE(pane.Choose("1", "ENTER LEVELNAME"));
  ASSERT_TRUE(pane.Answer("ENTER LEVELNAME", "ARENA"));
  ASSERT_TRUE(pane.Choose("5", "CREATE MULTIPLAYER LEVEL"));
  ASSERT_TRUE(pane.Choose("6", "EDIT LEVEL #1"));
  ASSERT_TRUE(pane.Choose("M", "NOTHING SELECTED  AT (63,28)"));

  struct Move {
    const char* key;
    int times;
  };
  struct Step {
    const char* what;
    std::vector<Move> keys;
    const char* shown;
  } steps[] = {
      {"a LINE begun", {{"l", 1}, {"S-Left", 5}, {"Left", 3}, {"S-Up", 2}, {"Up", 2}}, "NEW OBJECT 1 LINE (20,10)-(20,10)  BEGIN"},
      {"its end", {{"Enter", 1}, {"S-Down", 4}, {"Down", 3}}, "(20,10)-(20,45)  END"},
      {"done", {{"Enter", 1}}, "OBJECT 1 LINE (20,10)-(20,45)  TAB"},
      {"a BAR", {{"b", 1}, {"S-Right", 8}, {"Right", 6}, {"S-Down", 1}, {"Down", 2}, {"Enter", 1}, {"Right", 10}, {"S-Down", 1}, {"Down", 2}},
       "NEW OBJECT 2 BAR (90,20)-(100,31)  END"},
      {"done", {{"Enter", 1}}, "OBJECT 2 BAR (90,20)-(100,31)  TAB"},
      {"a CIRCLE", {{"c", 1}, {"S-Left", 3}, {"Left", 6}, {"S-Down", 2}, {"Down", 4}, {"Enter", 1}, {"Right", 3}},
       "NEW OBJECT 3 CIRCLE (60,40) RADIUS 10  RIM"},
      {"done", {{"Enter", 1}}, "OBJECT 3 CIRCLE (60,40) RADIUS 10  TAB"},
      {"worm 1 right", {{"Tab", 1}, {"Right", 3}}, "WORM 1 (5,28)"},
      {"worm 2 left", {{"Tab", 1}, {"Left", 5}}, "WORM 2 (120,28)"},
      {"a ball where worm 2 is", {{"n", 1}}, "BALL 1 (120,28) DIR 0"},
      {"moved", {{"S-Left", 1}, {"Left", 2}, {"S-Down", 2}, {"Down", 1}}, "BALL 1 (110,45) DIR 0"},
      {"the move undone", {{"C-_", 1}}, "BALL 1 (120,28) DIR 0  UNDONE: MOVE BALL 1, LEVEL 1"},
      {"and redone", {{"C-r", 1}}, "BALL 1 (110,45) DIR 0  REDONE: MOVE BALL 1, LEVEL 1"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const Move& m : step.keys) Press(pane, m.key, m.times);
    ASSERT_TRUE(pane.WaitFor(step.shown));
  }
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("8: OBJECTS (3)"));
  const std::string level = pane.Screen();
  for (const char* item : {"5: BOUNCY BALLS (1)", "6: WORMS (64;192;0;128)", "LEVEL SIZE: 42"})
    EXPECT_NE(level.find(item), std::string::npos) << item << "\n" << level;
  EXPECT_EQ(level.find("PROBLEM"), std::string::npos) << level;  // a level the game can play
  for (const char* screen : BackToTheExitMenu) {
    pane.Press("Escape");
    ASSERT_TRUE(pane.WaitFor(screen));
  }
  pane.Type("1");
  ASSERT_TRUE(pane.WaitFor("EXIT=0"));

  ResetState();
  uint32_t size = 0;
  ASSERT_EQ(LoadLevelFileFrom(scratch.File("ARENA.LVL"), State.Document, size).Result, LoadResult::Ok);
  const Level& lv = LevelAt(1);
  EXPECT_EQ(lv.CompiledSize, MeasureLevelRecord(State.Document, 1));
  ASSERT_EQ(lv.ObjectCount, 3);
  EXPECT_EQ(std::memcmp(&lv.Objects[1], "\x01\x14\x0a\x14\x2d", 5), 0);  // LINE (20,10)-(20,45)
  EXPECT_EQ(std::memcmp(&lv.Objects[2], "\x03\x5a\x14\x64\x0b", 5), 0);  // BAR 90..100, rows 20..30
  EXPECT_EQ(std::memcmp(&lv.Objects[3], "\x04\x3c\x28\x0a\x00", 5), 0);  // CIRCLE (60,40), radius 10
  EXPECT_EQ(lv.Worms[1].X, 5);
  EXPECT_EQ(lv.Worms[2].X, 120);
  ASSERT_EQ(lv.BallCount, 1);
  EXPECT_EQ(lv.Balls[1].X, 110);
  EXPECT_EQ(lv.Balls[1].Y, 45);

  const std::string s86 = scratch.Read("ARENA.86S");
  std::string expected;
  ASSERT_EQ(BuildVariableFile(State.Document, "ARENA", expected).Result, CompileResult::Ok);
  EXPECT_EQ(s86, expected);
  const std::string data = s86.substr(73, s86.size() - 75);
  ExpectReadableByTifiles(scratch.File("ARENA.86S"), "arena", data);
  // The level's record, as the compiler writes a multiplayer level's: its name, settings, ball, worms,
  // field and the three objects, 42 bytes as the level editor said.
  const std::vector<int> record = {
      '0', '1', 0, 0, 4, 15, 15, 0,                     // name, peas (the slot's), delay, growth, length, sprite
      1, 45, 110, 0,                                    // one ball: Y, X, direction
      64, 28, 5, 192, 28, 120, 0, 2, 63, 128, 54, 63,  // the worms: direction, Y, X
      128, 57,                                          // the field
      1, 20, 10, 20, 45, 3, 90, 20, 100, 11, 4, 60, 40, 10, 0, 0,
  };
  std::string bytes;
  for (int b : record) bytes += char(b);
  ASSERT_EQ(bytes.size(), 42u);
  EXPECT_NE(data.find(bytes), std::string::npos);
}

// In a terminal that answers as kitty does (images, cells of 10x20 pixels): the map's picture placed
// once and then edited; a LINE drawn with a drag and a BAR with a click, a click and Enter show in
// the picture the decoder rebuilds, the selected one highlighted, and the file holds them.
TEST_F(TunnelixMap, InKittyTheMouseDrawsAndThePictureShowsIt) {
  EditorPty editor(scratch.Path.string(), KittyTerminal());
  ASSERT_TRUE(NewLevelsEditor(editor, "KITTY"));
  size_t opened = editor.output.size();
  ASSERT_TRUE(editor.Answer("M", "NOTHING SELECTED"));
  ASSERT_TRUE(LineDrawn(editor, 1, 22, 15, 62, 35));
  editor.Send("b");
  ASSERT_TRUE(editor.WaitForText("NEW OBJECT 2 BAR"));
  editor.Send("\x1b[<35;" + KittyCell(82, 15) + "M");
  editor.Send("\x1b[<0;" + KittyCell(82, 15) + "M");
  editor.Send("\x1b[<0;" + KittyCell(82, 15) + "m");    // a click: the begin point
  editor.Send("\x1b[<35;" + KittyCell(102, 35) + "M");  // the end follows the pointer
  ASSERT_TRUE(editor.WaitForText("NEW OBJECT 2 BAR (82,15)-(102,35)  END"));
  editor.Send("\r");
  ASSERT_TRUE(editor.WaitForText("OBJECT 2 BAR (82,15)-(102,35)  TAB"));

  KittyScreen screen;
  screen.Feed(KittyCommandsIn(editor.output.substr(opened)));
  ASSERT_TRUE(screen.Images.count(7286));
  const KittyScreen::Image& image = screen.Images[7286];
  ASSERT_EQ(image.Width, 640);
  auto at = [&](int x, int y) {  // the picture's colour at surface pixel (x, y)
    const uint8_t* p = &image.Rgb[(size_t(2 * y) * image.Width + 2 * x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  const uint32_t wall = EightBitRgb({48, 48, 48}), highlighted = EightBitRgb({63, 63, 20});  // entries 18, 20
  EXPECT_EQ(at(22, 15), wall);  // the line, no longer selected
  EXPECT_EQ(at(62, 35), wall);
  EXPECT_EQ(at(90, 25), highlighted);  // the bar, selected
  EXPECT_EQ(at(110, 25), 0u);
  EXPECT_EQ(editor.output.find("\x1b_Ga=T", editor.output.find("\x1b_Ga=T", opened) + 1), std::string::npos)
      << "placed once, then edited";

  ASSERT_TRUE(editor.Answer("\x1b[27u", "8: OBJECTS (2)"));  // Esc as the kitty keyboard protocol sends it
  for (const char* screen : BackToTheExitMenu) ASSERT_TRUE(editor.Answer("\x1b[27u", screen));
  editor.Send("1");  // COMPILE, SAVE AND QUIT
  EXPECT_EQ(editor.Wait(), 0);
  ResetState();
  uint32_t size = 0;
  ASSERT_EQ(LoadLevelFileFrom(scratch.File("KITTY.LVL"), State.Document, size).Result, LoadResult::Ok);
  ASSERT_EQ(LevelAt(1).ObjectCount, 2);
  EXPECT_EQ(LevelAt(1).CompiledSize, MeasureLevelRecord(State.Document, 1));
  EXPECT_EQ(std::memcmp(&LevelAt(1).Objects[1], "\x01\x16\x0f\x3e\x23", 5), 0);  // LINE (22,15)-(62,35)
  EXPECT_EQ(std::memcmp(&LevelAt(1).Objects[2], "\x03\x52\x0f\x66\x14", 5), 0);  // BAR 82..102, rows 15..34
}

// Keys typed just before a click, all in one read (a quick hand, or a slow link that batches its
// input): the keys act first. The selected line moves and is removed, then the click selects the
// other; a ball added before the pointer moves goes where the cursor was.
TEST_F(TunnelixMap, AKeyTypedJustBeforeAClickActsFirst) {
  EditorPty editor(scratch.Path.string(), KittyTerminal());
  ASSERT_TRUE(NewLevelsEditor(editor, "ORDER"));
  ASSERT_TRUE(editor.Answer("M", "NOTHING SELECTED"));
  ASSERT_TRUE(LineDrawn(editor, 1, 22, 15, 62, 35));
  ASSERT_TRUE(LineDrawn(editor, 2, 82, 15, 102, 35));
  // A move first, so that the map reads the rest while it is busy with it.
  editor.Send("\x1b[Cx\x1b[<0;" + KittyCell(42, 25) + "M\x1b[<0;" + KittyCell(42, 25) + "m");
  ASSERT_TRUE(editor.WaitForText("OBJECT 1 LINE (22,15)-(62,35)  TAB")) << "the line clicked, after the other went";
  editor.Pump(200);
  EXPECT_FALSE(editor.Shows("OBJECT 2")) << editor.ScreenText();
  // A move of the pointer after keys waits for them too: N puts the ball where the cursor was.
  editor.Send("dn\x1b[<35;" + KittyCell(70, 40) + "M");
  EXPECT_TRUE(editor.WaitForText("BALL 1 (22,15) DIR 0")) << "the cursor on the line's first point";
}

}  // namespace
