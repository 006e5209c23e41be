// A level author builds one CTF level from nothing in the real editor: its name and a field of
// 100 x 40 with its borders, the flags, four worms, two balls, a BAR and a CIRCLE and a sprite of
// its own; then compiles it. The compiled record is checked byte for byte, the variable file by
// libtifiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compiled_data.h"
#include "tests/support/tifiles_reader.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"
#include "document/state.h"
#include "tests/support/scratch_dir.h"
#include "tunnelix_tmux.h"

namespace {

const std::string Binary = TUNNELIX_BIN_DIR "/tunnelix";

struct TunnelixLevel : ::testing::Test {
  ScratchDir scratch;
  ~TunnelixLevel() override { ResetState(); }
};

// A menu item, then its prompts answered in turn: each answer waits for a text only its prompt
// shows; then the screen that follows is waited for, by texts the screen before did not show (a
// key typed right behind an Esc that is still unread would be taken for part of a key sequence).
struct Step {
  const char* what;
  const char* key;  // a menu key, or "Escape"
  std::vector<std::pair<std::string, std::string>> answers;
  std::vector<std::string> then;
};

TEST_F(TunnelixLevel, AuthorBuildsACtfLevelFromNothingAndCompilesIt) {
  TmuxPane pane(scratch.Path.string());
  pane.StartEditor(Binary + "; echo \"EXIT=$?\"");
  ASSERT_FALSE(HasFailure());

  const Step steps[] = {
      {"a new file", "1", {{"ENTER LEVELNAME", "CTF"}}, {"5: LEVELS (0)"}},
      {"the levels list", "5", {}, {"NONE PRESENT"}},
      {"a CTF level: the level editor opens on it", "8", {}, {"EDIT LEVEL #1", "1>>DESCRIPTION (Field #1)", "LEVEL SIZE: 28"}},
      {"its name", "2", {{"LIFE EASIER FOR THE PLAYER", "FLAGS"}}, {"2: NAME (FLAGS)", "LEVEL SIZE: 31"}},
      {"a field of 100 x 40", "7", {{"ENTER FIELD WIDTH", "100"}, {"ENTER FIELD HEIGHT", "40"}},
       {"7: FIELD SIZE (100,40)", "8: OBJECTS (2)", "LEVEL SIZE: 41"}},
      {"the settings", "3", {}, {"LEVEL #1 SETTINGS", "1>>FLAG POSITIONS (8,27)(116,27)"}},
      {"the flags", "1",
       {{"ENTER X-COORDINATE OF FLAG #1", "10"},
        {"ENTER Y-COORDINATE OF FLAG #1", "10"},
        {"ENTER X-COORDINATE OF FLAG #2", "80"},
        {"ENTER Y-COORDINATE OF FLAG #2", "30"}},
       {"1>>FLAG POSITIONS (10,10)(80,30)"}},
      {"back", "Escape", {}, {"EDIT LEVEL #1"}},
      {"the worms", "6", {}, {"EDIT WORMS IN LEVEL #1", "8: WORM #4 POSITION (125,35)"}},
      {"worm 1 heads right", "1", {{"ENTER WORM #1 STARTING DIRECTION", "64"}}, {"1>>WORM #1 DIRECTION (64)"}},
      {"from (5,5)", "2", {{"ENTER WORM #1 BEGIN X-POSITION", "5"}, {"ENTER WORM #1 BEGIN Y-POSITION", "5"}},
       {"2: WORM #1 POSITION (5,5)"}},
      {"worm 2 left", "3", {{"ENTER WORM #2 STARTING DIRECTION", "192"}}, {"3: WORM #2 DIRECTION (192)"}},
      {"from (90,5)", "4", {{"SCREEN = 2-97; CENTER = 49", "90"}, {"SCREEN = 2-37; CENTER = 19", "5"}},
       {"4: WORM #2 POSITION (90,5)"}},
      {"worm 3 down", "5", {{"ENTER WORM #3 STARTING DIRECTION", "0"}}, {"5: WORM #3 DIRECTION (0)"}},
      {"from (20,30)", "6", {{"ENTER WORM #3 BEGIN X-POSITION", "20"}, {"ENTER WORM #3 BEGIN Y-POSITION", "30"}},
       {"6: WORM #3 POSITION (20,30)"}},
      {"worm 4 up", "7", {{"ENTER WORM #4 STARTING DIRECTION", "128"}}, {"7: WORM #4 DIRECTION (128)"}},
      {"from (80,30)", "8", {{"ENTER WORM #4 BEGIN X-POSITION", "80"}, {"ENTER WORM #4 BEGIN Y-POSITION", "30"}},
       {"8: WORM #4 POSITION (80,30)"}},
      {"back", "Escape", {}, {"6: WORMS (64;192;0;128)"}},
      {"the balls", "5", {}, {"EDIT BALLS IN LEVEL #1", "2: DELETE BALL"}},
      {"a first ball", "1",
       {{"WHERE THE BALL STARTS BOUNCING", "30"}, {"ENTER Y", "20"}, {"ENTER DIRECTION", "1"}},
       {"3: BALL #1 (30,20) DIR 1"}},
      {"a second", "1", {{"WHERE THE BALL STARTS BOUNCING", "60"}, {"ENTER Y", "15"}, {"ENTER DIRECTION", "2"}},
       {"4: BALL #2 (60,15) DIR 2"}},
      {"back", "Escape", {}, {"5: BOUNCY BALLS (2)", "LEVEL SIZE: 47"}},
      {"the objects", "8", {}, {"EDIT LEVEL OBJECTS", "1: BAR (98,0)-(127,255)", "2: BAR (2,40)-(99,255)"}},
      {"a new object", "3", {}, {"EDIT OBJECT #3 IN LEVEL 1", "1>>OBJECT TYPE (0)"}},
      {"a BAR across the middle", "1", {{"ENTER OBJECT TYPE", "3"}}, {"2: OBJECT BEGIN (25,10)", "4: OBJECT END (73,28)"}},
      {"its corner", "2", {{"ENTER BEGIN X", "40"}, {"ENTER BEGIN Y", "12"}}, {"2: OBJECT BEGIN (40,12)"}},
      {"its end", "4", {{"ENTER END X", "50"}, {"ENTER END Y", "20"}}, {"4: OBJECT END (50,20)"}},
      {"back", "Escape", {}, {"EDIT LEVEL OBJECTS", "3: BAR (40,12)-(50,20)"}},
      {"another", "3", {}, {"EDIT OBJECT #4 IN LEVEL 1"}},
      {"a CIRCLE in the middle", "1", {{"ENTER OBJECT TYPE", "4"}},
       {"2: OBJECT POSITION  (49,19)", "4: OBJECT SIZE (9)"}},
      {"smaller", "4", {{"ENTER SIZE", "5"}}, {"4: OBJECT SIZE (5)"}},
      {"back", "Escape", {}, {"EDIT LEVEL OBJECTS", "4: CIRCLE (49,19)-(5)"}},
      {"back", "Escape", {}, {"8: OBJECTS (4)", "LEVEL SIZE: 57"}},
      {"the sprite", "4", {}, {"EDIT SPRITE", "2: EDIT SPRITE (DEFAULT)"}},
      {"one of its own", "1", {{"ENTER NEW SPRITE SIZE", "3"}}, {"1>>SPRITE SIZE (3)", "4: EDIT \u00B7\u00B7\u00B7"}},
      {"row 1", "2", {{"ENTER NEW LINE #1 OF SPRITE", "111"}}, {"2: EDIT XXX"}},
      {"row 2", "3", {{"ENTER NEW LINE #2 OF SPRITE", "101"}}, {"3: EDIT X\u00B7X"}},
      {"row 3", "4", {{"ENTER NEW LINE #3 OF SPRITE", "111"}}, {"4: EDIT XXX"}},
      {"back", "Escape", {}, {"4: SPRITE (3)", "LEVEL SIZE: 60"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (std::string(step.key) == "Escape")
      pane.Press("Escape");
    else
      pane.Type(step.key);
    for (const auto& [shown, answer] : step.answers) ASSERT_TRUE(pane.Answer(shown, answer));
    for (const std::string& text : step.then) ASSERT_TRUE(pane.WaitFor(text));
  }
  const std::string level = pane.Screen();
  for (const char* item : {"3: LEVEL SETTINGS", "5: BOUNCY BALLS (2)", "6: WORMS (64;192;0;128)", "7: FIELD SIZE (100,40)",
                           "8: OBJECTS (4)", "LEVEL #1 CTF #1"})
    EXPECT_NE(level.find(item), std::string::npos) << item << "\n" << level;

  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("EDIT LEVELS"));
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (1)"));
  const std::string facts = pane.Screen();
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("COMPILE, SAVE AND QUIT"));
  pane.Type("1");
  ASSERT_TRUE(pane.WaitFor("EXIT=0"));

  // The working file, read back: one CTF level whose record holds what was typed.
  ResetState();
  uint32_t size = 0;
  ASSERT_EQ(LoadLevelFileFrom(scratch.File("CTF.LVL"), State.Document, size).Result, LoadResult::Ok);
  ASSERT_EQ(Header().CtfCount, 1);
  ASSERT_EQ(Header().LevelCount, 1);
  EXPECT_EQ(LevelAt(1).CompiledSize, 60);

  // The variable file: the compiler's own view of the loaded document, libtifiles' reading, the size
  // the main menu showed, and the level's record, the last bytes of the data, stated byte for byte.
  const std::string s86 = scratch.Read("CTF.86S");
  std::string expected;
  ASSERT_EQ(BuildVariableFile(State.Document, "CTF", expected).Result, CompileResult::Ok);
  EXPECT_EQ(s86, expected);
  ASSERT_GE(s86.size(), 75u);
  const std::string data = s86.substr(73, s86.size() - 75);
  ExpectReadableByTifiles(scratch.File("CTF.86S"), "ctf", data);
  const std::string compiled = "COMPILED: " + std::to_string(s86.size() - 57) + " BYTES";
  EXPECT_NE(facts.find(compiled), std::string::npos) << compiled << "\n" << facts;

  const std::vector<int> record = {
      'F', 'L', 'A', 'G', 'S', 0,  // name
      0, 5, 15, 15,                // peas (a CTF level keeps its slot's), delay, growth, length
      3, 0xE0, 0xA0, 0xE0,         // the sprite
      2, 20, 30, 1, 15, 60, 2,     // two balls: Y, X, direction
      64, 5, 5, 192, 5, 90, 0, 30, 20, 128, 30, 80,  // four worms: direction, Y, X
      100, 40,                     // the field
      10, 10, 30, 80,              // flag 1 (Y, X), flag 2
      3, 98, 0, 127, 57,           // the right border, down to the bottom of one screen
      3, 2, 40, 99, 17,            // the bottom border
      3, 40, 12, 50, 8,            // the BAR: columns 40..50, rows 12..19
      4, 49, 19, 5, 0,             // the CIRCLE
      0,
  };
  std::string bytes;
  for (int b : record) bytes += char(b);
  ASSERT_EQ(bytes.size(), 60u);
  ASSERT_GE(data.size(), bytes.size());
  EXPECT_EQ(data.substr(data.size() - bytes.size()), bytes);
  // Just before it: the end routine of end type NONE, the block's 0xFF and the default sprite.
  EXPECT_EQ(data.substr(data.size() - bytes.size() - 7, 7), std::string("\x04\x60\xF0\xF0\x60\xFF\xC9"));
}

}  // namespace
