// The real editor in a real pseudo-terminal (tmux), used as a new user would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tunnelix_tmux.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string Binary = TUNNELIX_BIN_DIR "/tunnelix";

struct TunnelixE2E : ::testing::Test {
  ScratchDir scratch;
  std::filesystem::path dir = scratch.Path;

  std::string Read(const std::string& name) const { return scratch.Read(name); }

  // Starts the editor from the pane's shell; its pid goes to a file, its exit code to the screen.
  void Start(const TmuxPane& pane) const {
    pane.StartEditor("sh -c 'echo $$ > tunnelix.pid; exec " + Binary + "'; echo \"EXIT=$?\"");
  }

  void CreateWormLevel(const TmuxPane& pane) const {
    ASSERT_TRUE(pane.Choose("1", "ENTER LEVELNAME"));
    pane.Press("Enter");
    ASSERT_TRUE(pane.WaitFor("CUSTOM WORM LEVEL"));
  }

  // In the main menu: a new title, not saved.
  static bool Retitle(const TmuxPane& pane, const std::string& title) {
    std::string upper = title;
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    if (!pane.Choose("1", "ENTER NEW TITLE FOR THIS LEVELFILE")) return false;
    pane.Line(title);
    return pane.WaitFor(upper);
  }

  // From the main menu: a new singleplayer level, open in the level editor.
  static bool OpenNewLevel(const TmuxPane& pane) {
    return pane.Choose("5", "CREATE SINGLEPLAYER LEVEL") && pane.Choose("5", "EDIT LEVEL #1");
  }

  // From the main menu: the exit menu, save, quit, and the shell again.
  void SaveAndQuit(const TmuxPane& pane) const {
    pane.Press("Escape");
    ASSERT_TRUE(pane.WaitFor("CONTINUE EDITING"));
    pane.Type("2");
    ASSERT_TRUE(pane.Choose("3", "REALLY QUIT [Y/N]>"));
    ASSERT_TRUE(pane.Choose("Y", "EXIT=0"));
  }

  void ExpectCookedMode(const TmuxPane& pane) const {
    pane.Line("clear; stty -a");
    ASSERT_TRUE(pane.WaitFor("icanon"));
    std::string s = pane.Screen();
    EXPECT_EQ(s.find("-icanon"), std::string::npos) << s;
    EXPECT_NE(s.find(" echo "), std::string::npos) << s;
    EXPECT_EQ(s.find("-echo "), std::string::npos) << s;
  }
};

TEST_F(TunnelixE2E, NewUserCreatesRetitlesSavesAndQuits) {
  TmuxPane pane(dir);
  Start(pane);
  CreateWormLevel(pane);
  std::string menu = pane.Screen();
  EXPECT_NE(menu.find("5: LEVELS (0)"), std::string::npos) << menu;
  EXPECT_NE(menu.find("WORMLVL1.LVL"), std::string::npos) << menu;  // the file facts' title
  EXPECT_EQ(Read("WORMLVL1.LVL").size(), 1177u);

  ASSERT_TRUE(Retitle(pane, "Tunnels of Doom"));
  SaveAndQuit(pane);
  if (HasFatalFailure()) return;

  std::string after = pane.Screen();
  EXPECT_NE(after.find("EXITING TUNNELIX 0.53.\nBYEBYE..\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("CHOOSE LEVELFILE"), std::string::npos) << after;  // the alternate screen is gone
  std::string bytes = Read("WORMLVL1.LVL");
  ASSERT_EQ(bytes.size(), 1177u);
  EXPECT_EQ(bytes.substr(16, 16), "\x0FTunnels of Doom");
  ExpectCookedMode(pane);
}

// A typo in the middle of a title is fixed in place with the cursor keys, as in a shell.
TEST_F(TunnelixE2E, TypoInTheMiddleOfATitleIsFixedWithLeftAndDelete) {
  TmuxPane pane(dir);
  Start(pane);
  CreateWormLevel(pane);
  ASSERT_TRUE(pane.Choose("1", "ENTER NEW TITLE FOR THIS LEVELFILE"));
  pane.Type("Tunnels off Doom");
  ASSERT_TRUE(pane.WaitFor("> Tunnels off Doom"));
  for (int i = 0; i < 6; ++i) pane.Press("Left");  // onto the second f
  pane.Press("DC");
  ASSERT_TRUE(pane.WaitFor("> Tunnels of Doom "));
  EXPECT_EQ(pane.Run({"display", "-p", "-t", "0", "#{cursor_x}"}), "12\n");  // on the space, column 13
  pane.Press("End");
  pane.Type("!");
  ASSERT_TRUE(pane.WaitFor("> Tunnels of Doom!"));
  pane.Press("BSpace");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("TUNNELS OF DOOM"));
  SaveAndQuit(pane);
  if (HasFatalFailure()) return;
  std::string bytes = Read("WORMLVL1.LVL");
  ASSERT_EQ(bytes.size(), 1177u);
  EXPECT_EQ(bytes.substr(16, 16), "\x0FTunnels of Doom");
}

// A level's preview and the placement screen in tmux (half-blocks): the free-space marks on "1", the
// editor back on Esc, then a LINE's end point moved with the arrow keys and stored in the file.
TEST_F(TunnelixE2E, PreviewFreeSpaceAndPlacingALinesEndPoint) {
  TmuxPane pane(dir);
  Start(pane);
  CreateWormLevel(pane);
  ASSERT_TRUE(OpenNewLevel(pane));

  auto colours = [&] { return pane.Run({"capture-pane", "-p", "-e", "-t", "0"}); };
  const std::string freeSpace = "2;0;194;0";  // mark 29, dark green (0, 48, 0 of 63)
  pane.Type("9");
  ASSERT_TRUE(pane.WaitForPicture());
  EXPECT_EQ(colours().find(freeSpace), std::string::npos);
  pane.Type("1");
  bool marked = false;
  for (int i = 0; i < 100 && !marked; ++i) {
    marked = colours().find(freeSpace) != std::string::npos;
    if (!marked) usleep(20000);
  }
  EXPECT_TRUE(marked) << colours();
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("9: PREVIEW LEVEL"));

  ASSERT_TRUE(pane.Choose("8", "EDIT LEVEL OBJECTS"));
  ASSERT_TRUE(pane.Choose("3", "EDIT OBJECT #1 IN LEVEL 1"));
  ASSERT_TRUE(pane.Choose("1", "ENTER OBJECT TYPE"));
  pane.Line("1");  // a LINE, centred: (32,14)-(94,42)
  ASSERT_TRUE(pane.WaitFor("OBJECT END (94,42)"));
  pane.Type("5");  // SELECT the end point
  ASSERT_TRUE(pane.WaitForPicture());
  for (const char* key : {"Right", "Right", "Right", "Down"}) pane.Press(key);
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("OBJECT END (97,43)"));
  for (int i = 0; i < 3; ++i) {
    pane.Press("Escape");
    ASSERT_TRUE(pane.WaitFor(i == 0 ? "EDIT LEVEL OBJECTS" : i == 1 ? "EDIT LEVEL #1" : "EDIT LEVELS"));
  }
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("CUSTOM WORM LEVEL"));
  SaveAndQuit(pane);
  if (HasFatalFailure()) return;

  std::string bytes = Read("WORMLVL1.LVL");
  ASSERT_EQ(bytes.size(), 1177u + 816u);
  const std::string level = bytes.substr(1177);
  EXPECT_EQ(uint8_t(level[175]), 1);  // ObjectCount
  EXPECT_EQ(level.substr(176, 5), std::string("\x01\x20\x0e\x61\x2b", 5));  // LINE (32,14)-(97,43)
}

// The many-levels preview in tmux: half-blocks (tmux gets no graphics query), the mouse reported only
// while the picture is shown, and the menu back exactly as it was once a key closes it.
TEST_F(TunnelixE2E, PreviewLevelsShowsHalfBlocksInTmuxAndTheMenuComesBack) {
  TmuxPane pane(dir);
  Start(pane);
  CreateWormLevel(pane);
  ASSERT_TRUE(OpenNewLevel(pane));
  pane.Press("Escape");  // a new level opens the level editor; Esc goes back to the list
  ASSERT_TRUE(pane.WaitFor("CREATE SINGLEPLAYER LEVEL"));
  ASSERT_TRUE(pane.Choose("9", "MAP SIZE"));
  pane.Line("1");
  ASSERT_TRUE(pane.WaitForPicture());
  std::string picture = pane.Screen();
  EXPECT_EQ(picture.find("EDIT LEVELS"), std::string::npos) << picture;
  EXPECT_EQ(pane.Run({"display", "-p", "-t", "0", "#{mouse_any_flag}"}), "1\n");
  // The frame's white top edge: rows 0 and 1 of the picture are the first row of cells.
  std::string colours = pane.Run({"capture-pane", "-p", "-e", "-t", "0", "-S", "0", "-E", "0"});
  // White as the upper block's foreground, or as the background of lower blocks written the other way round.
  bool white = false;
  for (const char* sgr : {"38;2;255;255;255", "38;5;231", "48;2;255;255;255", "48;5;231"})
    white = white || colours.find(sgr) != std::string::npos;
  EXPECT_TRUE(white) << colours;
  ASSERT_TRUE(pane.Choose("x", "EDIT LEVELS"));
  std::string back = pane.Screen();
  EXPECT_EQ(HalfBlocksIn(back), 0) << back;
  EXPECT_EQ(pane.Run({"display", "-p", "-t", "0", "#{mouse_any_flag}"}), "0\n");
  EXPECT_NE(back.find("9: PREVIEW LEVELS"), std::string::npos) << back;
}

// The level beside the menus in a 160x25 tmux window: half-blocks at a quarter of the size right of the
// text screen, each answer in it before the next prompt, gone in an 80x25 window and back in a wide
// one, only on the screens of one level (and the levels list), nothing of it left at the end.
TEST_F(TunnelixE2E, TheLevelBesideTheMenusInAWideTmuxWindow) {
  TmuxPane pane(dir);
  auto size = [&](int w, int h) { pane.Run({"resize-window", "-t", "0", "-x", std::to_string(w), "-y", std::to_string(h)}); };
  size(160, 25);
  Start(pane);
  CreateWormLevel(pane);
  ASSERT_TRUE(OpenNewLevel(pane));
  ASSERT_TRUE(pane.WaitFor("LEVEL 1 SINGLEPLAYER  01  128X57"));
  auto rows = [&] {
    std::vector<std::string> lines;
    std::string s = pane.Screen();
    for (size_t at = 0, end; (end = s.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(s.substr(at, end - at));
    return lines;
  };
  std::vector<std::string> shown = rows();
  ASSERT_GE(shown.size(), 25u);
  EXPECT_EQ(shown[1].rfind("       EDIT LEVEL #1", 0), 0u) << "the text screen moved aside";
  EXPECT_GE(HalfBlocksIn(shown[0]), 8) << pane.Screen();
  EXPECT_GE(HalfBlocksIn(shown[23]), 8);

  pane.Type("7");
  ASSERT_TRUE(pane.Answer("ENTER FIELD WIDTH", "100"));
  ASSERT_TRUE(pane.WaitFor("ENTER FIELD HEIGHT"));
  EXPECT_TRUE(pane.WaitFor("  100X57  "));  // the width seen while the height is asked
  pane.Line("40");
  ASSERT_TRUE(pane.WaitFor("  100X40  "));
  ASSERT_TRUE(pane.WaitFor("7: FIELD SIZE (100,40)"));

  size(80, 25);
  ASSERT_TRUE(pane.WaitFor("7: FIELD SIZE (100,40)"));
  for (int i = 0; i < 100 && HalfBlocksIn(pane.Screen()) > 0; ++i) usleep(20000);
  EXPECT_EQ(HalfBlocksIn(pane.Screen()), 0) << pane.Screen();
  EXPECT_EQ(rows()[1].rfind("EDIT LEVEL #1", 0), 0u) << pane.Screen();
  size(160, 25);
  ASSERT_TRUE(pane.WaitFor("  100X40  "));

  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("CREATE SINGLEPLAYER LEVEL"));
  EXPECT_NE(pane.Screen().find("  100X40  "), std::string::npos) << "the levels list: the level it named";
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("CUSTOM WORM LEVEL"));
  for (int i = 0; i < 100 && HalfBlocksIn(pane.Screen()) > 0; ++i) usleep(20000);
  EXPECT_EQ(HalfBlocksIn(pane.Screen()), 0) << "the main menu: an empty room";
  SaveAndQuit(pane);
  std::string end = pane.Screen();
  EXPECT_EQ(HalfBlocksIn(end), 0) << end;
  EXPECT_EQ(end.find("SINGLEPLAYER"), std::string::npos) << end;
}

// SIGTERM, Ctrl-C (SIGINT from the terminal) and SIGHUP while a document is open: a copy beside the
// working file, which stays as it was, the terminal given back, and 128 + the signal.
TEST_F(TunnelixE2E, TerminationSignalWritesACopyOfTheOpenDocument) {
  struct Case {
    int signal;  // sent with kill(), or 0 for Ctrl-C typed in the pane
    const char* exit;
  } cases[] = {{SIGTERM, "EXIT=143"}, {0, "EXIT=130"}, {SIGHUP, "EXIT=129"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    for (const char* name : {"WORMLVL1.LVL", "WORMLVL1.SAV", "tunnelix.pid"}) std::filesystem::remove(dir / name);
    TmuxPane pane(dir);
    Start(pane);
    CreateWormLevel(pane);
    std::string saved = Read("WORMLVL1.LVL");
    ASSERT_TRUE(Retitle(pane, "Not saved yet"));

    if (c.signal != 0) {
      pid_t pid = std::stoi(Read("tunnelix.pid"));
      ASSERT_EQ(kill(pid, c.signal), 0);
    } else {
      pane.Press("C-c");
    }
    ASSERT_TRUE(pane.WaitFor(c.exit));
    EXPECT_NE(pane.Screen().find("WORMLVL1.SAV"), std::string::npos) << pane.Screen();

    std::string copy = Read("WORMLVL1.SAV");
    ASSERT_EQ(copy.size(), 1177u);
    EXPECT_EQ(copy.substr(16, 14), "\x0DNot saved yet");
    EXPECT_EQ(Read("WORMLVL1.LVL"), saved);  // the working file is never touched
    ExpectCookedMode(pane);
  }
}

// A two-line paste into the title prompt is one line of the title, and its line break never ends
// the prompt; a paste in a menu chooses nothing. Only the typing place shows a cursor.
TEST_F(TunnelixE2E, APasteGoesIntoThePromptAndNeverIntoAMenu) {
  TmuxPane pane(dir);
  Start(pane);
  CreateWormLevel(pane);
  EXPECT_EQ(pane.Show("#{cursor_flag}"), "0");  // the marker alone shows the item
  ASSERT_TRUE(pane.Choose("1", "ENTER NEW TITLE FOR THIS LEVELFILE"));
  pane.Paste("Tunnels\nof Doom");
  ASSERT_TRUE(pane.WaitFor("> Tunnels of Doom"));
  EXPECT_EQ(pane.Show("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 17 19");  // after the typed text
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitFor("TUNNELS OF DOOM"));
  std::string menu = pane.Screen();
  pane.Paste("5\n2\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(pane.Screen(), menu);
  EXPECT_EQ(pane.Show("#{cursor_flag}"), "0");
  SaveAndQuit(pane);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Read("WORMLVL1.LVL").substr(16, 16), "\x0FTunnels of Doom");
}

// The start-up probe leaves no trace: tmux reads a graphics query (an APC) as the pane's title.
TEST_F(TunnelixE2E, LeavesThePaneTitleAsItWas) {
  TmuxPane pane(dir);
  std::string title = pane.Show("#{pane_title}");
  Start(pane);
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=0"));
  EXPECT_EQ(pane.Show("#{pane_title}"), title);
}

// tunnelix NAME opens NAME.LVL at once, as editors open the file they are given; --help and
// --version answer without a terminal; a name that cannot be a working file is refused before the
// screen is taken.
TEST_F(TunnelixE2E, CommandLineOpensANamedFileAndAnswersHelpAndVersion) {
  TmuxPane pane(dir);
  pane.Line("'" + Binary + "' PACK.LVL; echo \"EXIT=$?\"");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (0)"));
  EXPECT_NE(pane.Screen().find("PACK.LVL"), std::string::npos) << pane.Screen();
  EXPECT_EQ(Read("PACK.LVL").size(), 1177u);
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("CONTINUE EDITING"));
  pane.Type("3");
  ASSERT_TRUE(pane.Choose("Y", "EXIT=0"));

  struct Case {
    const char* args;
    int exit;
    const char* out;
    const char* err;
  } cases[] = {
      {"--help", 0, "Usage: tunnelix [NAME | NAME.LVL]\n", ""},
      {"--version", 0, "tunnelix 0.53\n", ""},
      {"../up", 2, "", "tunnelix: '../up': the level files are those of the current folder"},
      {"'*'", 2, "", "tunnelix: '*' is not a level file"},
      {"--bogus", 2, "", "tunnelix: unknown option '--bogus'\nTry 'tunnelix --help'.\n"},
  };
  std::filesystem::path folder = dir / "folder";  // so that ../up would land in the scratch directory
  std::filesystem::create_directory(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string command = "cd '" + folder.string() + "' && '" + Binary + "' " + c.args + " </dev/null >../out.txt 2>../err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
    EXPECT_TRUE(Read("out.txt").starts_with(c.out)) << Read("out.txt");
    EXPECT_TRUE(Read("err.txt").starts_with(c.err)) << Read("err.txt");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "up.LVL"));
  EXPECT_FALSE(std::filesystem::exists(folder / "*.LVL"));
}

// tmux as it comes holds a lone Esc for half a second: the status row says that '-' goes back at
// once and how to make Esc quick; with a short escape-time it says nothing of it.
TEST_F(TunnelixE2E, InTmuxWithALongEscapeTimeTheStatusRowSaysMinusGoesBackAtOnce) {
  const std::string note = "- GOES BACK AT ONCE; QUICK ESC: set -sg escape-time 10";
  for (const char* escapeTime : {"500", "0"}) {
    SCOPED_TRACE(escapeTime);
    TmuxPane pane(dir);
    pane.Run({"set", "-sg", "escape-time", escapeTime});
    Start(pane);
    ASSERT_TRUE(pane.WaitFor("CHOOSE LEVELFILE"));
    std::string screen = pane.Screen();
    EXPECT_EQ(screen.find(note) != std::string::npos, std::string(escapeTime) == "500") << screen;
    ASSERT_TRUE(pane.Choose("-", "EXIT=0"));  // back from the first chooser: the end
  }
}

TEST_F(TunnelixE2E, RefusesToRunWithoutATerminal) {
  std::string command = "cd '" + dir.string() + "' && '" + Binary + "' </dev/null >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(Read("err.txt").find("terminal"), std::string::npos);
  EXPECT_EQ(Read("out.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "WORMLVL1.LVL"));
}

}  // namespace
