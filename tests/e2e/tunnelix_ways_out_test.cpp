// Every way the real editor ends or stops: signals one after another in any order, a crash, a
// terminal that stops reading, Ctrl-Z; each keeps the work in the rescue copy and leaves the
// terminal as it was, every mode the editor set switched off. And the sizes a terminal may claim.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "document/level_file.h"
#include "document/records.h"
#include "editor_pty.h"
#include "tests/support/documents.h"
#include "tests/support/kitty_screen.h"
#include "tests/support/scratch_dir.h"

namespace {

using Modes = std::set<std::string>;

struct WaysOut : ::testing::Test {
  ScratchDir scratch;
  ScratchDir elsewhere;  // the slow fsync's marker
  std::string dir = scratch.Path.string();

  // WORK.LVL with one singleplayer level, for the screens that show a level.
  void WriteOneLevel() {
    MakeDocument(1, 0, 0, 0);
    Header().Title.Set("One level");
    scratch.Write("WORK.LVL", LevelFileBytes(State.Document));
    ResetState();
  }
  // The level editor of level 1 of WORK.LVL, opened from the command line.
  static bool ReachLevelEditor(EditorPty& editor) {
    return editor.WaitForText("5: LEVELS") && editor.Answer("5", "EDIT LEVEL") && editor.Answer("1", "EDIT WHICH LEVEL") &&
           editor.Answer("1\r", "EDIT LEVEL #1");
  }
  // The single-level preview, open once the mouse is on and the picture is out.
  static bool OpenPreview(EditorPty& editor) {
    editor.Send("9");
    bool open = editor.WaitFor([&] { return ModesLeftOn(editor.output).count("?1000") > 0; });
    editor.Settle();
    return open;
  }
  size_t Fsyncs() const { return elsewhere.Read("fsyncs").size(); }
  std::vector<std::string> SlowFsync(int ms) const {
    return {"LD_PRELOAD=" SLOW_FSYNC_LIBRARY, "SLOW_FSYNC_MS=" + std::to_string(ms),
            "SLOW_FSYNC_MARKER=" + elsewhere.File("fsyncs")};
  }
};

// How often a text appears in the output.
size_t Count(const std::string& output, const std::string& text) {
  size_t n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
  return n;
}

constexpr char Rescued[] = "tunnelix: the open document was written to WORK.SAV";

// Two or more signals, in any order, back to back (as `kill -TERM $P; kill -HUP $P` sends them) or
// while the copy is being written (a slow disk): the first one delivered writes the rescue copy and
// ends the editor with its number, and the others wait for it.
TEST_F(WaysOut, SignalsInARowKeepTheWork) {
  struct Case {
    std::vector<int> signals;
    bool duringTheCopy;  // the later ones only once the copy is on its way
  } cases[] = {
      {{SIGTERM, SIGHUP}, false},          {{SIGTERM, SIGCONT, SIGHUP}, false}, {{SIGINT, SIGTERM}, false},
      {{SIGHUP, SIGTERM}, false},          {{SIGUSR1, SIGTERM}, false},         {{SIGTERM, SIGHUP}, true},
      {{SIGTERM, SIGCONT, SIGHUP}, true}, {{SIGUSR1, SIGTERM, SIGINT}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.signals) + (c.duringTheCopy ? " during the copy" : " back to back"));
    scratch.Clear();
    elsewhere.Clear();
    EditorPty editor(dir, 0, c.duringTheCopy ? SlowFsync(300) : std::vector<std::string>{});
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Not saved yet"));
    size_t before = Fsyncs();
    editor.Signal(c.signals[0]);
    if (c.duringTheCopy) {
      ASSERT_TRUE(editor.WaitFor([&] { return Fsyncs() > before; }));
    }
    for (size_t i = 1; i < c.signals.size(); ++i) editor.Signal(c.signals[i]);
    int code = editor.Wait();
    if (c.duringTheCopy) {
      EXPECT_EQ(code, 128 + c.signals[0]);
    } else {  // delivered together, the lowest number comes first
      EXPECT_TRUE(code - 128 == c.signals[0] || code - 128 == c.signals[1] || code - 128 == c.signals.back()) << code;
    }
    EXPECT_TRUE(editor.Restored());
    EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Not saved yet");
    EXPECT_EQ(Count(editor.output, Rescued), 1u) << editor.ScreenText();
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"WORK.LVL", "WORK.SAV"}));
  }
}

// A terminal that stops reading (output stopped, as by a hung connection) holds the editor in the
// middle of a frame: a signal still writes the rescue copy at once, and a second one does not end
// the editor without it. The terminal gets back its modes; the screen's reset is best effort.
TEST_F(WaysOut, AStalledTerminalStillGetsTheCopyWritten) {
  for (std::vector<int> signals : {std::vector<int>{SIGTERM}, std::vector<int>{SIGTERM, SIGHUP}}) {
    SCOPED_TRACE(signals.size());
    scratch.Clear();
    EditorPty editor(dir);
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Not saved yet"));
    int terminal = open(ptsname(editor.master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(tcflow(terminal, TCOOFF), 0);
    editor.Send("5");  // the levels list: a frame the terminal never takes
    usleep(300 * 1000);
    for (int sig : signals) editor.Signal(sig);  // delivered together: the lowest number first
    bool written = false;
    for (int i = 0; i < 100 && !written; ++i, usleep(20 * 1000)) written = TitleOf(scratch.Read("WORK.SAV")) == "Not saved yet";
    EXPECT_TRUE(written) << "no rescue copy while the terminal is stalled";
    tcflow(terminal, TCOON);
    close(terminal);
    int code = editor.Wait();
    EXPECT_TRUE(code == 128 + SIGTERM || code == 128 + signals.back()) << code;
    EXPECT_TRUE(editor.ModesAsFound());
    EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Not saved yet");
  }
}

// A crash (or a crash signal sent from outside) writes the rescue copy from the copy kept ready,
// restores the terminal, says where the copy went, and ends as the crash would.
TEST_F(WaysOut, CrashSignalsKeepTheWork) {
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(sig);
    scratch.Clear();
    EditorPty editor(dir);
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Not saved yet"));
    editor.Signal(sig);
    EXPECT_EQ(editor.Wait(), -100 - sig);
    EXPECT_TRUE(editor.Restored());
    EXPECT_TRUE(ModesLeftOn(editor.output).empty()) << testing::PrintToString(ModesLeftOn(editor.output));
    EXPECT_TRUE(editor.Shows(Rescued)) << editor.ScreenText();
    EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Not saved yet");
  }
}

// Every mode the editor sets (the alternate screen, bracketed paste, the mouse of the graphics
// screens, the kitty keyboard, synchronized output, kitty images) is off again after every way out
// of a graphics screen: the exit, a signal, a crash; Ctrl-Z switches them off while stopped and on
// again on resume.
TEST_F(WaysOut, EveryModeSetIsResetOnEveryWayOut) {
  const std::string full = "\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y\x1b[?1016;2$y\x1b[?0u\x1b[?62;4;22c";
  struct Case {
    const char* way;
    std::string probe;
  } cases[] = {{"exit", full}, {"signal", full}, {"crash", full}, {"signal", "\x1b[?1;2c"}, {"suspend", full}};
  for (const Case& c : cases) {
    std::string way = c.way;
    SCOPED_TRACE(way + (c.probe == full ? " in a full terminal" : " in a plain one"));
    scratch.Clear();
    WriteOneLevel();
    EditorStart start;
    start.args = {"WORK"};
    start.probeAnswer = c.probe;
    start.pixelWidth = 800;
    start.pixelHeight = 500;
    start.jobControl = way == "suspend";
    EditorPty editor(dir, start);
    ASSERT_TRUE(ReachLevelEditor(editor));
    ASSERT_TRUE(OpenPreview(editor)) << testing::PrintToString(editor.output.substr(editor.output.size() - 200));
    Modes set = ModesLeftOn(editor.output);
    for (const char* mode : {"?1049", "?2004", "?1000", "?1003", "?1006"}) EXPECT_TRUE(set.count(mode)) << mode;
    if (c.probe == full) {
      for (const char* mode : {"?1016", "kitty keyboard", "kitty image 7286"})
        EXPECT_TRUE(set.count(mode)) << mode << " " << testing::PrintToString(set);
    }
    if (way == "exit") {
      const std::string esc = c.probe == full ? "\x1b[27u" : "\x1b";  // as the kitty keyboard sends it
      editor.Send(esc);
      ASSERT_TRUE(editor.WaitForText("EDIT LEVEL #1"));
      ASSERT_TRUE(editor.Answer(esc, "CREATE SINGLEPLAYER LEVEL"));
      ASSERT_TRUE(editor.Answer(esc, "5: LEVELS"));
      ASSERT_TRUE(editor.Answer(esc, "CONTINUE EDITING"));
      ASSERT_TRUE(editor.Answer("3", "REALLY QUIT"));
      editor.Send("y");
      EXPECT_EQ(editor.Wait(), 0);
    } else if (way == "signal") {
      editor.Signal(SIGTERM);
      EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
    } else if (way == "crash") {
      editor.Signal(SIGSEGV);
      EXPECT_EQ(editor.Wait(), -100 - SIGSEGV);
    } else {
      editor.Send("\x1a");  // Ctrl-Z
      ASSERT_TRUE(editor.WaitForText("[stopped]"));
      EXPECT_TRUE(editor.ModesAsFound());
      EXPECT_EQ(ModesLeftOn(editor.output), Modes{}) << "while stopped";
      size_t resumed = editor.output.size();
      editor.Send("\n");
      ASSERT_TRUE(editor.WaitFor([&] { return ModesLeftOn(editor.output).count("?1000") > 0; }));
      editor.Settle();
      Modes again = ModesLeftOn(editor.output);
      for (const char* mode : {"?1049", "?2004", "?1000", "?1016", "kitty keyboard", "kitty image 7286"})
        EXPECT_TRUE(again.count(mode)) << mode << " again on resume";
      EXPECT_NE(editor.output.find("a=T", resumed), std::string::npos) << "the picture again";
      editor.Signal(SIGTERM);
      EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
    }
    EXPECT_TRUE(editor.ModesAsFound());
    EXPECT_EQ(ModesLeftOn(editor.output), Modes{});
  }
}

// Sizes no real terminal has: a cell of 100000 pixels in the probe's reply, a window of 65535 x
// 65535 pixels, a window of 65535 x 65535 cells. The editor believes them only as far as they are
// believable: it goes on working, with half-blocks where a picture cannot be had, and no image it
// sends is larger than a few thousand pixels a side.
TEST_F(WaysOut, SizesTheTerminalClaimsAreBounded) {
  const std::string kitty = "\x1b_Gi=31;OK\x1b\\\x1b[?0u\x1b[?62;4;22c";
  struct Case {
    const char* what;
    std::string probe;
    int pixelWidth, pixelHeight;
    bool hugeCells;  // the window says 65535 x 65535 cells once the editor runs
    bool images;     // kitty images, or half-blocks where the cell size is not believable
    int columns = 200, rows = 60;
  } cases[] = {
      {"a cell of 100000 pixels", "\x1b[6;50000;100000t" + kitty, 0, 0, false, false},
      {"a window of 65535 pixels", kitty, 65535, 65535, false, false},
      {"a window of 65535 cells", kitty, 1600, 1000, true, true},
      {"a window of 12000 x 6000 pixels", kitty, 12000, 6000, false, true, 600, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Clear();
    WriteOneLevel();
    EditorStart start;
    start.args = {"WORK"};
    start.probeAnswer = c.probe;
    start.columns = c.columns;
    start.rows = c.rows;
    start.pixelWidth = c.pixelWidth;
    start.pixelHeight = c.pixelHeight;
    EditorPty editor(dir, start);
    ASSERT_TRUE(ReachLevelEditor(editor));  // with the live view beside it
    if (c.hugeCells) {
      winsize ws{65535, 65535, 65535, 65535};
      ioctl(editor.master, TIOCSWINSZ, &ws);
      editor.Signal(SIGWINCH);
      editor.Settle(300);
    }
    ASSERT_TRUE(OpenPreview(editor));
    ASSERT_TRUE(editor.Alive());
    // The kitty images on the screen, read back: none larger than terminals accept.
    KittyScreen kitty;
    kitty.Feed(KittyCommandsIn(editor.output));
    EXPECT_EQ(kitty.Images.empty(), !c.images);
    for (const auto& [id, image] : kitty.Images) {
      EXPECT_LE(image.Width, 4096) << id;
      EXPECT_LE(image.Height, 4096) << id;
    }
    if (c.hugeCells) {  // back to a real size: the screen as usual
      winsize ws{uint16_t(c.rows), uint16_t(c.columns), uint16_t(c.pixelWidth), uint16_t(c.pixelHeight)};
      ioctl(editor.master, TIOCSWINSZ, &ws);
      editor.Signal(SIGWINCH);
    }
    editor.Send("\x1b");
    ASSERT_TRUE(editor.WaitForText("EDIT LEVEL #1"));
    editor.Signal(SIGTERM);
    EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
    EXPECT_TRUE(editor.Restored());
  }
}

}  // namespace
