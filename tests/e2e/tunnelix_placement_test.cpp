// The placement screen in the real editor, as a user's terminal drives it: a click accepts the
// point and returns once, and a point changes only where the user moves it (Esc puts it back).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "editor_pty.h"
#include "tests/support/scratch_dir.h"

namespace {

// The editor in an 80x25 pty that answers the start-up probe (so the mouse counts as found) or
// stays silent (no mouse: start-up waits for a key, which it gets).
struct PlacementPty : EditorPty {
  PlacementPty(const std::string& dir, bool mouse) : EditorPty(dir, Start(mouse)) {}
  static EditorStart Start(bool mouse) {
    EditorStart start;
    if (!mouse) start.probeAnswer.clear();
    return start;
  }

  // A new file, the levels list, a new singleplayer level: its editor.
  bool NewLevel() {
    if (!WaitFor([&] { return Shows("CHOOSE LEVELFILE") || Shows("NOT FOUND!"); })) return false;
    if (Shows("NOT FOUND!")) Send("x");
    return WaitForText("CHOOSE LEVELFILE") && Answer("1", "ENTER LEVELNAME") && Answer("WORK\r", "5: LEVELS (0)") &&
           Answer("5", "CREATE SINGLEPLAYER LEVEL") && Answer("5", "EDIT LEVEL #1");
  }
  // The objects editor, a new object of the type, its screen.
  bool NewObject(const std::string& type) {
    return Answer("8", "EDIT LEVEL OBJECTS") && Answer("3", "EDIT OBJECT #1 IN LEVEL 1") &&
           Answer("1", "ENTER OBJECT TYPE") && Answer(type + "\r", "3: SELECT");
  }
  // The placement screen, by a menu key: its status line names the point placed (a picture of one
  // colour, such as a wide circle's, has no half blocks to tell it by).
  bool Place(const std::string& key) {
    Send(key);
    if (WaitFor([&] { return Shows("  BEGIN (") || Shows("  END ("); })) return true;
    ADD_FAILURE() << "no placement screen\n" << ScreenText();
    return false;
  }
};

struct Placement : ::testing::Test {
  ScratchDir scratch;
  std::string dir = scratch.Path.string();
};

// A left button pressed and released 0.1 s apart, as a hand clicks: the point goes where the pointer
// is, the screen closes and the object's menu answers keys again; the release reaches nothing.
TEST_F(Placement, AClickAcceptsThePointAndReturnsOnce) {
  PlacementPty editor(dir, true);
  ASSERT_TRUE(editor.NewLevel());
  ASSERT_TRUE(editor.NewObject("1"));
  ASSERT_TRUE(editor.Place("3"));
  // The 1:1 view of an 80x25 window shows (0,0)-(79,49) around the LINE's begin (32,14): cell
  // (40, 12) holds pixels (39, 22) and (39, 23).
  editor.Send("\x1b[<0;40;12M");
  usleep(100000);
  editor.Send("\x1b[<0;40;12m");
  ASSERT_TRUE(editor.WaitForText("2: OBJECT BEGIN (39,22)", 3000));
  ASSERT_TRUE(editor.Answer("\x1b", "EDIT LEVEL OBJECTS"));
  EXPECT_TRUE(editor.Shows("1: LINE (39,22)-(94,42)")) << editor.ScreenText();
  ASSERT_TRUE(editor.Answer("\x1b", "EDIT LEVEL #1"));
}

// In a field 255 rows high, a LINE begun at (50,230), below the picture's last row: the placement
// opened and accepted at once (a mouse present) leaves it there.
TEST_F(Placement, APointTheUserDoesNotMoveStaysOutsideThePictureToo) {
  PlacementPty editor(dir, true);
  ASSERT_TRUE(editor.NewLevel());
  ASSERT_TRUE(editor.Answer("7", "ENTER FIELD WIDTH"));
  ASSERT_TRUE(editor.Answer("\r", "ENTER FIELD HEIGHT"));
  ASSERT_TRUE(editor.Answer("255\r", "7: FIELD SIZE (128,255)"));
  ASSERT_TRUE(editor.NewObject("1"));
  ASSERT_TRUE(editor.Answer("2", "ENTER BEGIN X"));
  ASSERT_TRUE(editor.Answer("50\r", "ENTER BEGIN Y"));
  ASSERT_TRUE(editor.Answer("230\r", "2: OBJECT BEGIN (50,230)"));
  ASSERT_TRUE(editor.Place("3"));
  ASSERT_TRUE(editor.Answer("\r", "EDIT OBJECT #1 IN LEVEL 1"));
  EXPECT_TRUE(editor.Shows("2: OBJECT BEGIN (50,230)")) << editor.ScreenText();
}

// A CIRCLE at (63,28) of size 70 (its radius cursor starts on the right, at column 120): Esc after
// a move puts the size back as it was, without a mouse.
TEST_F(Placement, EscPutsAWideCirclesRadiusBack) {
  PlacementPty editor(dir, false);
  ASSERT_TRUE(editor.NewLevel());
  ASSERT_TRUE(editor.NewObject("4"));
  ASSERT_TRUE(editor.Answer("4", "ENTER SIZE"));
  ASSERT_TRUE(editor.Answer("70\r", "4: OBJECT SIZE (70)"));
  ASSERT_TRUE(editor.Place("5"));
  editor.Send("\x1b[D");
  editor.Pump(100);
  editor.Send("\x1b");
  editor.Pump(100);
  ASSERT_TRUE(editor.Answer("\r", "EDIT OBJECT #1 IN LEVEL 1"));
  EXPECT_TRUE(editor.Shows("4: OBJECT SIZE (70)")) << editor.ScreenText();
}

}  // namespace
